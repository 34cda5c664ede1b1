#pragma once

#include "platform/TextEncoding.h"

#include <QByteArray>

#include <string>

#include <pugixml.hpp>

class QIODevice;

namespace tavilo::document {

// Receives the UTF-8 text the XML writer produces, piece by piece, and
// passes it on to the device in the document's encoding. It follows the
// markup as it goes, so that it knows where each character stands:
// - in element text and attribute values, a character the encoding cannot
//   hold is written as a numeric character reference, which any XML reader
//   reads back as the character; so is a carriage return in element text,
//   which a reader would otherwise turn into a line feed;
// - in a name, a comment, a processing instruction or a CDATA section such a
//   character cannot be written at all, and neither can a control character
//   anywhere: the output stops there and finish() raises the error, so that
//   no file that cannot be read back is ever written.
class XmlOutput : public pugi::xml_writer
{
public:
    XmlOutput(QIODevice &device, platform::TextEncoding encoding);

    void write(const void *data, size_t size) override;

    // Throws DocumentError for a character that cannot be written,
    // platform::DeviceWriteFailure when the device refused the text.
    void finish() const;

private:
    enum class Context {
        Text,        // element content
        Open,        // just after '<'
        OpenBang,    // just after "<!"
        Tag,         // inside a start or end tag, outside any value
        Attribute,   // inside an attribute value
        Reference,   // inside "&...;" in text or a value
        Comment,
        CData,
        Instruction, // processing instruction or XML declaration
        Doctype,
    };

    void byte(char c);
    void character(char32_t c, const char *utf8, int length);
    void endReference();
    void flush();
    void refuse(char32_t c, bool control);
    bool inValue() const { return m_context == Context::Text || m_context == Context::Attribute; }

    QIODevice &m_device;
    const platform::TextEncoding m_encoding;
    std::string m_out; // what one piece gives, written to the device at its end

    Context m_context = Context::Text;
    Context m_referenceReturn = Context::Text;
    QByteArray m_reference;
    char m_quote = 0;     // of the attribute value, or inside the doctype
    int m_brackets = 0;   // depth of the doctype's internal subset
    char m_previous[2] = {0, 0}; // the last two bytes, to find the ends of comments and sections
    int m_count = 0;             // bytes since the current markup opened

    char m_sequence[4] = {0, 0, 0, 0}; // a multi-byte character cut between two pieces
    int m_sequenceLength = 0;
    int m_sequenceExpected = 0;

    qsizetype m_line = 1;
    bool m_stopped = false;
    bool m_hasRefused = false;
    char32_t m_refused = 0;
    bool m_refusedControl = false;
    qsizetype m_refusedLine = 0;
    int m_writeError = -1; // the system's error code when the device refused a write
};

} // namespace tavilo::document
