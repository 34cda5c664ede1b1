/*
 * Converts between UTF-8 and two single-byte encodings, and tells valid UTF-8 from other bytes.
 * Unicode code points are the meeting place: decoding maps each byte to a code point and appends
 * it as UTF-8, while encoding reads a code point and looks for its byte. The QString functions
 * decode and encode are built on the byte functions, and guessEncoding rests on firstInvalidUtf8
 * alone. The only shared data is the constant table for 0x80 to 0x9F.
 */
#include "platform/TextEncoding.h"

#include <array>
#include <cstring>

namespace tavilo::platform {

namespace {

// Windows-1252 bytes 0x80..0x9F; 0 marks the five undefined positions, which
// are read as the C1 control of the same value.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

char32_t singleByteToUnicode(unsigned char byte, TextEncoding encoding)
{
    if (encoding == TextEncoding::Windows1252 && byte >= 0x80 && byte <= 0x9F) {
        const char16_t mapped = kWindows1252High[byte - 0x80];
        // An undefined position keeps its own value, so 0x81 becomes U+0081 and
        // unicodeToSingleByte can turn it back into 0x81.
        return mapped ? mapped : byte;
    }
    return byte;
}

// Anything but Latin1 is handled as Windows-1252, so Utf8 must not be passed; fromUtf8 returns
// before it gets here in that case.
std::optional<unsigned char> unicodeToSingleByte(char32_t c, TextEncoding encoding)
{
    if (c < 0x80)
        return static_cast<unsigned char>(c);
    if (encoding == TextEncoding::Latin1)
        return c <= 0xFF ? std::optional<unsigned char>(static_cast<unsigned char>(c)) : std::nullopt;
    if (c >= 0xA0 && c <= 0xFF)
        return static_cast<unsigned char>(c);
    for (int i = 0; i < 32; ++i) {
        // U+20AC matches entry 0 and gives 0x80. U+0081 matches through the empty entry 1, but
        // U+0080 is refused because its position is taken by U+20AC.
        if (kWindows1252High[i] == c || (kWindows1252High[i] == 0 && c == char32_t(0x80 + i)))
            return static_cast<unsigned char>(0x80 + i);
    }
    return std::nullopt;
}

// The lead byte tells the length and each following byte carries 6 bits: U+00E9 gives C3 A9,
// U+20AC gives E2 82 AC. `c` must be a valid code point, as no range check is made.
void appendUtf8(QByteArray &out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Reads one UTF-8 sequence at data[i]; returns the code point and advances i.
// Malformed sequences are taken byte by byte (they cannot come from our own
// writer, which always produces valid UTF-8).
char32_t nextUtf8(QByteArrayView data, qsizetype &i)
{
    const auto byte = [&](qsizetype k) { return static_cast<unsigned char>(data[k]); };
    const unsigned char b0 = byte(i);
    int extra = 0;
    char32_t c = b0;
    if (b0 >= 0xF0 && b0 < 0xF8) {
        extra = 3;
        c = b0 & 0x07;
    } else if (b0 >= 0xE0) {
        extra = 2;
        c = b0 & 0x0F;
    } else if (b0 >= 0xC0) {
        extra = 1;
        c = b0 & 0x1F;
    }
    // A plain ASCII byte, a stray continuation byte or a sequence cut off by the end of the data
    // is taken alone.
    if (extra == 0 || i + extra >= data.size()) {
        ++i;
        return b0;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) {
            // Only the lead byte is consumed, so the bytes after it are read again as characters
            // of their own. `i` has not moved during the checks, which is what makes this
            // possible.
            ++i;
            return b0;
        }
        c = (c << 6) | (b & 0x3F);
    }
    i += extra + 1;
    return c;
}

} // namespace

std::optional<TextEncoding> encodingFromName(QByteArrayView name)
{
    const QByteArray n = name.toByteArray().trimmed().toLower();
    // A missing name counts as UTF-8, and ASCII needs no case of its own because its bytes are the
    // same in UTF-8.
    if (n.isEmpty() || n == "utf-8" || n == "utf8" || n == "us-ascii" || n == "ascii")
        return TextEncoding::Utf8;
    if (n == "iso-8859-1" || n == "iso8859-1" || n == "iso_8859-1" || n == "latin1"
        || n == "latin-1" || n == "l1")
        return TextEncoding::Latin1;
    if (n == "windows-1252" || n == "cp1252" || n == "x-cp1252")
        return TextEncoding::Windows1252;
    return std::nullopt;
}

// Each name returned here is recognised by encodingFromName, so a written declaration can be read
// back.
QByteArray encodingName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return "UTF-8";
    case TextEncoding::Latin1:
        return "ISO-8859-1";
    case TextEncoding::Windows1252:
        return "windows-1252";
    }
    return "UTF-8";
}

QByteArray toUtf8(QByteArrayView bytes, TextEncoding encoding)
{
    if (encoding == TextEncoding::Utf8)
        return bytes.toByteArray();
    QByteArray out;
    // The extra sixteenth is only an estimate for accented letters, which take two or three bytes;
    // the array still grows when there are more.
    out.reserve(bytes.size() + bytes.size() / 16);
    for (const char b : bytes) {
        const auto byte = static_cast<unsigned char>(b);
        if (byte < 0x80)
            out += b;
        else
            appendUtf8(out, singleByteToUnicode(byte, encoding));
    }
    return out;
}

EncodeResult fromUtf8(QByteArrayView utf8, TextEncoding encoding)
{
    EncodeResult result;
    if (encoding == TextEncoding::Utf8) {
        result.bytes = utf8.toByteArray();
        return result;
    }
    result.bytes.reserve(utf8.size());
    qsizetype i = 0;
    // Counts code points, not bytes: in "é€" written as Latin1, the refused "€" is at byte 2 but
    // reported at position 1.
    qsizetype characters = 0;
    while (i < utf8.size()) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            result.bytes += char(b);
            ++i;
        } else {
            const char32_t c = nextUtf8(utf8, i);
            const auto single = unicodeToSingleByte(c, encoding);
            if (!single) {
                // `bytes` keeps the part converted so far, so callers must test unrepresentableAt
                // before using it.
                result.unrepresentableAt = characters;
                result.unrepresentable = c;
                return result;
            }
            result.bytes += char(*single);
        }
        ++characters;
    }
    return result;
}

std::optional<char> singleByteOf(char32_t c, TextEncoding encoding)
{
    if (const auto single = unicodeToSingleByte(c, encoding))
        return char(*single);
    return std::nullopt;
}

QString decode(QByteArrayView bytes, TextEncoding encoding)
{
    if (encoding == TextEncoding::Latin1)
        return QString::fromLatin1(bytes);
    return QString::fromUtf8(toUtf8(bytes, encoding));
}

EncodeResult encode(const QString &text, TextEncoding encoding)
{
    // Going through UTF-8 makes the reported position count whole characters, where a QString
    // index counts a surrogate pair as two.
    return fromUtf8(text.toUtf8(), encoding);
}

qsizetype firstInvalidUtf8(QByteArrayView text)
{
    const auto *data = reinterpret_cast<const unsigned char *>(text.constData());
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        // Plain ASCII runs are the common case: test 32 bytes at a time.
        if (i + 32 <= size) {
            quint64 block[4];
            std::memcpy(block, data + i, 32);
            // Bytes from 0x80 up have their top bit set, so a zero result proves all 32 are ASCII.
            // memcpy lets the block start at any address.
            if (((block[0] | block[1] | block[2] | block[3]) & 0x8080808080808080ULL) == 0) {
                i += 32;
                continue;
            }
        }
        const unsigned char b = data[i];
        int extra;
        if (b < 0x80)
            extra = 0;
        else if (b >= 0xC2 && b <= 0xDF)
            extra = 1;
        else if (b >= 0xE0 && b <= 0xEF)
            extra = 2;
        else if (b >= 0xF0 && b <= 0xF4)
            extra = 3;
        else
            return i;
        for (int k = 1; k <= extra; ++k) {
            // The offset returned is that of the lead byte, even when a later byte is the wrong
            // one.
            if (i + k >= size || (data[i + k] & 0xC0) != 0x80)
                return i;
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not
        // UTF-8 either: a Windows-1252 text such as "à€" would pass otherwise.
        const unsigned char second = extra > 0 ? data[i + 1] : 0;
        // ED A0 80 would be the surrogate U+D800, and F4 90 80 80 would be U+110000; the second
        // byte is enough to tell.
        if ((b == 0xE0 && second < 0xA0) || (b == 0xED && second > 0x9F)
            || (b == 0xF0 && second < 0x90) || (b == 0xF4 && second > 0x8F))
            return i;
        i += extra + 1;
    }
    return -1;
}

TextEncoding guessEncoding(QByteArrayView bytes)
{
    // Empty and pure ASCII input count as UTF-8. Windows-1252 can serve as the fallback because
    // singleByteToUnicode gives every byte a character.
    return firstInvalidUtf8(bytes) < 0 ? TextEncoding::Utf8 : TextEncoding::Windows1252;
}

} // namespace tavilo::platform
