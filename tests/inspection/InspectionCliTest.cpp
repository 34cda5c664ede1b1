// data-files, fft, export-text, export-adw and example-data run through the
// program itself, on the example experiment and on files written here.

#include "support/CliRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using tavilo::test::CliRun;

namespace {

// The example is copied into "manips": the data of a document are in its
// own folder, as in the program once it is open. The configured RepManips
// points elsewhere, where nothing may be read or written.
class InspectionCli : public tavilo::test::CliTest
{
protected:
    // The folders and the copied document are made anew for each test. If the copy fails, the
    // fatal assertion keeps the test body from running on a missing document.
    void SetUp() override
    {
        // The trailing slash lets the tests append names directly, as in manips +
        // "SUJET1/Force_S1_E1.txt".
        manips = path("manips") + u'/';
        elsewhere = path("ailleurs") + u'/';
        QDir().mkpath(manips);
        QDir().mkpath(elsewhere);
        document = manips + QStringLiteral("Reaction.tvl");
        ASSERT_TRUE(QFile::copy(exampleDocument, document));
    }

    // Checked after each test, so a command that writes its output to the configured folder fails
    // here even when its printed output is right.
    void TearDown() override { EXPECT_TRUE(QDir(elsewhere).isEmpty()) << "written to the configured RepManips"; }

    // The setting is overridden on each run, so that a file found under manips proves the
    // document's own folder was used and not RepManips.
    CliRun run(const QStringList &arguments) const
    {
        return runCli(arguments, {QStringLiteral("Repertoires.RepManips=") + elsewhere});
    }

    QString manips;
    QString elsewhere;
    QString document;
};

QByteArray floats(std::initializer_list<float> values)
{
    return QByteArray(reinterpret_cast<const char *>(std::data(values)), qsizetype(values.size() * sizeof(float)));
}

} // namespace

TEST_F(InspectionCli, ExampleDataThenDataFilesListsThemWithTheirChannel)
{
    // SUJET1 of the example has done the six trials of its first session.
    const CliRun generated = run({"example-data", document, "SUJET1", "--seconds", "1.5"});
    ASSERT_EQ(generated.status, 0) << generated.err.toStdString();
    EXPECT_TRUE(generated.out.startsWith("Force_S1_E1.sau\nForce_filtre_S1_E1.sau\nDetection_S1_E1.sau\n"));

    const CliRun listed = run({"data-files", document, "SUJET1"});
    ASSERT_EQ(listed.status, 0) << listed.err.toStdString();
    // The output ends with a newline; without SkipEmptyParts an empty sixteenth line would be
    // counted.
    const QStringList lines = listed.out.split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 15); // Force and Detection in six trials, Force_filtre in three
    // The columns are file, channel, rate and number of points: 1.5 s at 1000 per second give 1500
    // points.
    EXPECT_TRUE(lines.contains("Force_filtre_S1_E4.sau\tForce_filtre\t1000\t1500"));
    EXPECT_TRUE(lines.contains("Detection_S1_E1.sau\tDetection\t1000\t1500"));

    EXPECT_NE(run({"data-files", document, "Personne"}).status, 0);
}

TEST_F(InspectionCli, DataFilesMarksUnknownChannels)
{
    // An unknown channel is a warning and no failure: the file is still listed with its 3 points,
    // a question mark stands in for the rate, and the message goes to the error output.
    QDir().mkpath(manips + "Test_Test");
    writeFile("manips/Test_Test/Inconnu_S1_E1.sau", floats({1, 2, 3}));
    const CliRun listed = run({"data-files", document, "Test_Test"});
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.out, "Inconnu_S1_E1.sau\tInconnu\t?\t3\n");
    EXPECT_TRUE(listed.err.contains("le canal \"Inconnu\" est inconnu !"));
}

TEST_F(InspectionCli, FftPrintsTheCaptionThenEveryBinInTheWindowsOrder)
{
    // One cosine period at a quarter of the rate. At bin 1 the sum is 1 + 1 = 2, divided by 4
    // points 0.5, and the same at −1; at bins 0 and 2 the two values cancel. The step is 4 / 4 =
    // 1.
    const QString file = writeFile("EAN1_S1_E1.sau", floats({1, 0, -1, 0}));
    const CliRun result = run({"fft", file, "--rate", "4"});
    ASSERT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, "EAN1_S1_E1 - 4 points - df = 1\n"
                          "0\t0\t0\n"
                          "1\t0.5\t0\n"
                          "2\t0\t0\n"
                          "-1\t0.5\t0\n");

    // 1031 floats of four bytes: a prime number of points above the largest factor allowed, 1021.
    // Data that cannot be transformed end with status 1, a missing option with status 2.
    const QString prime = writeFile("p.sau", QByteArray(1031 * 4, '\0'));
    const CliRun refused = run({"fft", prime, "--rate", "4"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.contains("Prime factor trop grand pour la FFT")) << refused.err.toStdString();
    EXPECT_EQ(run({"fft", writeFile("empty.sau", {}), "--rate", "4"}).status, 1);
    EXPECT_EQ(run({"fft", file}).status, 2) << "the rate is required";
}

TEST_F(InspectionCli, ExportTextWritesTheNamedFilesOrAll)
{
    QDir().mkpath(manips + "SUJET1");
    writeFile("manips/SUJET1/Force_S1_E1.sau", floats({1.5f, -2, 1000}));
    writeFile("manips/SUJET1/Force_S1_E2.sau", floats({4}));

    // The time in the second column is the index divided by the channel's rate of 1000: 0, 0.001,
    // 0.002.
    CliRun result = run({"export-text", document, "SUJET1", "Force_S1_E1.sau"});
    ASSERT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, "Force_S1_E1.txt\n");
    EXPECT_EQ(readFile(manips + "SUJET1/Force_S1_E1.txt"), "1.5;0\r\n-2;0.001\r\n1000;0.002\r\n");
    EXPECT_FALSE(QFileInfo::exists(manips + "SUJET1/Force_S1_E2.txt"));

    // Without file names the whole entry is exported, and the text file left by the first run is
    // no obstacle.
    result = run({"export-text", document, "SUJET1"});
    EXPECT_EQ(result.out, "Force_S1_E1.txt\nForce_S1_E2.txt\n");

    // Only the entry's own files.
    EXPECT_EQ(run({"export-text", document, "SUJET1", "../SUJET1/Force_S1_E1.sau"}).status, 1);
}

TEST_F(InspectionCli, ExportAdwRefusesUnfinishedSessionsUnlessForced)
{
    // Data are generated for the session already done, so the later ones stay unfinished and the
    // export has a reason to refuse.
    ASSERT_EQ(run({"example-data", document, "SUJET1", "--seconds", "0.1"}).status, 0);
    const QString target = manips + QStringLiteral("SUJET1/Temps de réactionSUJET1.adw");

    const CliRun refused = run({"export-adw", document, "SUJET1"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "Toutes les sessions de ce Sujet n'ont pas été effectuées !\n");
    EXPECT_FALSE(QFileInfo::exists(target));

    const CliRun forced = run({"export-adw", document, "SUJET1", "--force"});
    ASSERT_EQ(forced.status, 0) << forced.err.toStdString();
    EXPECT_EQ(forced.out, target + u'\n');
    // Three channels sorted without regard to case, first: "Detection|".
    EXPECT_TRUE(readFile(target).startsWith(QByteArray("\x03\x00\x00\x00" "Detection|Force|Force_filtre|", 33)));

    // SUJET2 has no data files here. The force option passes over unfinished sessions, but not
    // over an entry with nothing to export.
    const CliRun empty = run({"export-adw", document, "SUJET2", "--force"});
    EXPECT_EQ(empty.status, 1);
    EXPECT_TRUE(empty.err.contains("Aucun fichier de sauvegarde de données n'est présent !"));
}
