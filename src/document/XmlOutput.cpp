/*
 * Re-encodes serialized XML while tracking its markup, one piece per call to write(). Plain runs
 * are copied whole; other ASCII bytes go through byte() and reassembled multi-byte characters
 * through character(), and both move the same context state and append to one buffer that flush()
 * hands to the device. That state outlives a call, so a tag, reference or character may be cut
 * between two pieces, and the pieces must arrive in order. A refused character or a failed device
 * write only sets a flag that makes later writes return at once. The caller learns of either by
 * calling finish() after the last piece.
 */
#include "document/XmlOutput.h"

#include "document/DocumentError.h"
#include "document/XmlTextCheck.h"
#include "platform/FileError.h"

#include <QIODevice>

#include <algorithm>
#include <array>
#include <cerrno>

namespace tavilo::document {

using platform::TextEncoding;

namespace {

// The bytes that may change where the output stands or need writing
// otherwise; runs of any other bytes are copied as they are. Bytes above
// 0x7F need converting only for an 8-bit encoding.
constexpr std::array<bool, 256> specialBytes(bool nonAscii)
{
    std::array<bool, 256> special{};
    // Control bytes leave the fast path because each is refused, counted as a line end or, for a
    // carriage return in text, escaped.
    for (int b = 0; b < 0x20; ++b)
        special[size_t(b)] = true;
    for (const char c : {'<', '>', '&', '"', '\'', '-', ']', '[', '?'})
        special[size_t(static_cast<unsigned char>(c))] = true;
    // When set, it keeps lead bytes out of the plain runs, so that each non-ASCII character
    // reaches character() for conversion.
    for (int b = 0x80; b < 0x100; ++b)
        special[size_t(b)] = nonAscii;
    return special;
}

constexpr std::array<bool, 256> kSpecialInUtf8 = specialBytes(false);
constexpr std::array<bool, 256> kSpecialIn8Bit = specialBytes(true);

} // namespace

// The device is held by reference and must outlive this object.
XmlOutput::XmlOutput(QIODevice &device, TextEncoding encoding)
    : m_device(device)
    , m_encoding(encoding)
{
}

void XmlOutput::write(const void *data, size_t size)
{
    if (m_stopped)
        return;
    const auto *bytes = static_cast<const char *>(data);
    const auto &special = m_encoding == TextEncoding::Utf8 ? kSpecialInUtf8 : kSpecialIn8Bit;
    m_out.reserve(size + 64);
    for (size_t i = 0; i < size && !m_stopped; ++i) {
        // Most of the text is plain: copied in runs, outside the few places
        // where every byte counts.
        if (m_sequenceExpected == 0 && m_context != Context::Open && m_context != Context::OpenBang
            && m_context != Context::Reference) {
            // A run holds no line feed and no byte that changes the context, so only the count and
            // the last two bytes need updating.
            size_t end = i;
            while (end < size && !special[static_cast<unsigned char>(bytes[end])])
                ++end;
            if (end > i) {
                m_out.append(bytes + i, end - i);
                // Capped before the cast to int, so a huge run cannot overflow; the count is only
                // ever compared with 9 or less.
                m_count = int(std::min<size_t>(size_t(m_count) + (end - i), 1024));
                // A run of one byte shifts the older byte down, so this must come before the next
                // assignment overwrites it.
                m_previous[0] = end - i >= 2 ? bytes[end - 2] : m_previous[1];
                m_previous[1] = bytes[end - 1];
                i = end;
                if (i == size)
                    break;
            }
        }
        const char c = bytes[i];
        const auto b = static_cast<unsigned char>(c);
        // Continuation bytes are gathered here, possibly over several calls, until the length
        // announced by the lead byte is reached.
        if (m_sequenceExpected > 0) {
            m_sequence[m_sequenceLength++] = c;
            if (m_sequenceLength < m_sequenceExpected)
                continue;
            // The mask drops the length bits of the lead byte, then each further byte adds six
            // bits: C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
            char32_t code = char32_t(static_cast<unsigned char>(m_sequence[0]))
                            & (m_sequenceExpected == 2 ? 0x1F : m_sequenceExpected == 3 ? 0x0F : 0x07);
            for (int k = 1; k < m_sequenceExpected; ++k)
                code = (code << 6) | (char32_t(static_cast<unsigned char>(m_sequence[k])) & 0x3F);
            character(code, m_sequence, m_sequenceExpected);
            m_sequenceExpected = 0;
        } else if (b >= 0xC0) {
            // The writer produces valid UTF-8: a lead byte says the length.
            m_sequenceExpected = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
            m_sequence[0] = c;
            m_sequenceLength = 1;
        } else {
            byte(c);
        }
    }
    // Reached after a refusal in this piece too, so the text before the refused character still
    // goes to the device.
    flush();
}

void XmlOutput::byte(char c)
{
    const auto b = static_cast<unsigned char>(c);
    // Tested before the context, so a raw control character is refused in every kind of markup.
    if (b < 0x20 && c != '\t' && c != '\n' && c != '\r') {
        refuse(b, true);
        return;
    }
    if (c == '\n')
        ++m_line;

    switch (m_context) {
    case Context::Text:
        if (c == '<') {
            m_context = Context::Open;
        } else if (c == '&') {
            // Nothing is output yet: the reference is held back until endReference() has seen its
            // number.
            m_referenceReturn = Context::Text;
            m_context = Context::Reference;
            m_reference = "&";
            return;
        } else if (c == '\r') {
            m_out += "&#13;";
            return;
        }
        break;
    case Context::Open:
        // The '/' of an end tag and the first letter of a name both lead to Tag.
        m_context = c == '!' ? Context::OpenBang : c == '?' ? Context::Instruction : Context::Tag;
        m_count = 0;
        break;
    case Context::OpenBang:
        m_context = c == '-' ? Context::Comment : c == '[' ? Context::CData : Context::Doctype;
        m_brackets = 0;
        m_quote = 0;
        m_count = 0;
        break;
    case Context::Tag:
        if (c == '"' || c == '\'') {
            // Remembering which quote opened the value lets the other kind stand inside it, as in
            // "it's".
            m_quote = c;
            m_context = Context::Attribute;
        } else if (c == '>') {
            m_context = Context::Text;
        }
        break;
    case Context::Attribute:
        if (c == m_quote) {
            m_context = Context::Tag;
        } else if (c == '&') {
            m_referenceReturn = Context::Attribute;
            m_context = Context::Reference;
            m_reference = "&";
            return;
        }
        break;
    case Context::Reference:
        m_reference += c;
        // The size limit keeps an '&' without a ';' from being held back indefinitely; at 17 bytes
        // the text is released as it is.
        if (c == ';' || m_reference.size() > 16)
            endReference();
        return;
    // The counts keep the opening "<!--", "<![CDATA[" or "<?" from being
    // taken for part of the closing one.
    case Context::Comment:
        // The count restarts at the first '-', so "<!-->" reaches '>' with a count of 2 and stays
        // open, while "<!---->" reaches it with 4 and closes.
        if (c == '>' && m_count >= 4 && m_previous[0] == '-' && m_previous[1] == '-')
            m_context = Context::Text;
        break;
    case Context::CData:
        if (c == '>' && m_count >= 9 && m_previous[0] == ']' && m_previous[1] == ']')
            m_context = Context::Text;
        break;
    case Context::Instruction:
        if (c == '>' && m_count >= 2 && m_previous[1] == '?')
            m_context = Context::Text;
        break;
    case Context::Doctype:
        if (m_quote) {
            if (c == m_quote)
                m_quote = 0;
        } else if (c == '"' || c == '\'') {
            m_quote = c;
        } else if (c == '[') {
            ++m_brackets;
        } else if (c == ']') {
            --m_brackets;
        } else if (c == '>' && m_brackets <= 0) {
            // In <!DOCTYPE a [<!ENTITY b "c">]> the first '>' stands at depth 1 and is passed
            // over; the last one, at depth 0, ends the declaration.
            m_context = Context::Text;
        }
        break;
    }
    m_previous[0] = m_previous[1];
    m_previous[1] = c;
    m_count = std::min(m_count + 1, 1024);
    m_out += c;
}

// The writer escapes '&' itself, so a numeric reference in its output is one
// it wrote for a control character (a tab, line feed or carriage return in a
// value is an XML character; anything else is not).
void XmlOutput::endReference()
{
    m_context = m_referenceReturn;
    if (m_reference.startsWith("&#") && m_reference.endsWith(';')) {
        bool ok = false;
        // Takes the decimal digits between "&#" and ';': "&#01;" gives 1 and is refused, "&#09;"
        // gives 9, a tab, and passes. Anything that is not a decimal number fails the conversion
        // and is copied unchanged.
        const uint value = m_reference.mid(2, m_reference.size() - 3).toUInt(&ok);
        if (ok && !isXmlCharacter(value)) {
            refuse(value, true);
            return;
        }
    }
    m_out.append(m_reference.constData(), size_t(m_reference.size()));
    m_reference.clear();
}

void XmlOutput::character(char32_t c, const char *utf8, int length)
{
    // A character moves the markup on as a byte does: after "<" it starts a
    // name, after "<!" a declaration, and it stands between a "--", "]]" or
    // "?" and a following '>' (its last byte is none of them).
    if (m_context == Context::Reference) {
        // Releases the pending text first, so it stays ahead of this character, and restores the
        // context that inValue() tests below.
        endReference();
    } else if (m_context == Context::Open) {
        m_context = Context::Tag;
        m_count = 0;
    } else if (m_context == Context::OpenBang) {
        m_context = Context::Doctype;
        m_brackets = 0;
        m_quote = 0;
        m_count = 0;
    }
    m_previous[0] = m_previous[1];
    m_previous[1] = utf8[length - 1];
    m_count = std::min(m_count + 1, 1024);

    // In UTF-8 this is reached only just after "<" or "<!" or within a reference; elsewhere the
    // runs in write() copy such characters.
    if (m_encoding == TextEncoding::Utf8) {
        m_out.append(utf8, size_t(length));
        return;
    }
    if (const std::optional<char> single = platform::singleByteOf(c, m_encoding)) {
        m_out += *single;
        return;
    }
    if (inValue()) {
        // The reference is decimal: U+20AC becomes "&#8364;".
        m_out += "&#" + std::to_string(uint(c)) + ';';
        return;
    }
    refuse(c, false);
}

void XmlOutput::refuse(char32_t c, bool control)
{
    // Only the first refusal is kept, with the line reached at that moment.
    if (m_stopped)
        return;
    m_stopped = true;
    m_hasRefused = true;
    m_refused = c;
    m_refusedControl = control;
    m_refusedLine = m_line;
}

void XmlOutput::flush()
{
    if (m_out.empty() || m_writeError >= 0)
        return;
    // Cleared so that a device failing without setting errno does not report a stale code. The
    // result may then be 0, which is why -1 stands for no error.
    errno = 0;
    // A partial write counts as a failure.
    if (m_device.write(m_out.data(), qint64(m_out.size())) != qint64(m_out.size())) {
        m_writeError = errno;
        m_stopped = true;
    }
    m_out.clear();
}

void XmlOutput::finish() const
{
    // A refused character is reported ahead of a write error. Control characters have their own
    // message, since no encoding could hold them.
    if (m_hasRefused && m_refusedControl) {
        throw DocumentError(QStringLiteral("Le caractère de contrôle U+%1 ne peut pas être enregistré dans un "
                                           "document XML (ligne %2 du fichier écrit)")
                                .arg(uint(m_refused), 4, 16, QChar(u'0'))
                                .arg(m_refusedLine));
    }
    if (m_hasRefused) {
        throw DocumentError(
            QStringLiteral("Le caractère « %1 » (U+%2) ne peut pas être enregistré dans l'encodage %3 déclaré "
                           "par le document : il se trouve dans un nom, un commentaire ou une instruction "
                           "(ligne %4 du fichier écrit)")
                .arg(QString::fromUcs4(&m_refused, 1))
                .arg(uint(m_refused), 4, 16, QChar(u'0'))
                .arg(QString::fromLatin1(platform::encodingName(m_encoding)))
                .arg(m_refusedLine));
    }
    if (m_writeError >= 0)
        throw platform::DeviceWriteFailure(m_writeError, m_device.errorString());
}

} // namespace tavilo::document
