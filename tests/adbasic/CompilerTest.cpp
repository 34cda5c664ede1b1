// The stand-in compiler as the compilation step sees it: its command lines,
// the ".ERR" file on errors, the process file otherwise.

#include "adbasic/Compiler.h"
#include "adbasic/ProcessFile.h"
#include "support/TestDocument.h"

#include "platform/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavilo;
using adbasic::Invocation;

namespace {

struct CommandLine
{
    QStringList arguments;
    QString system;
    int processor;
    int processNumber;
    // True when the parser reports no problem. The other fields are compared either way, so a
    // refused line must still give the values that could be read.
    bool valid;
};

class CompilerCommandLine : public ::testing::TestWithParam<CommandLine>
{
};

} // namespace

TEST_P(CompilerCommandLine, IsRead)
{
    const CommandLine &c = GetParam();
    const Invocation invocation = adbasic::parseCommandLine(c.arguments);
    // The path begins with a slash, and even with "/s", like the switches, yet it has to be taken
    // as the source and keep its case, while "/sgii" is read as "SGII".
    EXPECT_EQ(invocation.source, QStringLiteral("/s/T.BAS"));
    EXPECT_EQ(invocation.system, c.system);
    EXPECT_EQ(invocation.processor, c.processor);
    EXPECT_EQ(invocation.processNumber, c.processNumber);
    EXPECT_EQ(invocation.problems.isEmpty(), c.valid) << invocation.problems.join(u'\n').toStdString();
}

// SP and SG stand with processor 9, SPII and SGII with 11, so SPII with /P9 is refused. So are a
// missing /PN, which leaves the number at 0, and the unknown /X. The source alone, without
// switches, is accepted and leaves the system empty and both numbers at 0.
INSTANTIATE_TEST_SUITE_P(
    Switches, CompilerCommandLine,
    ::testing::Values(
        CommandLine{{"/M", "/s/T.BAS", "/SP", "/P9", "/PN1"}, "SP", 9, 1, true},
        CommandLine{{"/M", "/s/T.BAS", "/SG", "/P9", "/PN2"}, "SG", 9, 2, true},
        CommandLine{{"/m", "/s/T.BAS", "/sgii", "/p11", "/pn10"}, "SGII", 11, 10, true},
        CommandLine{{"/M", "/s/T.BAS", "/SPII", "/P11", "/PN3"}, "SPII", 11, 3, true},
        CommandLine{{"/M", "/s/T.BAS", "/SPII", "/P9", "/PN3"}, "SPII", 9, 3, false},
        CommandLine{{"/M", "/s/T.BAS", "/SP", "/P9"}, "SP", 9, 0, false},
        CommandLine{{"/M", "/s/T.BAS", "/SP", "/P9", "/PN1", "/X"}, "SP", 9, 1, false},
        CommandLine{{"/s/T.BAS"}, "", 0, 0, true}));

namespace {

class Compile : public ::testing::Test
{
protected:
    QString source(const QByteArray &text) const
    {
        const QString path = m_dir.filePath(QStringLiteral("ST1.BAS"));
        QFile file(path);
        // EXPECT and not ASSERT: a failed ASSERT returns without a value, which a function
        // returning QString cannot do.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }

    // A system and processor that go together. The tests look for ST1.TB2 and for SPII, 11 and 2
    // in the image, so those change with these switches.
    Invocation invocation(const QString &path) const
    {
        return adbasic::parseCommandLine({QStringLiteral("/M"), path, QStringLiteral("/SPII"), QStringLiteral("/P11"),
                                          QStringLiteral("/PN2")});
    }

    QString file(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(Compile, AnErrorFileListsFileLineAndMessageSeparatedByTabs)
{
    const QString path = source("EVENT:\r\nx = 1\r\nFINISH:\r\n");
    QFile::copy(path, file(QStringLiteral("ST1.TB2"))); // a process left by an earlier run
    EXPECT_EQ(adbasic::compile(invocation(path), {}), 1);

    const QStringList lines = platform::readTextFileLines(file(QStringLiteral("ST1.ERR")));
    ASSERT_EQ(lines.size(), 1);
    // The path is written in the platform's own form, and lines count from 1: the undeclared x is
    // on the second line of the source.
    EXPECT_EQ(lines[0], QDir::toNativeSeparators(path) + QStringLiteral("\t2\t\"x\" n'est pas déclaré"));
}

TEST_F(Compile, SuccessWritesTheProcessFileAndRemovesAStaleErrorFile)
{
    const QString path = source("EVENT:\r\nFINISH:\r\n");
    QFile stale(file(QStringLiteral("ST1.ERR")));
    // Opening for writing is enough to create the file; it stays empty, as only its presence
    // matters.
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();

    EXPECT_EQ(adbasic::compile(invocation(path), {}), 0);
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("ST1.ERR"))));
    // The process holds the program itself: it is read back without its source.
    QFile::remove(path);
    const adbasic::ProcessImage image = adbasic::readProcessFile(file(QStringLiteral("ST1.TB2")));
    EXPECT_EQ(image.source, QDir::toNativeSeparators(path));
    EXPECT_EQ(image.system, QStringLiteral("SPII"));
    EXPECT_EQ(image.processor, 11);
    EXPECT_EQ(image.processNumber, 2);
    ASSERT_EQ(image.program.lines.size(), 2);
    EXPECT_EQ(image.program.lines[1].line, 2);
    EXPECT_EQ(image.program.lines[1].tokens.front().text, QStringLiteral("FINISH"));
}

TEST_F(Compile, AWrongCommandLineOrAMissingSourceIsReportedInTheErrorFile)
{
    // Only the path is built, no source is written yet: compile() has to fail on the absent file
    // and still create ST1.ERR in its folder.
    const QString path = file(QStringLiteral("ST1.BAS"));
    EXPECT_EQ(adbasic::compile(invocation(path), {}), 1);
    EXPECT_TRUE(platform::readTextFileLines(file(QStringLiteral("ST1.ERR"))).join(u'\n').contains(
        QStringLiteral("fichier source introuvable")));

    // With the source now in place, the refusal has to come from the switches: SG does not go with
    // /P11.
    source("EVENT:\r\nFINISH:\r\n");
    const Invocation mismatched = adbasic::parseCommandLine(
        {QStringLiteral("/M"), path, QStringLiteral("/SG"), QStringLiteral("/P11"), QStringLiteral("/PN1")});
    EXPECT_EQ(adbasic::compile(mismatched, {}), 1);
    EXPECT_TRUE(platform::readTextFileLines(file(QStringLiteral("ST1.ERR"))).join(u'\n').contains(
        QStringLiteral("ne va pas avec le processeur")));
}
