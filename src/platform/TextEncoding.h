#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace tavilo::platform {

// The text encodings the system reads and writes. "ANSI" text is Windows-1252.
enum class TextEncoding {
    Utf8,
    Latin1,      // ISO-8859-1
    Windows1252, // ANSI
};

// The encoding an XML declaration or a caller names ("UTF-8", "ISO-8859-1",
// "windows-1252", ...), compared without regard to case; nullopt when unknown.
std::optional<TextEncoding> encodingFromName(QByteArrayView name);
QByteArray encodingName(TextEncoding encoding);

// Decodes bytes of the given encoding into UTF-8 bytes.
QByteArray toUtf8(QByteArrayView bytes, TextEncoding encoding);

struct EncodeResult
{
    QByteArray bytes;
    // Position (in characters of the input) of the first character the
    // encoding cannot hold, or -1 when every character was written.
    qsizetype unrepresentableAt = -1;
    char32_t unrepresentable = 0;
};

// Encodes UTF-8 bytes into the given encoding. A character the encoding
// cannot hold stops the conversion and is reported: nothing is ever replaced
// by a "?" behind the caller's back.
EncodeResult fromUtf8(QByteArrayView utf8, TextEncoding encoding);

// The byte that stands for one character in an 8-bit encoding, if the
// encoding holds it (not for UTF-8).
std::optional<char> singleByteOf(char32_t c, TextEncoding encoding);

QString decode(QByteArrayView bytes, TextEncoding encoding);
EncodeResult encode(const QString &text, TextEncoding encoding);

// Offset of the first byte that breaks UTF-8, or -1 when the text is valid.
qsizetype firstInvalidUtf8(QByteArrayView text);

// Text files of the function library and the INI files may come from a
// Windows workstation in ANSI or be written here in UTF-8: valid UTF-8 is
// read as such, anything else as Windows-1252.
TextEncoding guessEncoding(QByteArrayView bytes);

} // namespace tavilo::platform
