/*
 * Loads a protocol document from a file or from bytes and writes it back in the encoding and with
 * the byte order mark it came with. Both ways of loading end in parse(), which brings the text to
 * UTF-8, checks it, builds a new DOM over it and replaces the members only when nothing can fail
 * any more. Saving takes the opposite path: writeTo() sends the DOM through XmlOutput to a device,
 * which is a file for saveAs() and a memory buffer for serialize(). The DOM points into m_buffer,
 * so the two are always replaced together, the DOM first.
 */
#include "document/ProtocolDocument.h"

#include "document/XmlOutput.h"
#include "document/XmlTextCheck.h"
#include "platform/FileError.h"
#include "platform/SystemErrors.h"
#include "platform/TextFile.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

#include <cstring>

namespace tavilo::document {

using platform::TextEncoding;

namespace {

// The array also holds a closing zero, which is why writeTo() gives the length 3 instead of using
// its size.
constexpr char kBom[] = "\xEF\xBB\xBF";

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Exactly the four blanks of XML; std::isspace would also accept a form feed or a vertical tab and
// depends on the locale.
bool isXmlBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The encoding named by the XML declaration, read as XML writes it: blanks
// (spaces, tabs, line ends) may stand around "=" and between the
// pseudo-attributes. Blank lines before the declaration are tolerated, as
// other readers do. Empty when there is no declaration or no encoding in it.
QByteArray declaredEncoding(QByteArrayView text)
{
    qsizetype i = 0;
    while (i < text.size() && isXmlBlank(text[i]))
        ++i;
    // The blank required after "<?xml" keeps an instruction such as "<?xml-stylesheet" from being
    // taken for the declaration.
    if (!text.sliced(i).startsWith("<?xml") || i + 5 >= text.size() || !isXmlBlank(text[i + 5]))
        return {};
    i += 5;
    const auto skipBlanks = [&] {
        while (i < text.size() && isXmlBlank(text[i]))
            ++i;
    };
    // Each round reads one name="value" pair. With version="1.0" encoding="ISO-8859-1", the first
    // round reads version and steps over its closing quote, and the second returns ISO-8859-1. At
    // the closing "?>" no letter is found, the name is empty and the search ends.
    for (;;) {
        skipBlanks();
        const qsizetype nameStart = i;
        while (i < text.size() && ((text[i] >= 'a' && text[i] <= 'z') || (text[i] >= 'A' && text[i] <= 'Z')))
            ++i;
        const QByteArrayView name = text.sliced(nameStart, i - nameStart);
        skipBlanks();
        if (name.isEmpty() || i >= text.size() || text[i] != '=')
            return {};
        ++i;
        skipBlanks();
        if (i >= text.size() || (text[i] != '"' && text[i] != '\''))
            return {};
        const char quote = text[i++];
        const qsizetype valueStart = i;
        // Stopping at ">" keeps a value whose quote is never closed from running on into the
        // document.
        while (i < text.size() && text[i] != quote && text[i] != '>')
            ++i;
        if (i >= text.size() || text[i] != quote)
            return {};
        if (name == "encoding")
            return text.sliced(valueStart, i - valueStart).toByteArray();
        ++i;
    }
}

QString parseStatusText(pugi::xml_parse_status status)
{
    switch (status) {
    case pugi::status_unrecognized_tag:
        return QStringLiteral("balise non reconnue");
    case pugi::status_bad_pi:
        return QStringLiteral("instruction de traitement mal formée");
    case pugi::status_bad_comment:
        return QStringLiteral("commentaire mal formé");
    case pugi::status_bad_cdata:
        return QStringLiteral("section CDATA mal formée");
    case pugi::status_bad_doctype:
        return QStringLiteral("déclaration de type de document mal formée");
    case pugi::status_bad_pcdata:
        return QStringLiteral("texte mal formé");
    case pugi::status_bad_start_element:
        return QStringLiteral("balise ouvrante mal formée");
    case pugi::status_bad_attribute:
        return QStringLiteral("attribut mal formé");
    case pugi::status_bad_end_element:
        return QStringLiteral("balise fermante mal formée");
    case pugi::status_end_element_mismatch:
        return QStringLiteral("balise fermante qui ne correspond pas à la balise ouvrante");
    case pugi::status_append_invalid_root:
    case pugi::status_no_document_element:
        return QStringLiteral("aucun élément racine");
    case pugi::status_out_of_memory:
        return QStringLiteral("mémoire insuffisante");
    // Covers the statuses that have no text of their own, so a message always has a reason to
    // show.
    default:
        return QStringLiteral("erreur de lecture");
    }
}

} // namespace

// Starts with an empty DOM rather than a null pointer, as close() does too, so isOpen(), root()
// and dom() can use m_dom without testing it.
ProtocolDocument::ProtocolDocument()
    : m_dom(std::make_unique<pugi::xml_document>())
{
}

ProtocolDocument::~ProtocolDocument() = default;

unsigned int ProtocolDocument::parseOptions()
{
    // parse_default leaves out the declaration, processing instructions, comments and the document
    // type; without these flags they would be missing from the DOM and lost at the next save.
    return pugi::parse_default | pugi::parse_declaration | pugi::parse_pi | pugi::parse_comments
           | pugi::parse_doctype | pugi::parse_ws_pcdata_single;
}

void ProtocolDocument::load(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw DocumentError(QStringLiteral("Le fichier \"%1\" n'existe pas").arg(nativePath(path)));
    if (!info.isFile())
        throw DocumentError(QStringLiteral("\"%1\" n'est pas un fichier").arg(nativePath(path)));
    QByteArray bytes;
    // A read failure becomes a DocumentError, so the caller meets the same type as for the other
    // load errors.
    try {
        bytes = platform::readFileBytes(path);
    } catch (const platform::FileError &error) {
        throw DocumentError(error.message());
    }
    // The only copy of a large file's text is parsed in place; should the
    // parse fail, the file is read again to place the error.
    parse(std::move(bytes), path, [&path] { return platform::readFileBytes(path); });
}

void ProtocolDocument::loadFromBytes(QByteArray bytes, const QString &fileName)
{
    const QByteArray original = bytes; // shared: the in-place parse works on its own copy
    parse(std::move(bytes), fileName, [&original] { return original; });
}

namespace {

struct PreparedText
{
    QByteArray utf8;
    TextEncoding encoding = TextEncoding::Utf8;
    bool byteOrderMark = false;
};

// The text in UTF-8, by the encoding its declaration names.
PreparedText prepareText(QByteArray bytes, const QString &where)
{
    PreparedText prepared;
    prepared.utf8 = std::move(bytes);
    QByteArray &text = prepared.utf8;
    // The mark is taken off before the declaration is looked for, since declaredEncoding() accepts
    // only blanks in front of it, and is remembered for writeTo().
    prepared.byteOrderMark = text.startsWith(kBom);
    if (prepared.byteOrderMark)
        text.remove(0, 3);

    const QByteArray encodingName = declaredEncoding(text);
    const auto encoding = platform::encodingFromName(encodingName);
    if (!encoding) {
        throw DocumentError(QStringLiteral("%1 : encodage \"%2\" non pris en charge")
                                .arg(where, QString::fromLatin1(encodingName)));
    }
    prepared.encoding = *encoding;
    if (*encoding == TextEncoding::Utf8) {
        // A negative result means that the text is valid; otherwise it is the offset of the fault,
        // from which the line and column are worked out.
        const qsizetype bad = platform::firstInvalidUtf8(text);
        if (bad >= 0) {
            const TextPosition at = positionOf(text, bad);
            throw DocumentError(QStringLiteral("%1 n'est pas un texte UTF-8 valide (ligne %2, colonne %3)")
                                    .arg(where)
                                    .arg(at.line)
                                    .arg(at.column));
        }
    } else {
        text = platform::toUtf8(text, *encoding);
    }
    return prepared;
}

} // namespace

void ProtocolDocument::parse(QByteArray bytes, const QString &fileName, const std::function<QByteArray()> &reread)
{
    const QString where = fileName.isEmpty() ? QStringLiteral("Le document")
                                             : QStringLiteral("\"%1\"").arg(nativePath(fileName));
    PreparedText prepared = prepareText(std::move(bytes), where);
    QByteArray &text = prepared.utf8;
    // Takes the text as an argument because a fault found before the parse is placed in the text
    // at hand, and one found by the parser in a fresh reading.
    const auto notWellFormed = [&](const QByteArray &asRead, const QString &reason, qsizetype offset) {
        const TextPosition at = positionOf(asRead, offset);
        return DocumentError(QStringLiteral("%1 n'est pas un document XML bien formé : %2 (ligne %3, colonne %4)")
                                 .arg(where, reason)
                                 .arg(at.line)
                                 .arg(at.column));
    };
    // Checked before the parse, which works in place and changes the text.
    if (const XmlTextFault fault = findXmlTextFault(text))
        throw notWellFormed(text, fault.reason, fault.offset);

    // Built in a local, so that the failures below leave the current document as it was.
    auto dom = std::make_unique<pugi::xml_document>();
    // The new DOM keeps pointers into text, which must be neither changed nor freed while the DOM
    // is in use.
    const pugi::xml_parse_result result = dom->load_buffer_inplace(
        text.data(), size_t(text.size()), parseOptions(), pugi::encoding_utf8);
    if (!result) {
        // The parse has already expanded references and line ends before the
        // place where it stopped: the position is counted in the text as it
        // was read, so that it is that of the file.
        QByteArray asRead;
        try {
            // Goes through prepareText() again because the parser's offset counts in UTF-8 bytes
            // without the byte order mark, not in the bytes of the file.
            asRead = prepareText(reread(), where).utf8;
        } catch (const tavilo::Error &) {
            asRead = text; // the file changed meanwhile: the best there is
        }
        throw notWellFormed(asRead, parseStatusText(result.status), qsizetype(result.offset));
    }
    // With no document element, pugixml gives an empty name and not a null pointer, so the
    // comparison holds for that case too.
    if (std::strcmp(dom->document_element().name(), TXMLROOTType::TagName) != 0) {
        throw DocumentError(
            QStringLiteral("%1 n'est pas un document Tavilo : l'élément racine ROOT est absent").arg(where));
    }

    // The old DOM goes first, while the buffer it points into still exists. Moving the byte array
    // then hands over its memory without copying it, so the pointers of the new DOM stay valid.
    m_dom = std::move(dom);
    m_buffer = std::move(text);
    m_encoding = prepared.encoding;
    m_byteOrderMark = prepared.byteOrderMark;
    m_fileName = fileName;
    m_state.modified = false;
}

void ProtocolDocument::writeTo(QIODevice &device) const
{
    // Written straight to the device, ahead of the text that goes through XmlOutput.
    if (m_byteOrderMark)
        device.write(kBom, 3);
    XmlOutput output(device, m_encoding);
    // pugixml hands over UTF-8, and XmlOutput is given the document's encoding.
    // format_no_declaration only stops pugixml from adding a declaration of its own; one that was
    // loaded is a node of the DOM and is still written.
    m_dom->save(output, indent(), pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    output.finish();
}

QByteArray ProtocolDocument::serialize() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    writeTo(buffer);
    return bytes;
}

void ProtocolDocument::save()
{
    saveAs(m_fileName);
}

void ProtocolDocument::saveAs(const QString &path)
{
    // Written straight into a temporary file beside the target, which
    // replaces the target only once everything was written.
    platform::writeFileWith(path, [this](QIODevice &device) { writeTo(device); });
    // Reached only when the write did not throw, so after a failure the document keeps its former
    // name and its modified flag.
    m_fileName = path;
    m_state.modified = false;
}

void ProtocolDocument::close()
{
    // Replaced before the buffer is cleared, because the old DOM points into it.
    m_dom = std::make_unique<pugi::xml_document>();
    m_buffer.clear();
    m_fileName.clear();
    m_encoding = TextEncoding::Utf8;
    m_byteOrderMark = false;
    m_state.modified = false;
}

bool ProtocolDocument::isOpen() const
{
    return bool(m_dom->document_element());
}

TXMLROOTType ProtocolDocument::root() const
{
    const pugi::xml_node element = m_dom->document_element();
    // Checked at each call, because a closed document has no element and dom() lets callers change
    // the tree.
    if (!element || std::strcmp(element.name(), TXMLROOTType::TagName) != 0)
        throw DocumentError(missingNodeMessage(QStringLiteral("ROOT")));
    // The view gets the address of m_state, through which a change made by the view can mark this
    // document modified. The element belongs to the current DOM, so a view must not be used after
    // a successful load or a close.
    return TXMLROOTType(element, &m_state);
}

} // namespace tavilo::document
