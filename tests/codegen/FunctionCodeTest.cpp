// A function's code from its description files: switches, keys,
// placeholders, dropped lines, and the cache of one run.

#include "CodeDump.h"
#include "support/TestDocument.h"

#include "codegen/DescriptionFile.h"
#include "codegen/FunctionCode.h"
#include "hardware/ChannelTable.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <thread>

using namespace tavilo;
using namespace tavilo::document;
using testsupport::codeDump;
using testsupport::documentWith;
using testsupport::loadXml;

namespace {

// Analog input "In" (hardware 5), digital output "Out" (bit 20), internal
// "Pur": data indices 1, 2 and 3.
const QByteArray kChannels = R"xml(
  <EAN NOM="In" FE="1000" GAIN="1" NUMERO="5" UNITE="V" AMIN="0" AMAX="1" UMIN="0" UMAX="1" TAILLETAMPON="1" />
  <SNUM NOM="Out" NUMERO="20" TAILLETAMPON="1" />
  <CANINT NOM="Pur" GENRE="PUR" FENUMPAR="1000" TAILLE="1" FORMAT="Flottant" PROPAG="0" VALEUR="0" TAILLETAMPON="1" />
  <ST NOM="T"><DUMMYNODEST /><DUMMYNODEST /><BLOC NOM="b" GENRE="NORMAL"><DUMMYNODEBLOC />
    <FONCTION GENRE="T" TITRE="Titre" FICHIER="" DUREE="0"><ADBASIC /><PASCAL /></FONCTION>
  </BLOC></ST>)xml";

// A test binds one description file and its channels to the only function of the document, expands
// it, and compares the dump of what was written. Errors must leave the document as it was, so
// several tests first plant old code in it.
class FunctionCode : public testsupport::ConfiguredTest
{
protected:
    // Builds the table from the channels before any function is bound. Binding changes only the
    // function's slots, not the channels, so the table remains right for the whole test.
    void SetUp() override
    {
        ConfiguredTest::SetUp();
        protocol = loadXml(documentWith(kChannels));
        table = hardware::BuildChannelTable(protocol->root(), configuration());
    }

    // Items() counts elements of the requested kind only, so the dummy nodes that stand before the
    // block and the function do not shift the indices.
    TXMLFONCTIONType function() const
    {
        return protocol->root().ST().Items(0).BLOC().Items(0).FONCTION().Items(0);
    }
    // Adds to the slots the function already has and does not clear them, so a second call would
    // extend the lists. The order of the names decides their placeholder: the first input fills
    // ENTREE1, the second ENTREE2.
    void bind(const QString &file, const QStringList &inputs, const QStringList &outputs,
              const QStringList &parameters)
    {
        TXMLFONCTIONType f = function();
        f.setFICHIER(file);
        for (const QString &name : inputs)
            f.ENTREE().Add().setNOM(name);
        for (const QString &name : outputs)
            f.SORTIE().Add().setNOM(name);
        for (const QString &name : parameters)
            f.PARAM().Add().setNOM(name);
    }
    // Returns the whole code of the function after the expansion, not only what was added. Without
    // a cache each call goes back to the disk.
    QStringList expand(qint64 number = 32, codegen::DescriptionCache *cache = nullptr)
    {
        codegen::ExpandFunctionCode(function(), number, {directory, configuration().SystemType}, table, cache);
        return codeDump(function());
    }

    // Tests that write their own description files point this at a temporary directory. File names
    // are appended directly, so it must end with a slash.
    QString directory = testsupport::dataDirectory() + QStringLiteral("Inf/");
    std::unique_ptr<ProtocolDocument> protocol;
    hardware::TInfoCanaux table;
};

} // namespace

TEST_F(FunctionCode, SwitchesSelectTheSectionsAndTheirKeyPrefixes)
{
    bind(QStringLiteral("AllSections"), {}, {}, {});
    // A section whose switch is off must not appear at all, not even as a header. The order is
    // that of the section list, with ADBASIC before PASCAL.
    EXPECT_EQ(expand(), (QStringList{"[ADBASIC INCLUDE]", "include 1", "include 2", "[ADBASIC IMPORT]", "import 1",
                                     "[ADBASIC VAR]", "var 1", "[ADBASIC LOWINIT]", "lowinit 1", "[ADBASIC CODE]",
                                     "code 1", "[ADBASIC FINISH]", "finish 1", "finish 2", "[ADBASIC FCTSSP]",
                                     "fctssp 1", "[ADBASIC LIBRARY]", "library 1", "[PASCAL CODE]", "pascal code",
                                     "[PASCAL FCTSSP]", "pascal fctssp"}));
}

TEST_F(FunctionCode, MissingFilesAndFilesWithoutConfigGiveNoCode)
{
    TXMLFONCTIONType f = function();
    // Old lines in both languages, in different sections, show that expanding replaces the former
    // code even when the new code is empty.
    f.ADBASIC().appendLine(CodeSection::CODE, QStringLiteral("old"));
    f.PASCAL().appendLine(CodeSection::VAR, QStringLiteral("old"));
    bind(QStringLiteral("NoConfig"), {}, {}, {});
    EXPECT_TRUE(expand().isEmpty());
    // A missing description file is not an error: the call returns normally and the function
    // simply has no code.
    function().setFICHIER(QStringLiteral("NoSuchFunction"));
    EXPECT_TRUE(expand().isEmpty());
}

TEST_F(FunctionCode, ReadingStopsAtTheFirstMissingKey)
{
    // Lines are looked up by numbered key until one is absent, so a description file has to number
    // its lines without a hole; whatever stands after the hole is not read.
    bind(QStringLiteral("Gap"), {}, {}, {});
    EXPECT_EQ(expand(), (QStringList{"[ADBASIC CODE]", "first", "second"}));
}

TEST_F(FunctionCode, PercentSignsKeepBlanksAndUnresolvedLinesAreDropped)
{
    bind(QStringLiteral("Blanks"), {QStringLiteral("In")}, {QStringLiteral("Pur")}, {QStringLiteral("7")});
    // The first line keeps its three leading blanks. A line with a placeholder that no slot fills
    // is left out whole, so no raw placeholder reaches the generated code.
    EXPECT_EQ(expand(), (QStringList{"[ADBASIC CODE]", "   Pur = In", "50 done: 7", "last In and In again"}));
}

TEST_F(FunctionCode, ParametersWithADecimalCommaGetAPoint)
{
    bind(QStringLiteral("Blanks"), {QStringLiteral("In")}, {QStringLiteral("Pur")}, {QStringLiteral("-0,5")});
    EXPECT_TRUE(expand().contains(QStringLiteral("50 done: -0.5")));
}

TEST_F(FunctionCode, FunctionNumberHasOneFormOnly)
{
    bind(QStringLiteral("Numbers"), {QStringLiteral("In")}, {QStringLiteral("Out")}, {});
    const QStringList dump = expand(32);
    // Only the first section is compared here; the channel numbers in the others have their own
    // test.
    EXPECT_EQ(dump.mid(0, 2), (QStringList{"[ADBASIC VAR]", "DIM State_32 AS LONG"}));
    // Without a number the line that needs it goes too.
    EXPECT_FALSE(expand(0).contains(QStringLiteral("DIM State_0 AS LONG")));
    // Searches the joined dump for the start of the name, so a line left with an unfilled number
    // would be found as well.
    EXPECT_FALSE(expand(0).join(u'\n').contains(QStringLiteral("DIM State_")));
}

TEST_F(FunctionCode, ChannelNumbersAreHardwareNumbersInADbasicAndDataIndicesInPascal)
{
    bind(QStringLiteral("Numbers"), {QStringLiteral("In"), QStringLiteral("temps")}, {QStringLiteral("Out")}, {});
    // The same placeholders give different numbers in each language: In is 5 in ADbasic, its
    // hardware number, and 1 in Pascal, its place in the table; Out is 20 and 2.
    EXPECT_EQ(expand(), (QStringList{"[ADBASIC VAR]", "DIM State_32 AS LONG", "[ADBASIC CODE]", "in 5 out 20",
                                     // A name that is no channel gives 0.
                                     "second input 0", "[PASCAL CODE]", "in 1 out 2", "second input 0"}));
}

TEST_F(FunctionCode, AHardwareNumberOfAnInternalChannelIsAnError)
{
    // Pur exists in the table but has no hardware number. That is treated more strictly than an
    // unknown name such as temps, which gives 0.
    bind(QStringLiteral("Numbers"), {QStringLiteral("Pur")}, {QStringLiteral("Out")}, {});
    // This line must survive the error, so all placeholders have to be resolved before the old
    // code is cleared.
    function().ADBASIC().appendLine(CodeSection::CODE, QStringLiteral("kept"));
    try {
        expand();
        ADD_FAILURE();
    } catch (const Error &error) {
        // The message must name both the channel and the function's title, which is what a user
        // needs to find the faulty binding.
        EXPECT_TRUE(error.message().contains(QStringLiteral("\"Pur\""))) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(QStringLiteral("\"Titre\"")));
    }
    EXPECT_EQ(function().ADBASIC().lines(CodeSection::CODE), QStringList{"kept"}) << "nothing is written";
}

TEST_F(FunctionCode, TenAndMoreSlotsDoNotCollide)
{
    // The names are not channels of the document: a placeholder for a name takes the text as it is
    // and needs no entry in the table.
    QStringList inputs;
    for (int i = 1; i <= 10; ++i)
        inputs << QStringLiteral("a%1").arg(i);
    bind(QStringLiteral("Ten"), inputs, {}, {});
    EXPECT_TRUE(expand().isEmpty()) << "XX_ENTREE11_XX is beyond ten inputs";
    function().ENTREE().Add().setNOM(QStringLiteral("a11"));
    // Slot 1 must not match the beginning of slots 10 and 11; otherwise the later names would come
    // out as a1 followed by leftover digits.
    EXPECT_EQ(expand(), (QStringList{"[ADBASIC CODE]", "a1 a10 a11"}));
}

TEST_F(FunctionCode, InitCanalKeepsOneLinePerOutput)
{
    bind(QStringLiteral("InitCanal"), {}, {QStringLiteral("Pur"), QStringLiteral("Out")}, {});
    // The number of outputs limits the lines in both sections, so the initialisation and the code
    // stay in step: two outputs, two lines in each.
    EXPECT_EQ(expand(), (QStringList{"[ADBASIC LOWINIT]", "init 1", "init 2", "[ADBASIC CODE]", "line 1", "line 2"}));
    function().SORTIE().Clear();
    // With no output at all one line still remains, so the limit does not go below one.
    EXPECT_EQ(expand(), (QStringList{"[ADBASIC LOWINIT]", "init 1", "[ADBASIC CODE]", "line 1"}));
}

TEST_F(FunctionCode, DescriptionFilesAreFoundWhateverTheirCase)
{
    bind(QStringLiteral("mixedcase"), {}, {}, {});
    EXPECT_EQ(expand(), (QStringList{"[ADBASIC CODE]", "found whatever the case"}));
}

TEST_F(FunctionCode, ADirectoryInTheFunctionNameIsRefused)
{
    // The path leads back to a file that exists in the test directory, and a missing file would
    // give empty code without an error. The exception can therefore only come from the directory
    // part.
    bind(QStringLiteral("../Inf/Gap"), {}, {}, {});
    EXPECT_THROW(expand(), Error);
}

namespace {

// Rewrites a description file; its modification time is set explicitly so
// that the test does not depend on the file system's time resolution.
void rewrite(const QString &path, const QByteArray &content, const QDateTime &modified)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.flush(); // a later flush would set the time again
    // The time can be set only while the file is open, so it is done before the destructor closes
    // it.
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

} // namespace

TEST_F(FunctionCode, ARunReadsAFileOnceUnlessItChanges)
{
    QTemporaryDir temporary;
    directory = temporary.path() + QLatin1Char('/');
    const QString path = directory + QStringLiteral("Gap.inf");
    const QDateTime noon(QDate(2024, 3, 1), QTime(12, 0));
    rewrite(path, "[CONFIG]\nCODE=1\n[CODE]\nC1=first\n", noon);
    bind(QStringLiteral("Gap"), {}, {}, {});

    // One cache for the first three expansions, as in a run over many functions; the last
    // expansion is made without it.
    codegen::DescriptionCache cache;
    EXPECT_EQ(expand(32, &cache), (QStringList{"[ADBASIC CODE]", "first"}));
    // Another content under the same time: the run keeps what it read.
    rewrite(path, "[CONFIG]\nCODE=1\n[CODE]\nC1=other\n", noon);
    // The new text is as long as the old one and has the same time, so neither the size nor the
    // date reveals the change.
    EXPECT_EQ(expand(32, &cache), (QStringList{"[ADBASIC CODE]", "first"}));
    // A file edited during the run is read again, once the cache looks at
    // the file system again...
    rewrite(path, "[CONFIG]\nCODE=1\n[CODE]\nC1=edited\n", noon.addSecs(5));
    // Within the interval the cache answers without looking at the disk. Waiting one and a half
    // times as long leaves a margin, after which the newer time is noticed.
    std::this_thread::sleep_for(codegen::DescriptionCache::RecheckInterval * 3 / 2);
    EXPECT_EQ(expand(32, &cache), (QStringList{"[ADBASIC CODE]", "edited"}));
    // ...and without a cache every expansion reads the disk.
    rewrite(path, "[CONFIG]\nCODE=1\n[CODE]\nC1=again\n", noon.addSecs(5));
    EXPECT_EQ(expand(32), (QStringList{"[ADBASIC CODE]", "again"}));
}

TEST_F(FunctionCode, ExpandingMarksTheDocumentModified)
{
    bind(QStringLiteral("Gap"), {}, {}, {});
    // Binding has already changed the document, so the flag is cleared to make sure that the
    // expansion alone sets it again.
    protocol->setModified(false);
    expand();
    EXPECT_TRUE(protocol->isModified());
}

// A description file may hold what a document cannot (a control character):
// the expansion fails naming the function, and writes nothing.
TEST_F(FunctionCode, ALineTheDocumentCannotHoldIsRefusedBeforeAnythingIsWritten)
{
    QTemporaryDir temporary;
    directory = temporary.path() + QLatin1Char('/');
    // The VAR line is valid and comes before the bad CODE line. If sections were written as they
    // were read, VAR would already be in the document when the error occurs.
    rewrite(directory + QStringLiteral("Gap.inf"), "[CONFIG]\nVAR=1\nCODE=1\n[VAR]\nVAR1=DIM a\n[CODE]\nC1=a = \x01\n",
            QDateTime::currentDateTime());
    bind(QStringLiteral("Gap"), {}, {}, {});
    function().ADBASIC().appendLine(CodeSection::CODE, QStringLiteral("ancien"));
    // Taken after the binding and the old line are in place, so any difference at the end would
    // come from the failed expansion.
    const QByteArray before = protocol->serialize();
    try {
        expand();
        ADD_FAILURE() << "expanded";
    } catch (const Error &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("\"Titre\""))) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(QStringLiteral("U+0001"))) << error.message().toStdString();
    }
    EXPECT_EQ(protocol->serialize(), before);
}
