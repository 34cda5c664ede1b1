// The compile step: the script's command line, what makes a compilation
// succeed (the compiler's exit status, the library and a report without a
// marker word), and where a message about a source line came from.

#include "SimulationSupport.h"

#include "platform/TextFile.h"
#include "simulation/SimulationSource.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace tavilo;
using namespace tavilo::simulation;

namespace {

// Judges the compile step without the real compiler. The fixture prepares a root directory and a
// one-line source in a temporary directory; a test then installs a shell script as DCC32 that
// prints, touches the library or exits as the case requires, and compileSimulation runs against
// it. The CompileResult is read through its exit status, its lines and succeeded(). Two tests
// start no process: they hand report lines straight to isMarkedReportLine and locateReportLines.
TEST(CompileReport, MarkerWordsWithTheirCapitals)
{
    const struct
    {
        const char *line;
        bool marked;
    } cases[] = {
        {"ST1.PAS(3,1) Fatal: Syntax error", true},
        {"Impossible de trouver l'unité", true},
        {"Erreur de syntaxe", true},
        {"Fatale", true},
        {"ST1.PAS(3,1) Error: Identifier not found", true},
        {"3 error(s) in lower case only", false},
        {"Compiling ST1.PAS", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isMarkedReportLine(QString::fromUtf8(c.line)), c.marked) << c.line;
}

// A root directory whose DCC32 is a script of the test's own.
class FakeCompiler : public ::testing::Test
{
protected:
    // Leaves the root without a DCC32, which FailsWithoutCompiler relies on; the other tests of
    // the fixture install one before they compile.
    void SetUp() override
    {
        m_root = m_directory.path() + QStringLiteral("/racine/");
        QDir().mkpath(m_root + QStringLiteral("libs"));
        m_files = SimulationFiles::forTrialType(m_directory.path() + QStringLiteral("/manips/"), 1);
        writeSimulationSource({QStringLiteral("Library ST1;")}, m_files);
    }

    void installCompiler(const QString &body)
    {
        const QString path = m_root + QStringLiteral("DCC32");
        // Line feeds alone, because a carriage return after /bin/sh would be taken as part of the
        // interpreter's name.
        platform::writeTextFile(path, {QStringLiteral("#!/bin/sh"), body}, platform::TextEncoding::Utf8,
                                QStringLiteral("\n"));
        // Without the execute bit the system would refuse to run the script.
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    }

    // Single quotes stop the shell from expanding or splitting the path. The path itself must not
    // hold a single quote.
    QString quotedLibrary() const { return QLatin1Char('\'') + m_files.library + QLatin1Char('\''); }

    QTemporaryDir m_directory;
    // Ends with a slash, since names such as DCC32 and libs are appended to it directly.
    QString m_root;
    SimulationFiles m_files;
};

TEST_F(FakeCompiler, SucceedsOnExitStatusLibraryAndAReportWithoutMarkerWords)
{
    // Meets the three conditions at once. The library that touch creates is empty, so its presence
    // counts and not its content.
    installCompiler(QStringLiteral("echo 'Linking ST1'; touch %1; exit 0").arg(quotedLibrary()));
    const CompileResult result = compileSimulation(m_files, m_root);
    EXPECT_TRUE(result.succeeded());
    EXPECT_FALSE(result.hasMarkedLine());
}

TEST_F(FakeCompiler, AMarkedLineFailsWhateverTheExitStatusAndTheLibrary)
{
    // Even a line that merely quotes a marker word.
    installCompiler(QStringLiteral("echo 'Note: Error handling is on'; touch %1; exit 0").arg(quotedLibrary()));
    const CompileResult result = compileSimulation(m_files, m_root);
    // The exit status is 0 and the library exists, so the marked line alone causes the failure.
    EXPECT_FALSE(result.succeeded());
    EXPECT_TRUE(result.hasMarkedLine());
    // One echo gives one line: the closing line feed adds no empty entry. The assertion also
    // guards the access to lines[0].
    ASSERT_EQ(result.lines.size(), 1);
    EXPECT_EQ(result.lines[0].text, QStringLiteral("Note: Error handling is on"));
}

TEST(CompileReport, AMessageAboutASourceLineNamesItsBlockAndFunction)
{
    AnnotatedSource source;
    // The second item spans two lines of the file.
    source.lines = {QStringLiteral("Library ST1;"), QStringLiteral("PROCEDURE INIT;\r\nBEGIN"), QStringLiteral("x := 1;"),
                    QStringLiteral("y := 2;")};
    source.origins = {QString(), QString(), QStringLiteral("bloc 2 \"B\", fonction 1 \"F\" (GainOffset)"), QString()};
    QList<ReportLine> lines = {
        {QStringLiteral("/tmp/x/ST1.PAS(4,8) Error: Incompatible types"), true, {}},
        {QStringLiteral("st1.pas(5) Fatal: There were 1 errors"), true, {}}, // the library's own line
        {QStringLiteral("ST2.PAS(4,8) Error: elsewhere"), true, {}},          // another file
        {QStringLiteral("ST1.PAS(4,8) Note: not marked"), false, {}},
    };
    locateReportLines(lines, source, QStringLiteral("/m/BinSources/ST1.PAS"));
    EXPECT_EQ(lines[0].origin,
              QStringLiteral("La ligne 4 de ST1.PAS vient du bloc 2 \"B\", fonction 1 \"F\" (GainOffset)."));
    EXPECT_EQ(lines[1].origin, QString());
    // The same line number as the first message, so only the file name keeps the origin away.
    EXPECT_EQ(lines[2].origin, QString());
    EXPECT_EQ(lines[3].origin, QString());
    EXPECT_EQ(source.originOfFileLine(1), QString());
    // The four items make five lines; a number past the end gives an empty origin.
    EXPECT_EQ(source.originOfFileLine(6), QString());
}

TEST_F(FakeCompiler, FailsOnExitStatusWithoutMarkerWords)
{
    installCompiler(QStringLiteral("echo 'something went wrong'; touch %1; exit 1").arg(quotedLibrary()));
    const CompileResult result = compileSimulation(m_files, m_root);
    EXPECT_TRUE(result.started);
    EXPECT_EQ(result.exitStatus, 1);
    // The library is there and no line is marked, so callers cannot rely on hasMarkedLine() alone
    // to detect a failure.
    EXPECT_FALSE(result.succeeded());
    EXPECT_FALSE(result.hasMarkedLine());
}

TEST_F(FakeCompiler, FailsWithoutLibrary)
{
    installCompiler(QStringLiteral("echo 'Linking ST1'; exit 0"));
    EXPECT_FALSE(compileSimulation(m_files, m_root).succeeded());
}

TEST_F(FakeCompiler, FailsWithoutCompiler)
{
    const CompileResult result = compileSimulation(m_files, m_root);
    // started does not tell that the compiler ran: it is true here with no DCC32 in the root. Only
    // succeeded() judges the outcome.
    EXPECT_TRUE(result.started);
    EXPECT_FALSE(result.succeeded());
}

TEST_F(FakeCompiler, OldReportAndLibraryGoFirstWhateverTheirCase)
{
    platform::writeFileBytes(m_files.directory + QStringLiteral("ST1.OUT"), "old report");
    platform::writeFileBytes(m_files.library, "old library");
    // This script produces nothing and exits 0, so an old library left in place would pass for a
    // successful compilation.
    installCompiler(QStringLiteral("exit 0"));
    const CompileResult result = compileSimulation(m_files, m_root);
    EXPECT_FALSE(result.succeeded());
    EXPECT_FALSE(QFile::exists(m_files.directory + QStringLiteral("ST1.OUT")));
    EXPECT_FALSE(QFile::exists(m_files.library));
}

// Folder names reach the compiler as they are, whatever the shell would
// make of them.
TEST(CompileScript, PathsReachTheCompilerAsTheyAre)
{
    QTemporaryDir directory;
    // Each special character would end a quotation, expand, run a command or escape the next
    // character if the path were quoted carelessly.
    const QString root = directory.path() + QStringLiteral("/racine \"$HOME\" `id` l'essai \\/");
    QDir().mkpath(root + QStringLiteral("libs"));
    const QString compiler = root + QStringLiteral("DCC32");
    // A for loop without a list walks the script's arguments, and the brackets show where each one
    // begins and ends. A path split at its space would give two lines.
    platform::writeTextFile(compiler,
                            {QStringLiteral("#!/bin/sh"), QStringLiteral("for a; do echo \"[$a]\"; done")},
                            platform::TextEncoding::Utf8, QStringLiteral("\n"));
    QFile::setPermissions(compiler, QFile::permissions(compiler) | QFileDevice::ExeOwner);
    const SimulationFiles files =
        SimulationFiles::forTrialType(directory.path() + QStringLiteral("/manips $PATH/"), 2);
    writeSimulationSource({QStringLiteral("Library ST2;")}, files);

    const CompileResult result = compileSimulation(files, root);
    QStringList arguments;
    for (const ReportLine &line : result.lines)
        arguments << line.text;
    // The whole list is compared, so the order and number of arguments count too. Both directories
    // are passed without their closing slash.
    EXPECT_EQ(arguments, (QStringList{QStringLiteral("[-DSIMUL]"), QStringLiteral("[-B]"),
                                      QStringLiteral("[-U") + root + QStringLiteral("libs]"),
                                      QStringLiteral("[-E") + directory.path() + QStringLiteral("/manips $PATH/BinSources]"),
                                      QLatin1Char('[') + files.source + QLatin1Char(']')}));
}

} // namespace
