/*
 * Holds generated lines in memory and puts them into the document only when they differ from what
 * it contains. FunctionBindings first copies the names out of the function element, then the
 * expansion fills SectionLines. requireWritable has to be called before writeTo, which does not
 * check characters itself.
 */
#include "codegen/GeneratedCode.h"

#include "platform/Error.h"
#include "platform/Numbers.h"

#include <QAnyStringView>

namespace tavilo::codegen {

using namespace document;

bool SectionLines::matches(const TXMLCodeVariantType &variant) const
{
    // Number of lines met so far in each section, which is also the index of the next line
    // expected there. Sections are thus compared independently of each other.
    std::array<qsizetype, CodeSectionCount> seen{};
    bool same = true;
    variant.forEachLine([&](CodeSection section, const TXMLCodeLineType &line) {
        const size_t s = size_t(section);
        if (!same)
            return;
        // A line without its TEXT differs from any line (it is rewritten).
        const pugi::xml_attribute text = line.dom().attribute("TEXT");
        same = text && seen[s] < m_lines[s].size()
               && QAnyStringView::equal(QUtf8StringView(text.value()), m_lines[s][seen[s]]);
        ++seen[s];
    });
    // The walk above detects changed and surplus lines; this detects a section of the document
    // that ends too early.
    for (size_t s = 0; same && s < m_lines.size(); ++s)
        same = seen[s] == m_lines[s].size();
    return same;
}

void SectionLines::writeTo(TXMLCodeVariantType variant) const
{
    // The same code again leaves the document as it is, unmodified.
    if (matches(variant))
        return;
    variant.clearSections();
    for (int s = 0; s < CodeSectionCount; ++s) {
        TXMLCodeLineTypeList section = variant.section(CodeSection(s));
        for (const QString &line : m_lines[size_t(s)])
            section.Add().setTEXT(line);
    }
}

void SectionLines::requireWritable(const QString &owner) const
{
    for (const QStringList &lines : m_lines) {
        for (const QString &line : lines) {
            const qsizetype bad = document::firstNonXmlCharacter(line);
            if (bad < 0)
                continue;
            // The offending character is shown by its code, as four hexadecimal digits, and
            // replaced by "?" in a copy of the line, so that the message itself stays printable.
            throw Error(QStringLiteral("Le code de %1 contient le caractère U+%2, qu'un document ne peut pas "
                                       "contenir : vérifiez son fichier de description (ligne \"%3\").")
                            .arg(owner)
                            .arg(uint(line[bad].unicode()), 4, 16, QChar(u'0'))
                            .arg(QString(line).replace(line[bad], u'?')));
        }
    }
}

namespace {

QString optionalText(const XmlNode &node, const char *name)
{
    return node.hasAttribute(name) ? node.attributeText(name) : QString();
}

template <class List>
QStringList names(const List &list)
{
    QStringList result;
    for (const auto item : list)
        result << item.NOM();
    return result;
}

// A parameter typed as a real with the workstation's decimal comma is a
// number with a decimal point in the generated code, as the compilers read
// it; any other text (a channel name, an operator) stays as it is.
QStringList codeParameters(const TXMLPARAMTypeList &list)
{
    QStringList result = names(list);
    for (QString &text : result) {
        // "0,5" becomes "0.5". A text with a comma that does not parse as a real is left alone, as
        // its comma may separate something.
        if (text.contains(u',') && platform::parseReal(text))
            text.replace(u',', u'.');
    }
    return result;
}

} // namespace

FunctionBindings::FunctionBindings(const TXMLFONCTIONType &function)
    : title(optionalText(function, "TITRE"))
    , file(function.FICHIER())
    , genre(function.GENRE())
    , inputs(names(function.ENTREE()))
    , outputs(names(function.SORTIE()))
    , parameters(codeParameters(function.PARAM()))
{
}

QString FunctionBindings::label() const
{
    return QStringLiteral("la fonction \"%1\" (%2)").arg(title, file);
}

int requireOutputRow(const hardware::TInfoCanaux &table, const FunctionBindings &function,
                     int outputIndex)
{
    // The index is zero-based and must be below the number of outputs; the message adds one for
    // the user.
    const QString &name = function.outputs[outputIndex];
    const int row = table.indexOf(name);
    if (row < 0) {
        QString message = QStringLiteral("Le canal \"%1\" de la sortie %2 de %3 n'existe pas dans la "
                                         "table des canaux : son code ne peut pas être généré.")
                              .arg(name)
                              .arg(outputIndex + 1)
                              .arg(function.label());
        throw Error(message);
    }
    return row;
}

} // namespace tavilo::codegen
