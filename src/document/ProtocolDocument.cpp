#include "document/ProtocolDocument.h"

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

constexpr char kBom[] = "\xEF\xBB\xBF";

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The encoding named by the XML declaration, if the text starts with one.
QByteArray declaredEncoding(const QByteArray &text)
{
    if (!text.startsWith("<?xml"))
        return {};
    const qsizetype end = text.indexOf("?>");
    if (end < 0)
        return {};
    const QByteArray declaration = text.left(end);
    const qsizetype key = declaration.indexOf("encoding");
    if (key < 0)
        return {};
    qsizetype i = key + 8;
    while (i < declaration.size() && (declaration[i] == ' ' || declaration[i] == '='))
        ++i;
    if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\''))
        return {};
    const char quote = declaration[i];
    const qsizetype close = declaration.indexOf(quote, i + 1);
    return close < 0 ? QByteArray() : declaration.mid(i + 1, close - i - 1);
}

struct TextPosition
{
    qsizetype line = 1;
    qsizetype column = 1;
};

// Line and column (in characters) of a byte offset of a UTF-8 text.
TextPosition positionOf(const QByteArray &utf8, qsizetype offset)
{
    TextPosition position;
    offset = std::min(offset, utf8.size());
    for (qsizetype i = 0; i < offset; ++i) {
        const char c = utf8[i];
        if (c == '\n') {
            ++position.line;
            position.column = 1;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++position.column;
        }
    }
    return position;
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
    default:
        return QStringLiteral("erreur de lecture");
    }
}

// Receives the UTF-8 text pugixml writes, piece by piece, and passes it on
// in the document's encoding. A character the encoding cannot hold stops
// the output (pugixml cannot be interrupted, so the rest is ignored and the
// caller raises the error afterwards).
class EncodingWriter : public pugi::xml_writer
{
public:
    EncodingWriter(QIODevice &device, TextEncoding encoding)
        : m_device(device)
        , m_encoding(encoding)
    {
    }

    void write(const void *data, size_t size) override
    {
        if (m_failed)
            return;
        const auto *bytes = static_cast<const char *>(data);
        if (m_encoding == TextEncoding::Utf8) {
            put(QByteArrayView(bytes, qsizetype(size)));
            return;
        }
        QByteArray text = m_carry + QByteArray::fromRawData(bytes, qsizetype(size));
        // A multi-byte character cut at the end of a piece waits for the next one.
        const qsizetype complete = completeUtf8Length(text);
        m_carry = text.mid(complete);
        text.truncate(complete);
        const platform::EncodeResult encoded = platform::fromUtf8(text, m_encoding);
        if (encoded.unrepresentableAt >= 0) {
            m_failed = true;
            m_unrepresentable = encoded.unrepresentable;
            m_failureLine = m_line + encoded.bytes.count('\n');
            return;
        }
        put(encoded.bytes);
    }

    void finish() const
    {
        if (m_unrepresentable) {
            throw DocumentError(
                QStringLiteral("Le caractère « %1 » (U+%2) ne peut pas être enregistré dans l'encodage "
                               "%3 déclaré par le document (ligne %4)")
                    .arg(QString::fromUcs4(&m_unrepresentable, 1))
                    .arg(uint(m_unrepresentable), 4, 16, QChar(u'0'))
                    .arg(QString::fromLatin1(platform::encodingName(m_encoding)))
                    .arg(m_failureLine));
        }
        if (m_failed)
            throw platform::FileError(QStringLiteral("Erreur d'écriture : %1")
                                          .arg(platform::frenchSystemError(m_device.errorString())));
    }

private:
    void put(QByteArrayView bytes)
    {
        m_line += bytes.count('\n');
        if (m_device.write(bytes.data(), bytes.size()) != bytes.size())
            m_failed = true;
    }

    static qsizetype completeUtf8Length(const QByteArray &text)
    {
        const qsizetype size = text.size();
        for (qsizetype back = 1; back <= 4 && back <= size; ++back) {
            const auto byte = static_cast<unsigned char>(text[size - back]);
            if ((byte & 0xC0) == 0x80)
                continue; // a continuation byte: keep looking for the lead
            const int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
            return length > back ? size - back : size;
        }
        return size;
    }

    QIODevice &m_device;
    TextEncoding m_encoding;
    QByteArray m_carry;
    qsizetype m_line = 1;
    bool m_failed = false;
    char32_t m_unrepresentable = 0;
    qsizetype m_failureLine = 0;
};

} // namespace

ProtocolDocument::ProtocolDocument()
    : m_dom(std::make_unique<pugi::xml_document>())
{
}

ProtocolDocument::~ProtocolDocument() = default;

unsigned int ProtocolDocument::parseOptions()
{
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
    try {
        bytes = platform::readFileBytes(path);
    } catch (const platform::FileError &error) {
        throw DocumentError(error.message());
    }
    loadFromBytes(std::move(bytes), path);
}

void ProtocolDocument::loadFromBytes(QByteArray bytes, const QString &fileName)
{
    const QString where = fileName.isEmpty() ? QStringLiteral("Le document")
                                             : QStringLiteral("\"%1\"").arg(nativePath(fileName));
    // The parse happens in place: owning the only copy of the text avoids a
    // second one of the whole file.
    QByteArray text = std::move(bytes);
    const bool bom = text.startsWith(kBom);
    if (bom)
        text.remove(0, 3);

    const QByteArray encodingName = declaredEncoding(text);
    const auto encoding = platform::encodingFromName(encodingName);
    if (!encoding) {
        throw DocumentError(QStringLiteral("%1 : encodage \"%2\" non pris en charge")
                                .arg(where, QString::fromLatin1(encodingName)));
    }
    if (*encoding == TextEncoding::Utf8) {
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

    auto dom = std::make_unique<pugi::xml_document>();
    const pugi::xml_parse_result result = dom->load_buffer_inplace(
        text.data(), size_t(text.size()), parseOptions(), pugi::encoding_utf8);
    if (!result) {
        const TextPosition at = positionOf(text, qsizetype(result.offset));
        throw DocumentError(QStringLiteral("%1 n'est pas un document XML bien formé : %2 (ligne %3, colonne %4)")
                                .arg(where, parseStatusText(result.status))
                                .arg(at.line)
                                .arg(at.column));
    }
    if (std::strcmp(dom->document_element().name(), TXMLROOTType::TagName) != 0) {
        throw DocumentError(
            QStringLiteral("%1 n'est pas un document Tavilo : l'élément racine ROOT est absent").arg(where));
    }

    m_dom = std::move(dom);
    m_buffer = std::move(text);
    m_encoding = *encoding;
    m_byteOrderMark = bom;
    m_fileName = fileName;
    m_state.modified = false;
}

void ProtocolDocument::writeTo(QIODevice &device) const
{
    if (m_byteOrderMark)
        device.write(kBom, 3);
    EncodingWriter writer(device, m_encoding);
    m_dom->save(writer, indent(), pugi::format_indent | pugi::format_no_declaration,
                pugi::encoding_utf8);
    writer.finish();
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
    m_fileName = path;
    m_state.modified = false;
}

void ProtocolDocument::close()
{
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
    if (!element || std::strcmp(element.name(), TXMLROOTType::TagName) != 0)
        throw DocumentError(missingNodeMessage(QStringLiteral("ROOT")));
    return TXMLROOTType(element, &m_state);
}

} // namespace tavilo::document
