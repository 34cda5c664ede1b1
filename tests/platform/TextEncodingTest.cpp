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
