// What a document from elsewhere may hold that the XML parser lets through:
// each is refused at load, placed at the line and column of the file, and
// the document already open stays as it was.

#include "document/ProtocolDocument.h"
#include "document/XmlTextCheck.h"

#include <gtest/gtest.h>

using namespace tavilo;
using namespace tavilo::document;

namespace {

struct RefusedCase
{
    const char *name;
    QByteArray bytes;
    const char *expected; // part of the message, the position included
};

class RefusedInput : public ::testing::TestWithParam<RefusedCase>
{
};

TEST_P(RefusedInput, IsPlacedInTheFileAndLosesNothing)
{
    const QByteArray good = "<ROOT><EXPERIENCE NOM=\"bon\" /></ROOT>";
    ProtocolDocument document;
    document.loadFromBytes(good, QStringLiteral("bon.tvl"));
    try {
        document.loadFromBytes(GetParam().bytes, QStringLiteral("mauvais.tvl"));
        FAIL() << "should not load";
    } catch (const DocumentError &error) {
        EXPECT_TRUE(error.message().contains(QString::fromUtf8(GetParam().expected)))
            << error.message().toStdString();
    }
    EXPECT_EQ(document.fileName(), QStringLiteral("bon.tvl"));
    EXPECT_EQ(document.root().EXPERIENCE().NOM(), QStringLiteral("bon"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedInput,
    ::testing::Values(
        // Character references that name no XML character.
        RefusedCase{"nul", "<ROOT>\n  <EAN NOM=\"a&#0;b\" />\n</ROOT>", "« &#0; » ne désigne pas un caractère XML (ligne 2, colonne 14)"},
        RefusedCase{"surrogate", "<ROOT>\n<X>&#xD800;</X></ROOT>", "« &#xD800; » ne désigne pas un caractère XML (ligne 2, colonne 4)"},
        RefusedCase{"beyondUnicode", "<ROOT NOM=\"&#x110000;\" />", "« &#x110000; » ne désigne pas un caractère XML (ligne 1, colonne 12)"},
        RefusedCase{"overflowing", "<ROOT NOM=\"&#4294967393;\" />", "ne désigne pas un caractère XML (ligne 1, colonne 12)"},
        RefusedCase{"control", "<ROOT NOM=\"&#1;\" />", "« &#1; »"},
        RefusedCase{"unfinished", "<ROOT NOM=\"&#65\" />", "mal formée (ligne 1, colonne 12)"},
        RefusedCase{"rawControl", "<ROOT>\n<!-- \x01 -->\n</ROOT>", "U+0001 interdit dans un document XML (ligne 2, colonne 6)"},
        RefusedCase{"nonCharacter", "<ROOT NOM=\"\xEF\xBF\xBF\" />", "U+FFFF interdit"},
        // Structure the model cannot work with.
        RefusedCase{"twoRoots", "<ROOT />\n<ROOT NOM=\"autre\" />", "un second élément racine « ROOT » suit le premier (ligne 2, colonne 1)"},
        RefusedCase{"duplicateAttribute", "<ROOT>\n  <EAN NOM=\"a\" FE=\"1\" NOM=\"b\" />\n</ROOT>",
                    "l'attribut « NOM » est donné deux fois dans l'élément « EAN » (ligne 2, colonne 23)"},
        // Positions are those of the file, whatever references come before.
        RefusedCase{"positionAfterReferences", "<ROOT A=\"&#10;&#10;&#10;\">\n<EAN></SAN>\n</ROOT>", "(ligne 2, colonne"},
        RefusedCase{"positionAfterCarriageReturns", "<ROOT>\r<EAN>\r</ROOT>", "(ligne 3, colonne"}),
    [](const auto &info) { return std::string(info.param.name); });

QByteArray nested(int depth)
{
    QByteArray text = "<ROOT>";
    for (int level = 2; level <= depth; ++level)
        text += "<BLOC>";
    for (int level = 2; level <= depth; ++level)
        text += "</BLOC>";
    return text + "</ROOT>";
}

TEST(DocumentInput, NestingIsLimitedAtLoad)
{
    ProtocolDocument document;
    EXPECT_NO_THROW(document.loadFromBytes(nested(MaxNestingDepth)));
    try {
        document.loadFromBytes(nested(MaxNestingDepth + 1));
        FAIL() << "should not load";
    } catch (const DocumentError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("imbriqués sur plus de 1000 niveaux (ligne 1, colonne 6001)")))
            << error.message().toStdString();
    }
    // A hostile depth costs no more than the scan of its text.
    EXPECT_THROW(document.loadFromBytes(nested(200000)), DocumentError);
}

// Text the model is given is refused before it reaches the DOM when XML
// cannot hold it, so that no save ever writes a file that cannot be read.
TEST(DocumentInput, ControlCharactersNeverEnterTheDocument)
{
    ProtocolDocument document;
    document.loadFromBytes("<ROOT><EXPERIENCE NOM=\"x\"><DUMMYNODEEXPE /></EXPERIENCE></ROOT>");
    TXMLEXPERIENCEType experience = document.root().EXPERIENCE();
    for (const QString &bad : {QStringLiteral("a\x01" "b"), QStringLiteral("\x1b[0m"), QString(QChar(0xFFFF)),
                               QString(QChar(0xD800))}) {
        EXPECT_THROW(experience.setNOM(bad), DocumentError);
        EXPECT_THROW(experience.setDUMMYNODEEXPE(bad), DocumentError);
    }
    EXPECT_EQ(experience.NOM(), QStringLiteral("x"));
    EXPECT_FALSE(document.isModified());
    experience.setNOM(QStringLiteral("tab\there, line\nend, 😀"));
    ProtocolDocument reloaded;
    reloaded.loadFromBytes(document.serialize());
    EXPECT_EQ(reloaded.root().EXPERIENCE().NOM(), QStringLiteral("tab\there, line\nend, 😀"));
}

TEST(XmlTextCheck, PositionsCountCharactersAndEveryLineEnd)
{
    const QByteArray text = "é\r\nab\rc\nd";
    EXPECT_EQ(positionOf(text, 2).column, 2);
    EXPECT_EQ(positionOf(text, 4).line, 2);
    EXPECT_EQ(positionOf(text, 7).line, 3);
    EXPECT_EQ(positionOf(text, 9).line, 4);
    EXPECT_EQ(positionOf(text, 9).column, 1);
}

} // namespace
