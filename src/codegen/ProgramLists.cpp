/*
 * Collects the lines of an ADbasic program and joins them in their fixed order. DeclarationList
 * keeps its lines in order of arrival and updates a set of folded lines and a map of declared
 * names with each one, so that lookups need no scan of the list.
 */
#include "codegen/ProgramLists.h"

#include <algorithm>

namespace tavilo::codegen {

void DeclarationList::append(const QString &line)
{
    m_lines.append(line);
    index(int(m_lines.size()) - 1);
}

bool DeclarationList::contains(const QString &line) const
{
    return m_folded.contains(line.toCaseFolded());
}

int DeclarationList::lineDeclaring(const QString &name) const
{
    return m_names.value(name.toCaseFolded(), -1);
}

void DeclarationList::replace(int at, const QString &line)
{
    m_lines[at] = line;
    index(at);
}

void DeclarationList::index(int at)
{
    const QString &line = m_lines[at];
    m_folded.insert(line.toCaseFolded());
    for (const QString &name : declaredNames(line)) {
        const QString folded = name.toCaseFolded();
        // The first declaration keeps the name, so a later DIM of the same variable does not
        // change what lineDeclaring returns.
        if (!m_names.contains(folded))
            m_names.insert(folded, at);
    }
}

QStringList DeclarationList::declaredNames(const QString &line)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1String("DIM "), Qt::CaseInsensitive))
        return {};
    // "DIM a, b[3] AS LONG" loses its first four characters, then everything from " AS ", which
    // leaves "a, b[3]" and yields "a" and "b".
    QString names = trimmed.mid(4);
    const qsizetype as = names.indexOf(QLatin1String(" AS "), 0, Qt::CaseInsensitive);
    if (as >= 0)
        names.truncate(as);
    QStringList result;
    for (QString name : names.split(u',')) {
        const qsizetype bracket = name.indexOf(u'[');
        if (bracket >= 0)
            name.truncate(bracket);
        name = name.trimmed();
        if (!name.isEmpty())
            result << name;
    }
    return result;
}

void ProgramLists::addInclude(const QString &line)
{
    if (m_includeFolded.contains(line.toCaseFolded()))
        return;
    m_includeFolded.insert(line.toCaseFolded());
    m_include << line;
}

QStringList ProgramLists::concatenated() const
{
    // Sorts a copy, so includes() still gives the order of arrival.
    QStringList includes = m_include;
    std::stable_sort(includes.begin(), includes.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    QStringList all;
    all.reserve(includes.size() + import.size() + declaration.lines().size() + subroutine.size()
                + library.size() + lowinit.size() + event.size() + output.size() + finish.size());
    all << includes << import << declaration.lines() << subroutine << library << lowinit << event << output
        << finish;
    return all;
}

} // namespace tavilo::codegen
