// The description subcommands of tavilo-cli, run as a user's script would.

#include "support/CliRunner.h"
#include "support/TestDocument.h"

#include "description/Addresses.h"
#include "description/TrialTypes.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace tavilo;
using namespace tavilo::document;
using tavilo::test::CliRun;

namespace {

// Commands read one document and write another, so the tests chain them by passing the output of
// one as the input of the next. The copy made in SetUp stays unchanged and can start a second
// chain within the same test.
class DescriptionCli : public tavilo::test::CliTest
{
protected:
    void SetUp() override
    {
        // The example beside its own files, so that the trial-type files
        // land in the test's folder.
        m_doc = writeFile(QStringLiteral("Reaction.tvl"), readFile(exampleDocument));
    }

    CliRun run(const QStringList &arguments) const { return runCli(arguments); }
    const QString &doc() const { return m_doc; }

    // Runs a command that writes OUT and checks it ran; returns OUT.
    QString write(QStringList arguments)
    {
        // The counter goes up at each call, giving out1.tvl, out2.tvl and so on, so a chained
        // command never writes over the file it reads.
        const QString out = path(QStringLiteral("out%1.tvl").arg(++m_outputs));
        arguments << out;
        const CliRun result = run(arguments);
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros only work in functions that
        // return void.
        EXPECT_EQ(result.status, 0) << arguments.join(' ').toStdString() << ": " << result.err.toStdString();
        return out;
    }

    // Reads the file back from disk, so the checks see what the command really saved. The caller
    // owns the document.
    static std::unique_ptr<ProtocolDocument> load(const QString &file)
    {
        auto protocol = std::make_unique<ProtocolDocument>();
        protocol->load(file);
        return protocol;
    }

    QString touch(const QString &relative) const
    {
        // Creates the parent folders first, so that names such as Test_Test/essai1/Force.sau can
        // be used directly.
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        return writeFile(relative, "x");
    }

private:
    QString m_doc;
    int m_outputs = 0;
};

TEST_F(DescriptionCli, TreeListsBlocksAndFunctionsWithTheirAddressesAndNumbers)
{
    const CliRun tree = run({"tree", doc(), "Test"});
    ASSERT_EQ(tree.status, 0) << tree.err.toStdString();
    const QStringList lines = tree.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines[0], "1\tDEBUT\tBLOC - DEBUT");
    EXPECT_EQ(lines[1], "2\tNORMAL\tBLOC - NORMAL");
    // A function line holds address, number, kind, file and title. The number is the address
    // without its separators: 2:1 gives 21, and 2.1:1 in the next test gives 211.
    EXPECT_EQ(lines[2], "  2:1\t21\tT\tGainOffset\tFiltrage");
    EXPECT_TRUE(lines.contains("3\tIF\tSi Detection est = à 1")) << tree.out.toStdString();
    EXPECT_EQ(lines.last(), "5\tFIN\tBLOC - FIN");

    // An unknown trial type is an error, not an empty tree.
    EXPECT_EQ(run({"tree", doc(), "Absente"}).status, 1);
}

TEST_F(DescriptionCli, ATrialTypeIsBuiltBoundAndViewedFromAScript)
{
    QString out = write({"new-trial-type", doc(), "Rapide"});
    // "inside" nests the new block in block 2, which gives it the address 2.1 used from here on.
    out = write({"insert-block", out, "Rapide", "2", "inside"});
    out = write({"define-block", out, "Rapide", "2.1", "FOR", "i", "1", "10"});
    const QString before = out;
    out = path("add.tvl");
    // Not run through write(), which puts OUT last: here options follow it, and the printed text
    // is needed as well.
    const CliRun added = run({"add-function", before, "Rapide", "2.1", "T", out, "--file", "GainOffset",
                              "--title", "Gain"});
    ASSERT_EQ(added.status, 0) << added.err.toStdString();
    // The command prints the address of the new function, so a script can hand it to later
    // commands.
    EXPECT_EQ(added.out, "2.1:1\n");

    // The library of this function gives it one input, one output and two
    // parameters only through its dialog: a script adds them by hand.
    {
        auto protocol = load(out);
        TXMLFONCTIONType function =
            description::functionAt(description::trialTypeNamed(protocol->root(), "Rapide"), "2.1:1");
        // The empty names make one input and one output slot for the bind commands to fill.
        function.ENTREE().Add().setNOM({});
        function.SORTIE().Add().setNOM({});
        // The order matters: the first parameter becomes the factor and the second the added term,
        // as the code checked below shows.
        function.PARAM().Add().setNOM("3");
        function.PARAM().Add().setNOM("1");
        // Saved over the same file, which the next command then reads.
        protocol->saveAs(out);
    }
    // The slot number counts from one within its direction, so "in 1" and "out 1" are different
    // slots.
    out = write({"bind", out, "Rapide", "2.1:1", "in", "1", "Force"});
    out = write({"bind", out, "Rapide", "2.1:1", "out", "1", "Force_filtre"});
    {
        auto protocol = load(out);
        const TXMLFONCTIONType function =
            description::functionAt(description::trialTypeNamed(protocol->root(), "Rapide"), "2.1:1");
        // The parameters were added without touching the code, so it is binding that writes this
        // line from the channels and parameters.
        EXPECT_EQ(function.PASCAL().lines(CodeSection::CODE), QStringList({"Force_filtre := Force * (3) + (1);"}));
    }

    const CliRun tree = run({"tree", out, "Rapide"});
    // Compared as a whole, so an extra line would fail too. Each level adds two spaces, which puts
    // the function in block 2.1 at four.
    EXPECT_EQ(tree.out, "1\tDEBUT\tBLOC - DEBUT\n2\tNORMAL\tBLOC - NORMAL\n  2.1\tFOR\tPour i allant de 1 à 10\n"
                        "    2.1:1\t211\tT\tGainOffset\tGain\n3\tFIN\tBLOC - FIN\n");

    const CliRun view = run({"global-view", out, "Rapide"});
    ASSERT_EQ(view.status, 0) << view.err.toStdString();
    // The command prints the path of the page it wrote, named after the trial type and placed
    // beside the document.
    EXPECT_EQ(view.out.trimmed(), path("Rapide.html"));
    EXPECT_TRUE(readFile(path("Rapide.html")).contains("Gain</div>"));
}

TEST_F(DescriptionCli, RenamingAndDeletingTrialTypesTakeTheirFilesBesideTheDocument)
{
    touch("BinSources/Test.BAS");
    touch("Test_Test/essai1/Force.sau");
    QString out = write({"rename-trial-type", doc(), "Test", "Final"});
    // The two kinds of file are treated differently: the one in BinSources is gone from its old
    // name, while the data folder moves to the new name with its content.
    EXPECT_FALSE(QFileInfo::exists(path("BinSources/Test.BAS")));
    EXPECT_TRUE(QFileInfo::exists(path("Test_Final/essai1/Force.sau")));
    auto renamed = load(out);
    // Items() counts from zero, so this is the third trial of the first session. It must follow
    // the new name or it would point to a type that no longer exists.
    EXPECT_EQ(renamed->root().SESSION().Items(0).ESSAI().Items(2).NOMST(), "Final");

    out = write({"delete-trial-type", out, "Final"});
    EXPECT_FALSE(QFileInfo::exists(path("Test_Final")));
    auto deleted = load(out);
    EXPECT_EQ(deleted->root().ST().Count(), 1);
    // The trial itself stays in its session, with "?" in place of the deleted type.
    EXPECT_EQ(deleted->root().SESSION().Items(0).ESSAI().Items(2).NOMST(), "?");

    // Starts again from the untouched copy, where Test still exists. The first name is the type
    // replaced and the second the one its content comes from.
    out = write({"replace-trial-type", doc(), "Entrainement", "Test"});
    auto replaced = load(out);
    EXPECT_EQ(replaced->root().ST().Items(1).NOM(), "Entrainement");
    EXPECT_EQ(replaced->root().ST().Items(1).BLOC().Count(), 5); // the blocks of Test
}

TEST_F(DescriptionCli, BlocksAndFunctionsAreMovedPastedAndDeleted)
{
    QString out = write({"paste-block", doc(), "Test", "3", "4"}); // the IF block into the NORMAL one
    const CliRun tree = run({"tree", out, "Test"});
    // Block 4 was plain, so it takes the kind and name of the pasted IF block, whose functions
    // follow right below it.
    EXPECT_TRUE(tree.out.contains("4\tIF\tSi Detection est = à 1\n  4:1\t")) << tree.out.toStdString();

    // "copy" leaves the function in block 3, while "move" on the next line takes it out of block
    // 4.
    out = write({"move-function", out, "Test", "3:1", "2", "copy"});
    out = write({"move-function", out, "Test", "4:3", "2", "move"});
    out = write({"delete-function", out, "Test", "2:1"});
    // The new block takes address 4 and the IF block moves to 5, so the deletion that follows
    // removes the new block and not the IF one.
    out = write({"insert-block", out, "Test", "4", "before"});
    out = write({"delete-block", out, "Test", "4"});
    const CliRun after = run({"tree", out, "Test"});
    const QStringList lines = after.out.split('\n', Qt::SkipEmptyParts);
    // Block 2 had two functions: one copied in, one moved in and one deleted leave three.
    EXPECT_EQ(lines.filter(QRegularExpression("^  2:")).size(), 3) << after.out.toStdString();
    // Only top-level blocks match, since nested lines and functions start with spaces. One block
    // inserted and one deleted keep the count at five.
    EXPECT_EQ(lines.filter(QRegularExpression("^\\d\t")).size(), 5);
}

TEST_F(DescriptionCli, RefusedCommandsExitWithOneAndWriteNothing)
{
    // Compared byte for byte at the end, to show that no refusal touched the input document.
    const QByteArray original = readFile(doc());
    touch("Test_Test/a.sau");
    // The rows leave out the output file, which the loop adds. Those without a note ask for
    // something that does not exist or is not accepted, such as block 9, function 2:9, the
    // operator "=>" or the channel Inconnue.
    const QStringList refused[] = {
        {"new-trial-type", doc(), "Test"},                    // a name already taken
        {"rename-trial-type", doc(), "Test", "a/b"},          // not a file name
        {"rename-trial-type", doc(), "Test", ""},
        {"delete-block", doc(), "Test", "1"},                 // the begin block
        {"insert-block", doc(), "Test", "5", "after"},        // after the end block
        {"define-block", doc(), "Test", "2", "IF", "a", "=>", "1"},
        {"define-block", doc(), "Test", "9", "NORMAL"},
        {"add-function", doc(), "Test", "2", "X"},
        {"bind", doc(), "Test", "2:1", "in", "1", "Inconnue"},
        {"bind", doc(), "Test", "2:1", "in", "2", "Force"},
        {"move-function", doc(), "Test", "2:9", "3", "move"},
        {"delete-function", doc(), "Test", "8:1"},
    };
    // Taken by value, because the output name is appended to each row.
    for (QStringList arguments : refused) {
        const QString out = path("refus.tvl");
        arguments << out;
        const CliRun result = run(arguments);
        EXPECT_EQ(result.status, 1) << arguments.join(' ').toStdString();
        EXPECT_FALSE(result.err.isEmpty());
        // The name is the same for each row, so a file written by one refused command would also
        // show up in the rows after it.
        EXPECT_FALSE(QFileInfo::exists(out)) << arguments.join(' ').toStdString();
    }
    EXPECT_EQ(readFile(doc()), original);
    EXPECT_TRUE(QFileInfo::exists(path("Test_Test/a.sau")));

    // An output that cannot be written stops a rename before its files move.
    const CliRun blocked = run({"rename-trial-type", doc(), "Test", "Autre", path("absent/out.tvl")});
    EXPECT_EQ(blocked.status, 1);
    EXPECT_TRUE(QFileInfo::exists(path("Test_Test/a.sau")));
}

TEST_F(DescriptionCli, TheExchangeOfAFunctionAndItsRewriteApplied)
{
    // What the GainOffset library would receive: the function, then every
    // channel of the example with its kind.
    const QString exchange = path("Echange.xml");
    // Called through run() because the last argument is an exchange file, not a document. ASSERT,
    // since the rest of the test reads that file.
    ASSERT_EQ(run({"exchange", doc(), "Entrainement", "2:1", exchange}).status, 0);
    QByteArray text = readFile(exchange);
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ROOT>\n\t<FONCTION GENRE=\"T\" "
                                "TITRE=\"Filtrage\" FICHIER=\"GainOffset\""));
    // The text runs on to the closing ROOT tag, which fixes the order of the channels and shows
    // that none follows Detection. Only the internal channels carry a GENRE.
    EXPECT_TRUE(text.contains("\t<CANAL NOM=\"Force\" SORTE=\"EAN\" FORMAT=\"Flottant\" />\n"
                              "\t<CANAL NOM=\"Position\" SORTE=\"EAN\" FORMAT=\"Flottant\" />\n"
                              "\t<CANAL NOM=\"Consigne\" SORTE=\"SAN\" FORMAT=\"Flottant\" />\n"
                              "\t<CANAL NOM=\"Bouton\" SORTE=\"ENUM\" FORMAT=\"Entier\" />\n"
                              "\t<CANAL NOM=\"Led\" SORTE=\"SNUM\" FORMAT=\"Entier\" />\n"
                              "\t<CANAL NOM=\"Seuil\" SORTE=\"CANINT\" FORMAT=\"Flottant\" GENRE=\"PARAMETRE\" />\n"
                              "\t<CANAL NOM=\"Force_filtre\" SORTE=\"CANINT\" FORMAT=\"Flottant\" GENRE=\"PUR\" />\n"
                              "\t<CANAL NOM=\"Detection\" SORTE=\"CANINT\" FORMAT=\"Entier\" GENRE=\"PUR\" />\n</ROOT>"))
        << text.toStdString();

    // The library's answer: another output and gain, a duration.
    text.replace("<SORTIE NOM=\"Force_filtre\" />", "<SORTIE NOM=\"Consigne\" />");
    text.replace("<PARAM NOM=\"1\" />", "<PARAM NOM=\"3\" />");
    // The duration comes back with a decimal comma and must be read as 2.5.
    text.replace("DUREE=\"0\"", "DUREE=\"2,5\"");
    writeFile("Echange.xml", text);
    const QString out = write({"apply-exchange", doc(), "Entrainement", "2:1", exchange});
    const auto protocol = load(out);
    const TXMLFONCTIONType function = description::functionAt(protocol->root().ST().Items(0), "2:1");
    EXPECT_EQ(function.SORTIE().Items(0).NOM(), "Consigne");
    EXPECT_EQ(function.DUREE(), 2.5);
    // The code follows the rewrite: Consigne as output, 3 in place of the former factor 1, and the
    // second parameter still 0.
    EXPECT_EQ(function.ADBASIC().CODE().Items(0).TEXT(), "Consigne = Force * (3) + (0)");

    // A Transfert is not offered what its trial type already sends.
    ASSERT_EQ(run({"exchange", doc(), "Entrainement", "2:4", exchange}).status, 0);
    text = readFile(exchange);
    EXPECT_FALSE(text.contains("<CANAL NOM=\"Force\""));
    EXPECT_FALSE(text.contains("<CANAL NOM=\"Detection\""));
    // Position is still offered, so the list is filtered and not simply empty.
    EXPECT_TRUE(text.contains("<CANAL NOM=\"Position\" SORTE=\"EAN\" FORMAT=\"Flottant\" />"));

    // A rewrite that is not usable changes nothing and writes nothing.
    writeFile("Echange.xml", "<ROOT><FONCTION DUREE=\"x\" FICHIER=\"GainOffset\" GENRE=\"T\" /></ROOT>");
    // The duration "x" is not a number, which is enough to refuse the whole rewrite.
    const CliRun refused = run({"apply-exchange", doc(), "Entrainement", "2:1", exchange, path("refus.tvl")});
    EXPECT_EQ(refused.status, 1);
    // The message must name the exchange file, so the user knows which one to look at.
    EXPECT_TRUE(refused.err.contains(exchange)) << refused.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path("refus.tvl")));
}

TEST_F(DescriptionCli, LibrariesListsTheActionsThenTheTraitements)
{
    // The suffix depends on the platform, so the names are built from it and not written out.
    const QString suffix = platform::sharedLibrarySuffix();
    QDir().mkpath(path("A"));
    QDir().mkpath(path("T/Dossier" + suffix)); // a folder is not a library
    for (const QString &file : {"A/Duree" + suffix, "A/AnIn" + suffix, QStringLiteral("A/notes.txt"), "T/Seuil" + suffix})
        writeFile(file, "x");
    // Calls runCli() directly, as the second list overrides configuration values for this run: the
    // folders of actions and of traitements.
    const CliRun listed = runCli({"libraries"}, {"Repertoires.RepActions=" + path("A/"), "Repertoires.RepTraitements=" + path("T/")});
    EXPECT_EQ(listed.status, 0);
    // AnIn comes before Duree although it was created after it, so the names are sorted within
    // each folder. The suffix is removed, and notes.txt and the folder do not appear.
    EXPECT_EQ(listed.out, "A\tAnIn\nA\tDuree\nT\tSeuil\n");
}

} // namespace
