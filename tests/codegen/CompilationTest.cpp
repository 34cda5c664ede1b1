// Compilation through the scripts of the sources directory, the sources
// list, and what the executor is started with.

#include "ProgramFixture.h"

#include "codegen/Compilation.h"
#include "codegen/ExecutorLaunch.h"
#include "platform/Scripts.h"
#include "platform/RandomGenerator.h"

#include <QFileInfo>

using namespace tavilo;
using namespace tavilo::testsupport;

namespace {

// Each test compiles, lists or deletes files inside a temporary directory of its own. The
// configuration is the only link between the helpers and the functions under test: tests change
// it, and sources() and the compilation calls then follow the new values.
class Compilation : public ::testing::Test
{
protected:
    // All the working paths lie under m_dir, so the deletions tested below stay inside it. The
    // compiler comes from the build; adBasicProgramPath names a file that is not created, because
    // it is only compared as text in a version 4 command line.
    void SetUp() override
    {
        config = configurationFor(QStringLiteral("ADWINPRO"), 5);
        config.RepManips = m_dir.filePath(QStringLiteral("manips/"));
        config.RepADBasic = m_dir.filePath(QStringLiteral("adbasic/"));
        config.adBasicCompilerPath = QStringLiteral(TAVILO_ADBASIC_COMPILER);
        config.adBasicProgramPath = config.RepADBasic + QStringLiteral("ADbasic");
        // This directory must exist before silentCompiler() writes its script there. The sources
        // directory is left to writeSource(), so a test that writes no source starts without it.
        QDir().mkpath(config.RepADBasic);
    }

    // Worked out at each call, so it follows later changes to the configuration. File names are
    // appended to it directly, which relies on its closing separator.
    QString sources() const { return codegen::sourcesDirectory(config); }

    void writeSource(const QString &name, const QByteArray &text) const
    {
        QDir().mkpath(sources());
        touch(sources() + name, text);
    }

    // Opening for writing alone empties a file that already exists. A failed assertion leaves only
    // this helper, not the calling test, which goes on with its failure recorded.
    static void touch(const QString &path, const QByteArray &text = {})
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // A compiler that does nothing at all.
    void silentCompiler()
    {
        // Such a compiler writes neither an error file nor a process file, so whatever the sources
        // directory holds after the run was decided by the compilation code itself.
        config.adBasicCompilerPath = config.RepADBasic + QStringLiteral("ADbasicCompiler");
        platform::writeScript(config.adBasicCompilerPath, {QStringLiteral("exit 0")});
    }

    // Drops the styles so that whole message lists can be compared as text; the tests check the
    // style of single lines separately.
    static QStringList texts(const codegen::MessageLines &lines)
    {
        QStringList result;
        for (const auto &line : lines)
            result << line.text;
        return result;
    }

    QTemporaryDir m_dir;
    settings::Configuration config;
};

} // namespace

TEST_F(Compilation, CleanSourceIsOkAndLeavesItsProcess)
{
    writeSource(QStringLiteral("T1.BAS"), "EVENT:\r\nFINISH:\r\n");
    const codegen::CompilationResult result = codegen::compileTrialType(QStringLiteral("T1"), config);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(texts(result.messages),
              (QStringList{"Traitement de la séquence type : \"T1\"", "", "   ***   Compilation OK", ""}));
    EXPECT_EQ(result.messages[2].style, codegen::MessageStyle::Success);
    // The extension carries the processor and process numbers of the command line: /P9 and /PN1
    // give T91.
    EXPECT_TRUE(QFileInfo::exists(sources() + QStringLiteral("T1.T91")));
    // The command is the last line of the script that was run, so any preparation in the script
    // has to come before it.
    EXPECT_EQ(platform::readTextFileLines(sources() + platform::scriptFileName(QStringLiteral("Compile"))).last(),
              codegen::compilerCommand(QStringLiteral("T1"), config));
}

TEST_F(Compilation, ErrorsAreShownLineByLineWithTheirFieldsOnSeparateLines)
{
    writeSource(QStringLiteral("T1.BAS"), "EVENT:\r\nx = 1\r\n");
    const codegen::CompilationResult result = codegen::compileTrialType(QStringLiteral("T1"), config);
    EXPECT_FALSE(result.ok);
    // Asserted because the positions below depend on it: the detail lines start at index 4, so two
    // errors fill 4 and 5 and the closing lines start at 6.
    ASSERT_EQ(result.errorLines.size(), 2);
    const QStringList lines = texts(result.messages);
    EXPECT_EQ(lines[2], QStringLiteral("   ***   Une ou des erreurs lors de la compilation avec les messages suivants :"));
    // One error is a single message whose fields, the file, the line and the text, are parted by
    // line breaks. The undeclared x is on the second line of the source, hence the 2.
    EXPECT_EQ(lines[4], QDir::toNativeSeparators(sources()) + QStringLiteral("T1.BAS\n2\n\"x\" n'est pas déclaré"));
    EXPECT_EQ(result.messages[4].style, codegen::MessageStyle::ErrorDetail);
    EXPECT_EQ(lines.mid(6), (QStringList{"", "   ***   Compilation KO", ""}));
}

TEST_F(Compilation, OnlyTheErrorFileOfThisRunDecides)
{
    silentCompiler();
    writeSource(QStringLiteral("T1.BAS"), "anything");
    // Leftovers of an earlier run. The silent compiler removes nothing, so compileTrialType() has
    // to clear both itself; an old error file would otherwise turn this run into a failure, and an
    // old process file would pass for its result.
    touch(sources() + QStringLiteral("T1.ERR"), "an old error\r\n");
    touch(sources() + QStringLiteral("T1.T91"));
    const codegen::CompilationResult result = codegen::compileTrialType(QStringLiteral("T1"), config);
    EXPECT_TRUE(result.ok) << "no .ERR after the run means OK, even without a process file";
    EXPECT_FALSE(QFileInfo::exists(sources() + QStringLiteral("T1.ERR")));
    EXPECT_FALSE(QFileInfo::exists(sources() + QStringLiteral("T1.T91")));
}

TEST_F(Compilation, AMissingSourceIsSaidInRed)
{
    // The compiler can be started here, so the missing source is the only thing to report.
    silentCompiler();
    const codegen::CompilationResult result = codegen::compileTrialType(QStringLiteral("T9"), config);
    EXPECT_FALSE(result.sourceFound);
    EXPECT_EQ(result.messages[2].text,
              QStringLiteral("Le fichier \"%1T9.BAS\" n'existe pas").arg(QDir::toNativeSeparators(sources())));
    EXPECT_EQ(result.messages[2].style, codegen::MessageStyle::Missing);
}

TEST_F(Compilation, AMissingCompilerIsNotTakenForASuccess)
{
    // The source does exist. Since success is judged by the absence of an error file, a compiler
    // that never ran would look like a success if its start were not checked separately.
    config.adBasicCompilerPath = config.RepADBasic + QStringLiteral("absent");
    writeSource(QStringLiteral("T1.BAS"), "EVENT:\r\nFINISH:\r\n");
    const codegen::CompilationResult result = codegen::compileTrialType(QStringLiteral("T1"), config);
    EXPECT_FALSE(result.compilerStarted);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.failure, QStringLiteral("le fichier \"ADBasic\" à exécuter n'existe pas"));
}

TEST_F(Compilation, TheCommandLineFollowsVersionAndSystem)
{
    // Keeps the last three words of the command, the system, processor and process switches. It
    // changes the fixture's configuration, so each call leaves its system and version behind for
    // what follows.
    const auto tail = [&](const char *system, int version) {
        config.SystemType = QLatin1String(system);
        config.adBasicVersion = version;
        return codegen::compilerCommand(QStringLiteral("T"), config).section(u' ', -3);
    };
    // Under version 4 a Gold II gets the same switches as a Pro; its own system switch and P11
    // appear only with version 5.
    EXPECT_EQ(tail("ADWINGOLD II", 4), QStringLiteral("/SP /P9 /PN1"));
    EXPECT_EQ(tail("ADWINPRO", 5), QStringLiteral("/SP /P9 /PN1"));
    EXPECT_EQ(tail("ADWINGOLD", 5), QStringLiteral("/SG /P9 /PN1"));
    EXPECT_EQ(tail("ADWINGOLD II", 5), QStringLiteral("/SGII /P11 /PN1"));
    EXPECT_EQ(tail("ADWINPRO II", 5), QStringLiteral("/SPII /P11 /PN1"));
    EXPECT_EQ(tail("ADWINPRO II Old Cards", 5), QStringLiteral("/SPII /P11 /PN1"));
    // Version 4 starts the ADbasic program itself with /M, not the separate compiler. The system
    // type is still the one from the last call of tail().
    config.adBasicVersion = 4;
    EXPECT_TRUE(codegen::compilerCommand(QStringLiteral("T"), config).startsWith(
        platform::quoteScriptArgument(config.adBasicProgramPath) + QStringLiteral(" /M ")));
}

TEST_F(Compilation, DeletingSourcesTakesTheirProcessesAndEveryErrorFile)
{
    // B and C are not deleted but have error files, which must go all the same. The apostrophe in
    // the last name checks that such a name is deleted like any other.
    for (const char *name : {"A.BAS", "A.T91", "B.BAS", "B.ERR", "C.BAS", "C.ERR", "it's.BAS"})
        writeSource(QLatin1String(name), "x");
    EXPECT_TRUE(codegen::deleteSources({QStringLiteral("A"), QStringLiteral("it's")}, config));
    EXPECT_EQ(QDir(sources()).entryList({QStringLiteral("*.BAS"), QStringLiteral("*.T91"), QStringLiteral("*.ERR")},
                                        QDir::Files, QDir::Name),
              (QStringList{"B.BAS", "C.BAS"}));
}

TEST_F(Compilation, TheSourcesListPairsEachSourceWithItsProcess)
{
    // The process extension is built from the processor letter and the process number: B and 2
    // give TB2, unlike the T91 of the other tests.
    config.SystemType = QStringLiteral("ADWINPRO II");
    config.processorLetter = u'B';
    config.NumProcess = 2;
    for (const char *name : {"ST1.BAS", "ST1.TB2", "ST1.ERR", "adbasic.bas", "ST2.bas"})
        writeSource(QLatin1String(name), "x");
    QStringList captions;
    for (const codegen::SourceEntry &entry : codegen::listSources(config))
        captions << entry.caption;
    // Captions come in pairs, a source and then its process, with a question mark where no process
    // file exists. Neither adbasic.bas nor the error file is listed as a source.
    EXPECT_EQ(captions, (QStringList{"ST1.BAS", "ST1.TB2", "ST2.bas", "?"}));

    codegen::deleteSourceEntry(QStringLiteral("ST1.BAS"), config);
    // Deleting the entry takes its process and error files too. Sorting by name is case sensitive,
    // so the capital S comes before the small a.
    EXPECT_EQ(QDir(sources()).entryList(QDir::Files, QDir::Name), (QStringList{"ST2.bas", "adbasic.bas"}));
}

TEST(ExecutorLaunch, CommandLinesQuoteTheirFilesAndListTheSessions)
{
    settings::Configuration c = configurationFor(QStringLiteral("ADWINPRO"), 4);
    c.RepRacine = QStringLiteral("/opt/ta vi/");
    // A blank in the program's directory and an apostrophe in the document's name: each path must
    // be quoted on its own to remain one argument.
    EXPECT_EQ(codegen::testCommandLine(c, QStringLiteral("/m/it's.tvl"), 1),
              platform::quoteScriptArgument(QStringLiteral("/opt/ta vi/Execute")) + u' '
                  + platform::quoteScriptArgument(QStringLiteral("/m/it's.tvl")) + QStringLiteral(" TEST 1"));
    EXPECT_TRUE(codegen::runCommandLine(c, QStringLiteral("/m/x.tvl"), 0, QStringLiteral("(2-0-1)"))
                    .endsWith(QStringLiteral(" EXEC 0 ") + platform::quoteScriptArgument(QStringLiteral("(2-0-1)"))));
    // Several sessions are joined by hyphens inside parentheses, while a single one is written
    // bare. The parentheses mean something to a shell, hence the quoting expected above.
    EXPECT_EQ(codegen::sessionsArgument({2, 0, 1}), QStringLiteral("(2-0-1)"));
    EXPECT_EQ(codegen::sessionsArgument({3}), QStringLiteral("3"));
    // Items are numbered from 1 and indices from 0. Only the number before the first hyphen
    // counts, as the session's name may hold hyphens itself; an item without a number gives -1.
    EXPECT_EQ(codegen::sessionIndexOfItem(QStringLiteral("3-SESSION-B")), 2);
    EXPECT_EQ(codegen::sessionIndexOfItem(QStringLiteral("SESSION")), -1);
}

TEST(ExecutorLaunch, RandomisingKeepsEveryItemOnce)
{
    // The fixed seed keeps the test repeatable. The order itself is not checked, since a shuffle
    // may return the order it was given; sorting only shows that nothing was lost or doubled.
    platform::RandomGenerator random(7);
    QStringList one{QStringLiteral("1-A")};
    codegen::randomiseItems(one, random);
    EXPECT_EQ(one, QStringList{"1-A"});
    QStringList many{"1-A", "2-B", "3-C", "4-D", "5-E"};
    QStringList shuffled = many;
    codegen::randomiseItems(shuffled, random);
    QStringList sorted = shuffled;
    sorted.sort();
    EXPECT_EQ(sorted, many);
}

TEST(ExecutorLaunch, SubjectSessionsCountEmptyOnesAsDone)
{
    const auto protocol = loadXml(documentWith(R"(<SUJET NOM="P" PARAMSFILEPATH="">
        <SESSION NOM="S1"><ESSAI NOMST="T" MODEDEM="Manuel" ETAT="EFFECTUE" /></SESSION>
        <SESSION NOM="S2" />
        <SESSION NOM="S3"><ESSAI NOMST="T" MODEDEM="Manuel" ETAT="NON EFFECTUE" /></SESSION>
      </SUJET>)"));
    const codegen::SubjectSessions sessions = codegen::subjectSessions(protocol->root().SUJET().Items(0));
    EXPECT_EQ(sessions.availableItems, (QStringList{"1-S1", "2-S2", "3-S3"}));
    EXPECT_EQ(sessions.emptySessions, QStringList{"S2"});
    // The done session and the empty one make two of three: 200 / 3 is 66.67, cut to 66. The empty
    // session is also still listed among the available items, under its own number.
    EXPECT_EQ(sessions.doneGauge, 66);
    EXPECT_EQ(codegen::sessionGauge(protocol->root().SUJET().Items(0).SESSION().Items(1)), 100);
}
