// The organisation subcommands of tavilo-cli, run as a user's script would.

#include "OrganisationFixture.h"
#include "support/CliRunner.h"

#include <QFile>
#include <QFileInfo>

using namespace tavilo::document;

namespace {

// TAVILO_RESOURCE_DIR has to expand to a string literal, since it is joined to the rest of the
// path at compile time.
const QString kExample = QStringLiteral(TAVILO_RESOURCE_DIR "/Exemples/Reaction.tvl");
const QString kPrototype = QStringLiteral(TAVILO_RESOURCE_DIR "/Prototype.tvl");

using tavilo::test::CliRun;

class OrganisationCli : public tavilo::test::CliTest
{
protected:
    CliRun run(const QStringList &arguments) const { return runCli(arguments); }
};

// Loads the file into a document of its own, so the tests compare what reached the disk. A session
// of n trials takes n + 1 lines, its name first, which lets a caller cut one session out by
// position.
QStringList organisationOf(const QString &documentPath)
{
    ProtocolDocument protocol;
    protocol.load(documentPath);
    QStringList lines;
    for (const TXMLSESSIONType session : protocol.root().SESSION()) {
        lines << session.NOM();
        for (const TXMLESSAIType trial : session.ESSAI())
            lines << trial.NOMST() + u';' + trial.MODEDEM() + u';' + trial.ETAT();
    }
    return lines;
}

} // namespace

TEST_F(OrganisationCli, ExportedOrganisationImportsIntoAnotherDocument)
{
    const QString ini = path(QStringLiteral("orga.ini"));
    const QString out = path(QStringLiteral("copie.tvl"));
    ASSERT_EQ(run({"export-org", kExample, ini}).status, 0);
    // Opening the file shows that it can be read as well as that it exists.
    EXPECT_TRUE(QFile(ini).open(QIODevice::ReadOnly));

    const CliRun imported = run({"import-org", kPrototype, ini, out});
    ASSERT_EQ(imported.status, 0) << imported.err.toStdString();
    // Whole lists are compared, so a session left over from the prototype fails the test just as a
    // lost one would.
    EXPECT_EQ(organisationOf(out), organisationOf(kExample));

    // The output has a name not used before: the copy written above cannot hide a file created by
    // this failed run.
    const CliRun missing = run({"import-org", kPrototype, path(QStringLiteral("absent.ini")),
                             path(QStringLiteral("rien.tvl"))});
    EXPECT_EQ(missing.status, 1);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("rien.tvl"))));
}

TEST_F(OrganisationCli, DistributeSavesTheDocumentAndPrintsTheSessionsTrialTypes)
{
    const QString out = path(QStringLiteral("out.tvl"));
    // Session 2 has four trials. In list mode the types are dealt in the order given, in packets
    // of three: three Test, then the one trial left goes to Entrainement.
    const CliRun listed = run({"distribute", kExample, out, "--session", "2", "--types",
                            "Test,Entrainement", "--packets", "3", "--mode", "list"});
    ASSERT_EQ(listed.status, 0) << listed.err.toStdString();
    EXPECT_EQ(listed.out, QStringLiteral("Test\nTest\nTest\nEntrainement\n"));
    // The first session fills entries 0 to 6, its name and six trials, so the second starts at 7
    // with its name and four trials.
    EXPECT_EQ(organisationOf(out).mid(7, 5),
              (QStringList{"SESSION2", "Test;Manuel;NON EFFECTUE", "Test;Automatique;NON EFFECTUE",
                           "Test;Automatique;NON EFFECTUE", "Entrainement;Automatique;NON EFFECTUE"}));

    // Reads the saved document. Entrainement is printed first although Test leads the session, so
    // the lines do not follow the order of the trials.
    const CliRun stats = run({"stats", out, "--session", "2"});
    ASSERT_EQ(stats.status, 0);
    EXPECT_EQ(stats.out, QStringLiteral("Entrainement\t1\nTest\t3\n"));

    // The same seed gives the same distribution; the output obeys the mode.
    const QStringList seeded{"distribute", kExample, out, "--session", "1", "--types",
                             "Test,Entrainement", "--list", "1-6", "--mode", "norandomrepeat",
                             "--seed", "77"};
    // Both runs read the untouched example and write the same output file, so the second does not
    // build on the first.
    const CliRun first = run(seeded);
    const CliRun second = run(seeded);
    ASSERT_EQ(first.status, 0) << first.err.toStdString();
    EXPECT_EQ(first.out, second.out);
    const QStringList types = first.out.split(u'\n', Qt::SkipEmptyParts);
    // Positions 1-6 give six types. Stopping here matters because two empty outputs would also be
    // equal, and the loop below would then check nothing.
    ASSERT_EQ(types.size(), 6);
    for (int i = 1; i < types.size(); ++i)
        EXPECT_NE(types[i], types[i - 1]);
}

TEST_F(OrganisationCli, RefusedDistributionsWriteNothing)
{
    struct Case
    {
        const char *what;
        QStringList options;
        int status;
    };
    // Status 1 is a value that is refused, 2 a contradiction between options. The example has two
    // sessions, hence 3 is out of range; "1-4;1" makes five positions for four trials;
    // norandomrepeat works with --list but counts as unknown with --packets.
    const Case cases[] = {
        {"unknown trial type", {"--session", "1", "--types", "Test,Autre", "--list", "1", "--mode", "list"}, 1},
        {"session out of range", {"--session", "3", "--types", "Test", "--list", "1", "--mode", "list"}, 1},
        {"single type without repeats", {"--session", "1", "--types", "Test", "--list", "1-3", "--mode", "norandomrepeat"}, 1},
        {"position list too long", {"--session", "2", "--types", "Test", "--list", "1-4;1", "--mode", "list"}, 1},
        {"packet size not a number", {"--session", "2", "--types", "Test", "--packets", "x", "--mode", "random"}, 1},
        {"packet size zero", {"--session", "2", "--types", "Test", "--packets", "0", "--mode", "list"}, 1},
        {"packet size negative", {"--session", "2", "--types", "Test", "--packets", "-3", "--mode", "random"}, 1},
        {"unknown mode", {"--session", "2", "--types", "Test", "--packets", "2", "--mode", "norandomrepeat"}, 1},
        {"both list and packets", {"--session", "2", "--types", "Test", "--packets", "2", "--list", "1", "--mode", "list"}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share this path, so a file written by one would fail the following ones too:
        // look at the first trace reported.
        const QString out = path(QStringLiteral("refuse.tvl"));
        const CliRun result = run(QStringList{"distribute", kExample, out} + c.options);
        EXPECT_EQ(result.status, c.status);
        EXPECT_FALSE(result.err.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(out));
    }
}

// A file that holds no organisation changes nothing in the page; a script is
// told, and no document is written.
TEST_F(OrganisationCli, ImportOfAFileWithoutOrganisationFailsAndWritesNothing)
{
    const QString out = path(QStringLiteral("rien.tvl"));
    // Three ways of holding no organisation: nothing at all, numbering that starts at SESSION2,
    // and only unrelated sections.
    for (const QByteArray &content : {QByteArray(), QByteArray("[SESSION2]\nNOM=S\nEssai1=A;Manuel;EFFECTUE\n"),
                                      QByteArray("; pas d'organisation\n[Autre]\nx=1\n")}) {
        const QString ini = writeFile(QStringLiteral("vide.ini"), content);
        const CliRun result = run({"import-org", kExample, ini, out});
        EXPECT_EQ(result.status, 1) << content.toStdString();
        // Status 1 also stands for a missing file, so the text is what identifies this refusal.
        EXPECT_TRUE(result.err.contains(QStringLiteral("aucune organisation"))) << result.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(out));
    }
}
