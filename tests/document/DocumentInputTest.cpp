// What a document from elsewhere may hold beyond what a parser notices:
// nesting, and text that XML cannot hold (the refused inputs themselves are
// cases of DocumentFileTest's BrokenDocument).

#include "document/ProtocolDocument.h"
#include "document/XmlTextCheck.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavilo;
using namespace tavilo::document;

namespace {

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

// A file is parsed in place, its only copy; its error is placed by the file
// as it is, not by the text the parser had already changed.
TEST(DocumentInput, AFilesErrorIsPlacedInTheFileAsItIs)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("casse.tvl"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<ROOT A=\"&#10;&#10;\xE9&#13;\">\r\n"
               "  <EAN NOM=\"\xE9&#10;\"></SAN>\r\n</ROOT>\r\n");
    file.close();
    ProtocolDocument document;
    try {
        document.load(path);
        FAIL() << "should not load";
    } catch (const DocumentError &error) {
        // Column 23 is the "S" of "</SAN>".
        EXPECT_TRUE(error.message().contains(QStringLiteral("(ligne 3, colonne 23)"))) << error.message().toStdString();
    }
}

// The checks read the text sixteen or eight bytes at a time: a fault is
// found at its own offset wherever it falls in a block, tabs and line ends
// are not faults, and a reference or a repeated attribute at any place of a
// long value is seen.
TEST(XmlTextCheck, FaultsAreFoundAtEveryPlaceOfABlock)
{
    const QByteArray indent = "\t\r\n  \t\n\r\n\t\t  \n\t\r\n  \t\n\r\n\t\t  \n";
    for (int at = 0; at < 40; ++at) {
        const QByteArray head = "<ROOT>" + QByteArray(at, 'x');
        for (const QByteArray &bad : {QByteArray("\x01"), QByteArray("\x1f"), QByteArray("\xEF\xBF\xBE")}) {
            const XmlTextFault fault = findXmlTextFault(head + bad + indent + "</ROOT>");
            EXPECT_EQ(fault.offset, head.size()) << at;
        }
        EXPECT_FALSE(findXmlTextFault(head + indent + "\xEF\xBB\xBF</ROOT>")) << at;
        const QByteArray value(at, 'v');
        const QByteArray reference = "<ROOT A=\"" + value + "&#1;\" />";
        EXPECT_EQ(findXmlTextFault(reference).offset, 9 + at) << at;
        EXPECT_FALSE(findXmlTextFault("<ROOT A=\"" + value + "&#10;\" B=\"" + value + "\" />")) << at;
        const QByteArray name(at + 1, 'N');
        const QByteArray twice = "<ROOT " + name + "=\"1\"" + indent + name + "=\"2\" />";
        EXPECT_EQ(findXmlTextFault(twice).offset, 6 + name.size() + 4 + indent.size()) << at;
    }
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
