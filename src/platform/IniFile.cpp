/*
 * Holds an INI text as sections of raw lines in file order, with hashes beside them that lead from
 * a folded name to its places. parse() splits the text and reindex() builds the hashes; lookups go
 * through the hashes, while lines(), toText() and save() walk the sections, so an unchanged line
 * goes out with the text it came in with. setValue(), removeKey() and removeSection() must update
 * lines, hashes and lastContent together, since they do not call reindex().
 */
#include "platform/IniFile.h"

#include "platform/FileError.h"
#include "platform/Numbers.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFileInfo>

namespace tavilo::platform {

namespace {

QString fold(QStringView name)
{
    return name.trimmed().toString().toCaseFolded();
}

// Only one pair goes, and only when both ends match: "a' stays whole and ""x"" becomes "x". A lone
// quote is too short to be a pair and is kept.
QString unquoted(QString value)
{
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == u'"' || first == u'\'') && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

} // namespace

IniFile::IniFile()
{
    parse(QString());
}

IniFile::IniFile(const IniFile &other)
    : m_path(other.m_path)
    , m_existed(other.m_existed)
    , m_encoding(other.m_encoding)
    , m_lineEnd(other.m_lineEnd)
    , m_sections(other.m_sections)
{
    // The copied indices point into the other file's lines.
    reindex();
}

IniFile &IniFile::operator=(const IniFile &other)
{
    if (this != &other) {
        // Moving keeps the list nodes where they are, so the iterators indexed by the copy
        // constructor stay valid; a member-by-member copy would leave them pointing into `other`.
        IniFile copy(other);
        *this = std::move(copy);
    }
    return *this;
}

IniFile::~IniFile() = default;

IniFile::IniFile(const QString &path)
    : m_path(path)
{
    // Something there that is not a file (a folder) cannot be read: it is
    // refused as unreadable, not taken for a missing file to create.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        throw FileError(QStringLiteral("Impossible de lire \"%1\" : %2")
                            .arg(QDir::toNativeSeparators(path),
                                 info.isDir() ? QStringLiteral("le chemin désigne un dossier")
                                              : QStringLiteral("ce n'est pas un fichier")));
    }
    if (info.exists()) {
        *this = fromBytes(readFileBytes(path));
        // The assignment above replaced every member, the path included, so both are set after it.
        m_path = path;
        m_existed = true;
    } else {
        parse(QString());
    }
}

IniFile IniFile::fromBytes(const QByteArray &bytes)
{
    IniFile ini;
    bool crlf = false;
    const QStringList lines = textLines(bytes, &ini.m_encoding, &crlf);
    ini.m_lineEnd = crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    ini.parse(lines.join(u'\n'));
    return ini;
}

// Leaves m_lineEnd empty, so toText() and save() fall back to the native line end.
IniFile IniFile::fromText(const QString &text)
{
    IniFile ini;
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    ini.parse(normalised);
    return ini;
}

void IniFile::parse(const QString &text)
{
    m_sections.clear();
    // Section 0 takes the lines before the first header and exists even for an empty text; the
    // loops that start at 1 and the call to back() in sectionForWrite() count on it.
    m_sections.push_back(Section{});
    // Splitting an empty text would give one empty line, and an empty profile would then hold a
    // blank line.
    if (!text.isEmpty()) {
        const QStringList lines = text.split(u'\n');
        for (const QString &raw : lines) {
            const QStringView trimmed = QStringView(raw).trimmed();
            if (trimmed.startsWith(u'[')) {
                const qsizetype close = trimmed.indexOf(u']');
                Section section;
                section.header = raw;
                // A header without its closing bracket still opens a section: "[Run" and "[Run] x"
                // are both named Run.
                section.name = (close < 0 ? trimmed.mid(1) : trimmed.mid(1, close - 1))
                                   .trimmed()
                                   .toString();
                m_sections.push_back(std::move(section));
                continue;
            }
            Line line{raw, {}, {}};
            const qsizetype equals = raw.indexOf(u'=');
            // The first '=' separates, so "a=b=c" gives the key a and the value b=c. A line
            // starting with '=' or ';' keeps an empty key and survives only as raw text.
            if (equals > 0 && !trimmed.startsWith(u';')) {
                line.key = QStringView(raw).left(equals).trimmed().toString();
                line.value = unquoted(QStringView(raw).mid(equals + 1).trimmed().toString());
            }
            m_sections.back().lines.push_back(std::move(line));
        }
    }
    reindex();
}

bool IniFile::isBlank(const Line &line)
{
    return line.raw.trimmed().isEmpty();
}

void IniFile::indexSection(Section &section)
{
    section.keyIndex.clear();
    section.lastContent.reset();
    for (auto line = section.lines.begin(); line != section.lines.end(); ++line) {
        if (!line->key.isEmpty())
            section.keyIndex[fold(line->key)].push_back(line);
        if (!isBlank(*line))
            section.lastContent = line;
    }
}

void IniFile::reindex()
{
    m_sectionIndex.clear();
    for (int s = 0; s < int(m_sections.size()); ++s) {
        indexSection(m_sections[s]);
        if (s > 0 && !m_sections[s].removed)
            m_sectionIndex[fold(m_sections[s].name)].push_back(s);
    }
}

// Only the first section of a name is consulted: with [A] x=1 followed by another [A] y=2, looking
// up y in A finds nothing.
const IniFile::Section *IniFile::section(QStringView name) const
{
    const auto it = m_sectionIndex.constFind(fold(name));
    return it == m_sectionIndex.cend() ? nullptr : &m_sections[it->front()];
}

IniFile::Section *IniFile::section(QStringView name)
{
    const auto it = m_sectionIndex.constFind(fold(name));
    return it == m_sectionIndex.cend() ? nullptr : &m_sections[it->front()];
}

IniFile::Section &IniFile::sectionForWrite(QStringView name)
{
    if (Section *existing = section(name))
        return *existing;
    // A new section goes at the end, separated from the previous text by a
    // blank line as the classic profile functions do.
    Section &last = m_sections.back();
    // An empty last section counts as blank only when it is section 0 of an empty profile; under a
    // bare header the separating line is still added. Adding B with y=2 to "[A]", "x=1" gives
    // "[A]", "x=1", "", "[B]", "y=2".
    const bool lastLineBlank = last.lines.empty() ? m_sections.size() == 1 : isBlank(last.lines.back());
    if (!lastLineBlank)
        last.lines.push_back(Line{});
    Section created;
    created.name = name.trimmed().toString();
    created.header = QLatin1Char('[') + created.name + QLatin1Char(']');
    m_sections.push_back(std::move(created));
    m_sectionIndex[fold(name)].push_back(int(m_sections.size()) - 1);
    return m_sections.back();
}

std::optional<QString> IniFile::find(QStringView sectionName, QStringView key) const
{
    const Section *s = section(sectionName);
    if (!s)
        return std::nullopt;
    const auto it = s->keyIndex.constFind(fold(key));
    if (it == s->keyIndex.cend())
        return std::nullopt;
    return it->front()->value;
}

QString IniFile::value(QStringView section, QStringView key, const QString &defaultValue) const
{
    return find(section, key).value_or(defaultValue);
}

int IniFile::intValue(QStringView section, QStringView key, int defaultValue) const
{
    const auto text = find(section, key);
    if (!text)
        return defaultValue;
    return parseInt(*text).value_or(defaultValue);
}

bool IniFile::boolValue(QStringView section, QStringView key, bool defaultValue) const
{
    const auto text = find(section, key);
    if (!text)
        return defaultValue;
    const auto number = parseInt(*text);
    return number ? *number != 0 : defaultValue;
}

bool IniFile::hasSection(QStringView name) const
{
    return section(name) != nullptr;
}

bool IniFile::hasKey(QStringView section, QStringView key) const
{
    return find(section, key).has_value();
}

QStringList IniFile::sectionNames() const
{
    QStringList names;
    for (size_t s = 1; s < m_sections.size(); ++s) {
        if (!m_sections[s].removed)
            names << m_sections[s].name;
    }
    return names;
}

QStringList IniFile::keys(QStringView sectionName) const
{
    QStringList result;
    if (const Section *s = section(sectionName)) {
        for (const Line &line : s->lines) {
            if (!line.key.isEmpty())
                result << line.key;
        }
    }
    return result;
}

void IniFile::setValue(QStringView sectionName, QStringView key, const QString &value)
{
    Section &s = sectionForWrite(sectionName);
    const QString folded = fold(key);
    const auto it = s.keyIndex.constFind(folded);
    if (it != s.keyIndex.cend()) {
        Line &line = *it->front();
        line.value = value;
        // The line is rebuilt from the key as already spelt and the bare value: setting 6 on Speed
        // = "5" writes Speed=6, without the spaces and quotes.
        line.raw = line.key + QLatin1Char('=') + value;
        return;
    }
    // After the last line that is not blank, so trailing blank lines stay last.
    const QString name = key.trimmed().toString();
    const auto at = s.lastContent ? std::next(*s.lastContent) : s.lines.begin();
    const auto inserted = s.lines.insert(at, Line{name + QLatin1Char('=') + value, name, value});
    // The new line holds a '=', so it is never blank and becomes the last content; the next new
    // key follows it.
    s.lastContent = inserted;
    s.keyIndex[folded].push_back(inserted);
}

void IniFile::setInt(QStringView section, QStringView key, int value)
{
    setValue(section, key, QString::number(value));
}

void IniFile::setBool(QStringView section, QStringView key, bool value)
{
    setValue(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::removeKey(QStringView sectionName, QStringView key)
{
    Section *s = section(sectionName);
    if (!s)
        return;
    const auto it = s->keyIndex.find(fold(key));
    if (it == s->keyIndex.end())
        return;
    const Lines::iterator line = it->front();
    // Only the first line holding the key goes; with a=1 and a=2, find() gives 2 afterwards.
    it->erase(it->begin());
    // An emptied entry must leave the hash, because find() and setValue() call front() on whatever
    // entry they meet.
    if (it->empty())
        s->keyIndex.erase(it);
    // Done before the erase below, which invalidates `line`. When only blank lines precede it,
    // lastContent stays empty and the next new key goes to the top of the section.
    if (s->lastContent && *s->lastContent == line) {
        // The blank lines just above it, if any, are walked once.
        s->lastContent.reset();
        for (auto previous = line; previous != s->lines.begin();) {
            --previous;
            if (!isBlank(*previous)) {
                s->lastContent = previous;
                break;
            }
        }
    }
    s->lines.erase(line);
}

void IniFile::removeSection(QStringView sectionName)
{
    const auto it = m_sectionIndex.find(fold(sectionName));
    if (it == m_sectionIndex.end())
        return;
    Section &s = m_sections[it->front()];
    // The section is marked, not erased: m_sectionIndex holds positions, which would shift for the
    // sections behind it. A later section of the same name takes over in lookups; without one, the
    // next setValue() creates a new section at the end.
    s.removed = true;
    s.lines.clear();
    s.keyIndex.clear();
    s.lastContent.reset();
    it->erase(it->begin());
    if (it->empty())
        m_sectionIndex.erase(it);
}

QStringList IniFile::lines() const
{
    QStringList result;
    for (size_t s = 0; s < m_sections.size(); ++s) {
        const Section &section = m_sections[s];
        if (section.removed)
            continue;
        if (s > 0)
            result << section.header;
        for (const Line &line : section.lines)
            result << line.raw;
    }
    return result;
}

QString IniFile::toText() const
{
    const QString end = m_lineEnd.isEmpty() ? nativeLineEnd() : m_lineEnd;
    QString text;
    for (const QString &line : lines())
        text += line + end;
    return text;
}

void IniFile::save() const
{
    const QStringList all = lines();
    // A local copy, so m_encoding keeps what was read and each save tries it again.
    TextEncoding encoding = m_encoding;
    if (encode(all.join(u'\n'), encoding).unrepresentableAt >= 0)
        encoding = TextEncoding::Utf8; // an ANSI file that now holds other characters
    writeTextFile(m_path, all, encoding, m_lineEnd.isEmpty() ? nativeLineEnd() : m_lineEnd);
}

} // namespace tavilo::platform
