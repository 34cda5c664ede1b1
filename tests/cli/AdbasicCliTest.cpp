// tavilo-cli generate and compile, end to end with the stand-in compiler
// installed beside the programs (the default RepADBasic).

#include "support/CliRunner.h"

#include <QDir>
#include <QFileInfo>

using namespace tavilo;

namespace {

// Runs the generate and compile commands and checks their exit status, printed text and the files
// they leave. The compile tests pass settings() so that results land under the folder that
// sources() then looks in. A trial type that fails turns the status to 1, but the other one's
// result is still there.
class AdbasicCli : public test::CliTest
{
protected:
    QStringList settings() const
    {
        return {QStringLiteral("Repertoires.RepManips=") + path(QStringLiteral("manips/"))};
    }

    QString sources() const { return path(QStringLiteral("manips/BinSources/")); }

    // The example with the first condition of "Test" misspelled.
    QString brokenExample() const
    {
        QByteArray text = readFile(exampleDocument);
        // The ADbasic and Pascal lines of each trial type: the third is the
        // ADbasic line of "Test".
        const QByteArray good = "<CODE TEXT=\"IF (Force_filtre > Seuil) THEN\" />";
        // Two trial types with two lines each give four matches. Another count would mean the
        // example has changed and the third match may no longer be the wanted one.
        EXPECT_EQ(text.count(good), 4);
        qsizetype at = -1;
        // Starting from -1 makes the first search begin at 0. Each later one begins just past the
        // previous match, so three rounds end on the third.
        for (int k = 0; k < 3; ++k)
            at = text.indexOf(good, at + 1);
        text.replace(at, good.size(), "<CODE TEXT=\"IF (Force_filtre > Seuill) THEN\" />");
        return writeFile(QStringLiteral("broken.tvl"), text);
    }
};

} // namespace

TEST_F(AdbasicCli, GenerateWritesTheNamedTrialTypesAndPrintsTheProgress)
{
    const test::CliRun run =
        runCli({QStringLiteral("generate"), exampleDocument, path(QStringLiteral("out")), QStringLiteral("--st"),
                QStringLiteral("Test")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(QDir(path(QStringLiteral("out"))).entryList(QDir::Files), QStringList{"Test.BAS"});
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("Traitement de la séquence type : \"Test\"\n\n   Traitement du bloc : 0\n")));
    EXPECT_TRUE(run.out.contains(QStringLiteral("        Traitement de la fonction : Allumer la led - A - SortieNum\n")));
}

TEST_F(AdbasicCli, GenerateGoesOnPastATrialTypeItCannotWrite)
{
    QByteArray text = readFile(exampleDocument);
    // "Led" becomes an input as well as an output, and the function is switched to AnIn. The name
    // is then found among the inputs, but is not an analog one.
    text.replace("<SORTIE NOM=\"Led\" />", "<SORTIE NOM=\"Led\" /><ENTREE NOM=\"Led\" />");
    text.replace("FICHIER=\"SortieNum\"", "FICHIER=\"AnIn\"");
    const test::CliRun run =
        runCli({QStringLiteral("generate"), writeFile(QStringLiteral("x.tvl"), text), path(QStringLiteral("out"))});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("qui n'est pas une entrée analogique"))) << run.err.toStdString();
    // The refused trial type leaves no file behind, not even a partial one.
    EXPECT_EQ(QDir(path(QStringLiteral("out"))).entryList(QDir::Files), QStringList{"Entrainement.BAS"});
}

TEST_F(AdbasicCli, CompileReportsOkForEveryTrialTypeOfTheExample)
{
    const test::CliRun run = runCli({QStringLiteral("compile"), exampleDocument}, settings());
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("Entrainement OK\nTest OK\n"));
    EXPECT_TRUE(QFileInfo::exists(sources() + QStringLiteral("Test.T91")));
}

TEST_F(AdbasicCli, CompileReportsTheCompilerErrorsOfABrokenTrialType)
{
    const test::CliRun run = runCli({QStringLiteral("compile"), brokenExample()}, settings());
    EXPECT_EQ(run.status, 1);
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    // One line for each trial type, plus one for the single error.
    ASSERT_EQ(lines.size(), 3) << run.out.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Entrainement OK"));
    EXPECT_EQ(lines[1], QStringLiteral("Test KO"));
    // Error lines are separated by tabs: the source path comes first and the message starts at the
    // third field. The field between them is not checked.
    EXPECT_EQ(lines[2].section(u'\t', 0, 0), QDir::toNativeSeparators(sources() + QStringLiteral("Test.BAS")));
    EXPECT_EQ(lines[2].section(u'\t', 2), QStringLiteral("\"Seuill\" n'est pas déclaré"));
}

TEST_F(AdbasicCli, CompileWithAnAdbasic5SystemUsesTheCompilerProgram)
{
    // The extra settings follow the usual ones, so the output folder stays the same. The result is
    // then a .TB1 file instead of .T91.
    const test::CliRun run = runCli({QStringLiteral("compile"), exampleDocument, QStringLiteral("--st"), QStringLiteral("Test")},
                                    settings() + QStringList{QStringLiteral("ADBasic.adBasicVersion=5"),
                                                             QStringLiteral("ADBasic.SystemType=ADWINGOLD II")});
    EXPECT_EQ(run.status, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(sources() + QStringLiteral("Test.TB1")));
}
