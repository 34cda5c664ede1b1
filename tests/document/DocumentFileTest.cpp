// Loading and saving protocol documents: what survives a round trip, the
// encodings, and what a failure leaves behind.

#include "document/ProtocolDocument.h"
#include "platform/FileError.h"
#include "platform/TextFile.h"
#include "support/FileSizeLimit.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavilo;
using namespace tavilo::document;

namespace {

// A document in the program's own output style, with everything a user's
// file may carry beyond the model: a comment, the stylesheet instruction, an
// unknown element, unknown attributes in odd places, attribute order that is
// not alphabetical, a text child and escaped characters.
const QByteArray kOwnStyle = R"(<?xml version="1.0" encoding="UTF-8"?>
<?xml-stylesheet type="text/xsl" href="file:///home/lab/tavilo/Aide/Resume/Tavilo.xsl"?>
<!-- Protocole de démonstration -->
<ROOT>
  <EXPERIENCE NOM="Réaction &amp; force" FEG="1000" NBSESSIONS="0" AUTEUR="inconnu">
    <DESCRIPTIF TEXT="Première ligne" />
    <DUMMYNODEEXPE>garde</DUMMYNODEEXPE>
  </EXPERIENCE>
  <CTRLEAN SEDIFF="SE" AMPLITUDE="-10-10V" />
  <CTRLSAN AMPLITUDE="-5-5V" />
  <CTRLESNUM FE="500" />
  <EAN NOM="Force" FE="333.333333333333" GAIN="1" NUMERO="1" UNITE="N" AMIN="-10" AMAX="10" UMIN="-10" UMAX="10" TAILLETAMPON="1000" />
  <EXTENSION VERSION="3">
    <!-- inconnu du programme -->
    <DETAIL A="1" />
  </EXTENSION>
  <ST NOM="Essai" FULLSCREEN="0" STATUSBAR="1">
    <BLOC NOM="Pour i" GENRE="FOR" PARAM1="i" PARAM2="1" PARAM3="10" ADBASICCODE1="FOR i = 1 TO 10" ADBASICCODE2="NEXT i" DELPHICODE1="i:=1;&#13;WHILE i &lt;= 10 DO BEGIN" DELPHICODE2="i := SUCC(i);&#13;END;" />
    <DUMMYNODEST />
  </ST>
  <FORMATNOMFICHIERSSAVE UseNOMCANAL="1" UseNOMST="0" UseNOMSESSION="0" UseNUMSESSION="1" UseNUMESSAI="1" />
</ROOT>
)";

// The QFile closes when the function returns, so the bytes are on disk before the caller loads the
// path. The file is opened without QIODevice::Text, so line ends are written just as given. A
// failed open is recorded by EXPECT_TRUE but does not stop the test.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// Reads raw bytes, again without QIODevice::Text: a changed line end or encoding must show up in
// the comparisons, not be smoothed over by the reading.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

} // namespace

TEST(DocumentFile, OwnStyleRoundTripsByteForByte)
{
    QTemporaryDir dir;
    const QString in = writeFile(dir, QStringLiteral("in.tvl"), kOwnStyle);
    ProtocolDocument document;
    document.load(in);
    EXPECT_FALSE(document.isModified());
    // Saving under another name matters here: were the input overwritten, a save that wrote
    // nothing at all would pass the comparison below.
    const QString out = dir.filePath(QStringLiteral("out.tvl"));
    document.saveAs(out);
    EXPECT_EQ(readFile(out), kOwnStyle);
}

TEST(DocumentFile, EditKeepsEverythingElse)
{
    ProtocolDocument document;
    document.loadFromBytes(kOwnStyle);
    // The accessors return handles onto the document's own nodes, so a setter called at the end of
    // this chain of temporaries still changes the document.
    document.root().EAN().Items(0).setNOM(QStringLiteral("Appui"));
    EXPECT_TRUE(document.isModified());
    QByteArray expected = kOwnStyle;
    // QByteArray::replace changes every match, so the pattern includes the attribute name and both
    // quotes. In this form it occurs once, in the EAN element; the other "force" belongs to the
    // EXPERIENCE name and is in lower case.
    expected.replace("NOM=\"Force\"", "NOM=\"Appui\"");
    EXPECT_EQ(document.serialize(), expected);
}

TEST(DocumentFile, ControlCharactersInValuesSurvive)
{
    ProtocolDocument document;
    document.loadFromBytes(kOwnStyle);
    const QString code = QStringLiteral("i:=1;\rWHILE i <= 10 DO BEGIN");
    // The sample holds "&#13;" and "&lt;" in this attribute; the model must hand out the decoded
    // carriage return and "<", not the references.
    EXPECT_EQ(document.root().ST().Items(0).BLOC().Items(0).DELPHICODE1(), code);
    // XML has a reader turn a raw tab or line end inside an attribute into a space. These
    // characters therefore come back only if the writer puts them down as references, and the
    // quotes, "<" and "&" need escaping as well.
    const QString odd = QStringLiteral("a\tb\nc\rd \"q\" 'a' <&>");
    document.root().ST().Items(0).setNOM(odd);
    ProtocolDocument reloaded;
    reloaded.loadFromBytes(document.serialize());
    EXPECT_EQ(reloaded.root().ST().Items(0).NOM(), odd);
}

// One encoding to try: the declared name is pasted into the XML declaration, and the encoded bytes
// into the NOM attribute.
struct EncodingCase
{
    // Becomes the suffix of the test name, where GoogleTest takes only letters, digits and
    // underscores: hence "utf8" and not "UTF-8".
    const char *name;
    const char *declared;
    QByteArray encodedName; // "Réaction" in that encoding
};

class DocumentEncoding : public ::testing::TestWithParam<EncodingCase>
{
};

TEST_P(DocumentEncoding, ReadsAndWritesTheDeclaredEncoding)
{
    const EncodingCase &c = GetParam();
    const QByteArray bytes = QByteArray("<?xml version=\"1.0\" encoding=\"") + c.declared
                             + "\"?>\n<ROOT>\n  <EXPERIENCE NOM=\"" + c.encodedName
                             + "\" FEG=\"1000\" />\n</ROOT>\n";
    // Every case expects the same decoded text from different bytes, and then the same bytes back.
    // This fails if the document is decoded with one encoding and written with another, or if the
    // declaration is changed on the way.
    ProtocolDocument document;
    document.loadFromBytes(bytes);
    EXPECT_EQ(document.root().EXPERIENCE().NOM(), QStringLiteral("Réaction €"));
    EXPECT_EQ(document.serialize(), bytes);
}

// The euro sign tells the encodings apart: it is E2 82 AC in UTF-8 and the single byte 80 in
// windows-1252, a byte that stands for a control character in ISO-8859-1. The literals are split
// before "action" because a hexadecimal escape takes in every hexadecimal digit that follows, and
// "a" is one.
INSTANTIATE_TEST_SUITE_P(
    Encodings, DocumentEncoding,
    ::testing::Values(EncodingCase{"utf8", "UTF-8", QByteArray("R\xC3\xA9" "action \xE2\x82\xAC")},
                      EncodingCase{"ansi", "windows-1252", QByteArray("R\xE9" "action \x80")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DocumentFile, Latin1RoundTripsAndWritesOtherCharactersAsReferences)
{
    QTemporaryDir dir;
    const QByteArray bytes = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<ROOT>\n"
                             "  <EXPERIENCE NOM=\"R\xE9" "action\" FEG=\"1000\" />\n</ROOT>\n";
    const QString path = writeFile(dir, QStringLiteral("latin1.tvl"), bytes);
    ProtocolDocument document;
    document.load(path);
    EXPECT_EQ(document.root().EXPERIENCE().NOM(), QStringLiteral("Réaction"));
    // Nothing has been edited yet: save() goes back to the path given to load(), and must leave
    // the file byte for byte as it was.
    document.save();
    EXPECT_EQ(readFile(path), bytes);

    // The euro sign and the "œ" have no place in ISO-8859-1: any XML reader
    // reads them back from numeric references, in values and in text alike.
    document.root().EXPERIENCE().setNOM(QStringLiteral("Cœur 5 €"));
    // The loaded EXPERIENCE has no children, so this setter has to create the DUMMYNODEEXPE
    // element before it can fill it.
    document.root().EXPERIENCE().setDUMMYNODEEXPE(QStringLiteral("€"));
    document.save();
    const QByteArray saved = readFile(path);
    // 339 is U+0153, the "œ", and 8364 is U+20AC, the euro sign. The other letters of the value
    // stay plain text.
    EXPECT_TRUE(saved.contains("NOM=\"C&#339;ur 5 &#8364;\"")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("<DUMMYNODEEXPE>&#8364;</DUMMYNODEEXPE>")) << saved.toStdString();
    ProtocolDocument reloaded;
    reloaded.load(path);
    EXPECT_EQ(reloaded.root().EXPERIENCE().NOM(), QStringLiteral("Cœur 5 €"));
    // Serializing the reloaded document must give the same references again. Had the "&" been
    // escaped a second time, this would show "&amp;#339;".
    EXPECT_EQ(reloaded.serialize(), saved);
}

// Where a reference cannot stand (a comment, a name), the save is refused
// and the file on disk keeps its previous content.
TEST(DocumentFile, CharacterThatCannotBeWrittenAnywhereKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QByteArray bytes = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<ROOT>\n"
                             "  <!-- a -->\n  <EXPERIENCE NOM=\"x\" FEG=\"1000\" />\n</ROOT>\n";
    const QString path = writeFile(dir, QStringLiteral("latin1.tvl"), bytes);
    ProtocolDocument document;
    document.load(path);
    // The first child of ROOT is the comment, since the blanks between elements are not kept as
    // nodes. The edit goes straight to the DOM, and the next line sets the modified flag by hand.
    document.dom().document_element().first_child().set_value(" Cœur ");
    document.setModified(true);
    try {
        document.save();
        // FAIL() records the failure and returns from the test; it throws nothing, so the handler
        // below cannot swallow it.
        FAIL() << "the save should have been refused";
    } catch (const DocumentError &error) {
        // U+0153 is the "œ" of the new comment. The message must name both the character and the
        // encoding that has no room for it.
        EXPECT_TRUE(error.message().contains(QStringLiteral("U+0153"))) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(QStringLiteral("ISO-8859-1")));
    }
    // A refused save must not clear the flag, or the unsaved edit would look as if it were on
    // disk.
    EXPECT_TRUE(document.isModified());
    EXPECT_EQ(readFile(path), bytes);
}

// A carriage return held in element text (read from "&#13;") would come back
// as a line feed if written as it is.
TEST(DocumentFile, CarriageReturnInTextSurvivesSaves)
{
    // The writer follows the markup to know what is element text: characters
    // outside ASCII right after "<" or just before the end of a comment
    // must not make it lose its place.
    const QByteArray prologs[] = {
        "",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><!---\xFF-><e\"-->",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><!--\xFF--><?pi \xFF?>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!---\xC3\xBF-><e\"-->",
    };
    // The comments in these prologs also hold a lone quote or a "<" that opens nothing. A writer
    // that took them for markup would misjudge where the element text begins in all that follows.
    for (const QByteArray &prolog : prologs) {
        // Adds the prolog to any failure message, since the checks are the same on every pass.
        SCOPED_TRACE(prolog.toStdString());
        ProtocolDocument document;
        // The bytes C3 A9 are used as an element name under each prolog: one character in UTF-8,
        // two in ISO-8859-1. Its text is a carriage return followed by a quote.
        document.loadFromBytes(prolog
                               + "<ROOT><EXPERIENCE><DUMMYNODEEXPE>a&#13;b&#13;&#10;c</DUMMYNODEEXPE></EXPERIENCE>"
                                 "<\xC3\xA9>&#13;\"</\xC3\xA9></ROOT>");
        const QString text = QStringLiteral("a\rb\r\nc");
        EXPECT_EQ(document.root().EXPERIENCE().DUMMYNODEEXPE(), text);
        // Each pass loads what the pass before wrote, so a small loss or a double escape, such as
        // "&amp;#13;", would build up and be caught even if the first save looked right.
        for (int save = 0; save < 3; ++save) {
            ProtocolDocument again;
            again.loadFromBytes(document.serialize());
            EXPECT_EQ(again.root().EXPERIENCE().DUMMYNODEEXPE(), text) << "after save " << save + 1;
            document.loadFromBytes(again.serialize());
        }
        // The carriage return must still be a reference after all the passes, and the quote next
        // to it still a plain quote, which is legal in element text.
        EXPECT_TRUE(document.serialize().contains("&#13;\"")) << document.serialize().toStdString();
    }
}

struct DeclarationCase
{
    const char *name;
    // The declaration alone, with whatever precedes it; the test adds a line feed and the same
    // small document to each.
    QByteArray declaration;
};

class DeclarationForms : public ::testing::TestWithParam<DeclarationCase>
{
};

// XML allows blanks around "=" and between the parts of the declaration;
// blank lines before it are tolerated. Each form names Latin-1, and the
// document is read and written in Latin-1.
TEST_P(DeclarationForms, AreReadAsXmlWritesThem)
{
    // A lone E9 byte followed by "a" is not valid UTF-8, so the name can be read only if the
    // encoding was found in the declaration.
    const QByteArray bytes = GetParam().declaration + "\n<ROOT>\n  <EXPERIENCE NOM=\"R\xE9" "action\" />\n</ROOT>\n";
    ProtocolDocument document;
    document.loadFromBytes(bytes);
    EXPECT_EQ(document.encoding(), platform::TextEncoding::Latin1);
    EXPECT_EQ(document.root().EXPERIENCE().NOM(), QStringLiteral("Réaction"));
    document.root().EXPERIENCE().setNOM(QStringLiteral("Été"));
    // In Latin-1 "Été" is the three bytes C9 74 E9; UTF-8 would need five. The edit makes sure
    // that newly set text, not only loaded text, follows the declared encoding.
    EXPECT_TRUE(document.serialize().contains("NOM=\"\xC9t\xE9\"")) << document.serialize().toStdString();
}

// The "lineEnds" form combines several liberties: a CR LF after the target, single quotes, blanks
// on both sides of "=" and the encoding name in lower case. "standalone" puts another item after
// the encoding, so the name must end at its own closing quote.
INSTANTIATE_TEST_SUITE_P(
    Forms, DeclarationForms,
    ::testing::Values(DeclarationCase{"tabs", "<?xml version=\"1.0\" encoding\t=\t\"ISO-8859-1\"?>"},
                      DeclarationCase{"lineEnds", "<?xml\r\n version = '1.0'\n encoding =\n'iso-8859-1' ?>"},
                      DeclarationCase{"blankLinesBefore", "\n\n  <?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"},
                      DeclarationCase{"standalone",
                                      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DocumentFile, FailedWriteKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("doc.tvl"), kOwnStyle);
    ProtocolDocument document;
    document.load(path);
    // The edit sets the modified flag, so the check after the failed save can tell whether it was
    // kept.
    document.root().EXPERIENCE().setNOM(QStringLiteral("changé"));
    // A target inside a directory that does not exist cannot be written.
    EXPECT_THROW(document.saveAs(dir.filePath(QStringLiteral("absent/doc.tvl"))), platform::FileError);
    // The document must not take over the name of a file that was never written: a later save()
    // would otherwise aim at the absent directory.
    EXPECT_EQ(document.fileName(), path);
    EXPECT_TRUE(document.isModified());
    EXPECT_EQ(readFile(path), kOwnStyle);
}

#ifdef Q_OS_UNIX
// The system refuses the write half-way, as a full disk does: the message
// names the file and the cause in French, the old file stays.
TEST(DocumentFile, RefusedWriteNamesTheFileAndTheCause)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("doc.tvl"), kOwnStyle);
    ProtocolDocument document;
    document.load(path);
    // The 37 characters of text alone come to 74,000 over 2000 entries, well past the limit of
    // 32,768 bytes set below, so the write is bound to be cut short.
    for (int i = 0; i < 2000; ++i)
        document.root().EXPERIENCE().DESCRIPTIF().Add().setTEXT(QStringLiteral("une ligne de description assez longue"));
    QString message;
    {
        // The inner block ends the life of this object before the checks, which read the file and
        // may print messages.
        const tavilo::test::FileSizeLimit limit(32 * 1024);
        // Without an active limit the save would simply succeed and the later checks would fail
        // for a misleading reason, so the test stops here.
        ASSERT_TRUE(limit.isActive());
        try {
            document.save();
        } catch (const platform::FileError &error) {
            // The text is copied out because the exception ends with its handler. If nothing is
            // thrown the message stays empty, and the checks below fail.
            message = error.message();
        }
    }
    EXPECT_TRUE(message.startsWith(QStringLiteral("Impossible d'enregistrer \"") + path)) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("fichier trop volumineux"))) << message.toStdString();
    EXPECT_TRUE(document.isModified());
    EXPECT_EQ(readFile(path), kOwnStyle);
}
#endif

// One input that must be refused. The bytes are built from a C string, which ends at the first
// zero byte, so a case cannot hold a raw zero.
struct BrokenCase
{
    const char *name;
    QByteArray bytes;
    // Decoded as UTF-8 by the test, since several messages hold French quotes and accents. Being
    // only a part, it can leave out details such as a column.
    const char *expected; // part of the message
};

class BrokenDocument : public ::testing::TestWithParam<BrokenCase>
{
};

TEST_P(BrokenDocument, IsRefusedWithAClearMessageAndLosesNothing)
{
    ProtocolDocument document;
    // A good document is loaded first so that there is something to lose; a loader that cleared
    // its state before checking the new input would fail at the end of this test.
    document.loadFromBytes(kOwnStyle, QStringLiteral("bon.tvl"));
    try {
        document.loadFromBytes(GetParam().bytes, QStringLiteral("mauvais.tvl"));
        FAIL() << "should not load";
    } catch (const DocumentError &error) {
        EXPECT_TRUE(error.message().contains(QString::fromUtf8(GetParam().expected)))
            << error.message().toStdString();
    }
    // The document already open is still there, unchanged.
    EXPECT_EQ(document.fileName(), QStringLiteral("bon.tvl"));
    // Content as well as name must be those of the first load: a half-finished load could keep one
    // and replace the other.
    EXPECT_EQ(document.serialize(), kOwnStyle);
}

// Positions start at 1 and point at the fault itself: in "duplicateAttribute", column 23 is the
// "N" of the second NOM. The byte order mark of "textBeforeRoot" takes no column, so the "m" after
// two blanks is at column 3. A lone carriage return ends a line, while a "&#10;" does not. In
// "overflowing", 4294967393 is 2^32 + 97: a 32-bit sum would wrap round to 97, a plain "a", and
// let the reference through.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenDocument,
    ::testing::Values(
        BrokenCase{"truncated", "<?xml version=\"1.0\"?>\n<ROOT>\n  <EAN NOM=\"a\"",
                   "(ligne 3, colonne"},
        BrokenCase{"mismatch", "<ROOT>\n<EAN></SAN>\n</ROOT>", "ligne 2"},
        BrokenCase{"notRoot", "<?xml version=\"1.0\"?>\n<AUTRE />", "ROOT est absent"},
        BrokenCase{"encoding", "<?xml version=\"1.0\" encoding=\"EBCDIC\"?>\n<ROOT />",
                   "encodage \"EBCDIC\""},
        BrokenCase{"badUtf8", "<?xml version=\"1.0\"?>\n<ROOT NOM=\"\xE9t\xE9\" />",
                   "UTF-8 valide (ligne 2"},
        // Character references that name no XML character.
        BrokenCase{"nul", "<ROOT>\n  <EAN NOM=\"a&#0;b\" />\n</ROOT>", "« &#0; » ne désigne pas un caractère XML (ligne 2, colonne 14)"},
        BrokenCase{"surrogate", "<ROOT>\n<X>&#xD800;</X></ROOT>", "« &#xD800; » ne désigne pas un caractère XML (ligne 2, colonne 4)"},
        BrokenCase{"beyondUnicode", "<ROOT NOM=\"&#x110000;\" />", "« &#x110000; » ne désigne pas un caractère XML (ligne 1, colonne 12)"},
        BrokenCase{"overflowing", "<ROOT NOM=\"&#4294967393;\" />", "ne désigne pas un caractère XML (ligne 1, colonne 12)"},
        BrokenCase{"control", "<ROOT NOM=\"&#1;\" />", "« &#1; »"},
        BrokenCase{"unfinished", "<ROOT NOM=\"&#65\" />", "mal formée (ligne 1, colonne 12)"},
        BrokenCase{"rawControl", "<ROOT>\n<!-- \x01 -->\n</ROOT>", "U+0001 interdit dans un document XML (ligne 2, colonne 6)"},
        BrokenCase{"nonCharacter", "<ROOT NOM=\"\xEF\xBF\xBF\" />", "U+FFFF interdit"},
        // Structure the model cannot work with.
        BrokenCase{"twoRoots", "<ROOT />\n<ROOT NOM=\"autre\" />", "un second élément racine « ROOT » suit le premier (ligne 2, colonne 1)"},
        BrokenCase{"textBeforeRoot", "\xEF\xBB\xBF  m& l\n<ROOT />", "du texte se trouve hors de l'élément racine (ligne 1, colonne 3)"},
        BrokenCase{"textAfterRoot", "<ROOT>\n</ROOT>\n fin", "hors de l'élément racine (ligne 3, colonne 2)"},
        BrokenCase{"lateDeclaration", "<!-- c -->\n<?xml version=\"1.0\" encoding=\"UTF-,\"?>\n<ROOT />",
                   "la déclaration XML n'est pas au début du document (ligne 2, colonne 1)"},
        BrokenCase{"duplicateAttribute", "<ROOT>\n  <EAN NOM=\"a\" FE=\"1\" NOM=\"b\" />\n</ROOT>",
                    "l'attribut « NOM » est donné deux fois dans l'élément « EAN » (ligne 2, colonne 23)"},
        // Positions are those of the file, whatever references come before.
        BrokenCase{"positionAfterReferences", "<ROOT A=\"&#10;&#10;&#10;\">\n<EAN></SAN>\n</ROOT>", "(ligne 2, colonne"},
        BrokenCase{"positionAfterCarriageReturns", "<ROOT>\r<EAN>\r</ROOT>", "(ligne 3, colonne"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DocumentFile, MissingFileIsNamed)
{
    ProtocolDocument document;
    try {
        // A missing file is reported as a DocumentError, the same type as a malformed one, whereas
        // the failed writes above give a platform::FileError.
        document.load(QStringLiteral("/nonexistent/protocole.tvl"));
        FAIL();
    } catch (const DocumentError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Le fichier \"/nonexistent/protocole.tvl\" n'existe pas"));
    }
}

TEST(DocumentFile, EmptyListsLoadAndSaveUnchanged)
{
    // The macro has to expand to a string literal, since it is joined to the file name at compile
    // time.
    QFile prototype(QStringLiteral(TAVILO_RESOURCE_DIR "/Prototype.tvl"));
    ASSERT_TRUE(prototype.open(QIODevice::ReadOnly));
    const QByteArray bytes = prototype.readAll();
    ProtocolDocument document;
    document.loadFromBytes(bytes);
    // A list without items answers 0 and does not throw. Asking for it must not create anything
    // either, as the final comparison with the original bytes shows.
    EXPECT_EQ(document.root().EAN().Count(), 0);
    EXPECT_EQ(document.root().ST().Count(), 0);
    EXPECT_EQ(document.serialize(), bytes);
}
