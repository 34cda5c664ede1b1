#include "platform/TextEncoding.h"

#include <gtest/gtest.h>

using namespace tavilo::platform;

TEST(TextEncoding, Windows1252AndLatin1DifferOnlyInTheC1Range)
{
    const QString text = QStringLiteral("é€œ’");
    const EncodeResult ansi = encode(text, TextEncoding::Windows1252);
    EXPECT_EQ(ansi.unrepresentableAt, -1);
    EXPECT_EQ(ansi.bytes, QByteArray("\xE9\x80\x9C\x92"));
    EXPECT_EQ(decode(ansi.bytes, TextEncoding::Windows1252), text);

    const EncodeResult latin1 = encode(text, TextEncoding::Latin1);
    EXPECT_EQ(latin1.unrepresentableAt, 1);
    EXPECT_EQ(latin1.unrepresentable, U'€');

    const EncodeResult chinese = encode(QStringLiteral("a中"), TextEncoding::Windows1252);
    EXPECT_EQ(chinese.unrepresentableAt, 1);
}

TEST(TextEncoding, Names)
{
    EXPECT_EQ(encodingFromName("ISO-8859-1"), TextEncoding::Latin1);
    EXPECT_EQ(encodingFromName("Windows-1252"), TextEncoding::Windows1252);
    EXPECT_EQ(encodingFromName(""), TextEncoding::Utf8);
    EXPECT_FALSE(encodingFromName("EBCDIC").has_value());
    EXPECT_EQ(guessEncoding("caf\xC3\xA9"), TextEncoding::Utf8);
    EXPECT_EQ(guessEncoding("caf\xE9"), TextEncoding::Windows1252);
    EXPECT_EQ(guessEncoding("\xE0\x80"), TextEncoding::Windows1252); // "à€", not an overlong form
    EXPECT_EQ(firstInvalidUtf8("ok \xED\xA0\x80"), 3);               // a surrogate
    EXPECT_EQ(firstInvalidUtf8("\xF0\x9F\x98\x80 \xE2\x82\xAC"), -1);
}

// The validator's corners, each of which a slip would let through: overlong
// three-byte forms, code points past U+10FFFF, and a byte in any lane of the
// fast path that skips runs of plain ASCII.
TEST(TextEncoding, Utf8ValidatorCorners)
{
    EXPECT_EQ(firstInvalidUtf8("ok \xE0\x9F\xBF"), 3);      // U+07FF written on three bytes
    EXPECT_EQ(firstInvalidUtf8("ok \xE0\xA0\x80"), -1);     // U+0800, the first three-byte one
    EXPECT_EQ(firstInvalidUtf8("ok \xF0\x8F\xBF\xBF"), 3);  // U+FFFF written on four bytes
    EXPECT_EQ(firstInvalidUtf8("ok \xF4\x90\x80\x80"), 3);  // U+110000
    EXPECT_EQ(firstInvalidUtf8("ok \xF4\x8F\xBF\xBF"), -1); // U+10FFFF, the last one
    EXPECT_EQ(firstInvalidUtf8("ok \xF5\x80\x80\x80"), 3);
    EXPECT_EQ(firstInvalidUtf8("ok \xC0\xAF"), 3);

    for (int at = 0; at < 96; ++at) {
        QByteArray text(100, 'a');
        text[at] = '\xFF';
        EXPECT_EQ(firstInvalidUtf8(text), at) << "a bad byte at " << at;
        text[at] = '\xC3';
        text[at + 1] = '\xA9';
        EXPECT_EQ(firstInvalidUtf8(text), -1) << "é at " << at;
    }
}
