// tavilo-cli simulation-source and simulate, run as a user's script runs
// them, on the example experiment and on the test documents.

#include "support/CliRunner.h"

#include <QDataStream>
#include <QDir>
#include <QRegularExpression>
#include <QtEndian>

#include <cmath>

using namespace tavilo::test;

namespace {

// Drives the command line through runCli and judges it by its exit status, its two output streams
// and the files it leaves. Input documents are the example, the test documents, or copies altered
// by replacing bytes and written to the test's own directory; stimulus and generator files are
// built there in binary. Successful runs are checked for status 0 first, with the error text as
// the failure message, before any result is read. Failing runs must give status 1 and a
// recognisable message.
const QString kData = QStringLiteral(TAVILO_TEST_DATA_DIR "/simulation/");
// A setting in key=value form, passed as the second argument of runCli so that the test documents
// find their function files. Runs on the example document go without it.
const QString kTestFunctions = QStringLiteral("Repertoires.RepFichiersInf=" TAVILO_TEST_DATA_DIR "/simulation/Inf/");

// Decodes the 4-byte little-endian values of a .sau file. Bytes left after the last whole value
// are ignored, so a size check on the result does not reveal them.
QList<float> floats(const QByteArray &bytes)
{
    QList<float> values;
    for (qsizetype i = 0; i + 4 <= bytes.size(); i += 4)
        values << qFromLittleEndian<float>(bytes.constData() + i);
    return values;
}

class SimulationCli : public CliTest
{
};

TEST_F(SimulationCli, ExampleTrialTypeRunsToItsEnd)
{
    // The value is typed with a decimal comma, yet the results below print it with a point.
    const CliRun run = runCli({QStringLiteral("simulate"), exampleDocument, QStringLiteral("Entrainement"),
                               QStringLiteral("--set"), QStringLiteral("Force=3,5"), QStringLiteral("--set"),
                               QStringLiteral("Seuil=1"), QStringLiteral("--sau"), path(QStringLiteral("sau"))});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // "Fin après 2 s" asks for FINISH in the EVENT of Index 2001. Consigne
    // plays the example's stimulus, a 1 Hz sine of amplitude 5, back to
    // about 0 after 2 s.
    QStringList lines = run.out.split(QLatin1Char('\n'));
    // Nine printed lines, plus the empty string that split() leaves after the last line feed.
    ASSERT_EQ(lines.size(), 10);
    ASSERT_TRUE(lines[4].startsWith(QLatin1String("Consigne=")));
    // takeAt removes the Consigne line, so that the others can be compared exactly. The sine ends
    // near zero rather than on it, hence the tolerance; mid(9) skips the 9 characters of
    // "Consigne=".
    EXPECT_LT(std::abs(lines.takeAt(4).mid(9).toDouble()), 1e-9);
    EXPECT_EQ(lines.join(QLatin1Char('\n')),
              QStringLiteral("state=STOPPED\nindex=2001\nForce=3.5\nPosition=0\nBouton=0\n"
                             "Led=0\nForce_filtre=3.5\nDetection=1\n"));
    // Force, Position and Bouton are printed above but get no file. entryList sorts by name by
    // default, which the expected order relies on.
    EXPECT_EQ(QDir(path(QStringLiteral("sau"))).entryList(QDir::Files),
              (QStringList{QStringLiteral("Consigne.sau"), QStringLiteral("Detection.sau"),
                           QStringLiteral("Force_filtre.sau"), QStringLiteral("Led.sau")}));
    const QList<float> filtered = floats(readFile(path(QStringLiteral("sau/Force_filtre.sau"))));
    // One value for each step, from Index 1 to Index 2001.
    ASSERT_EQ(filtered.size(), 2001);
    EXPECT_EQ(filtered.front(), 3.5f);
    EXPECT_EQ(filtered.back(), 3.5f);
    // Force stays at 3.5, above the threshold of 1, so the detection is on from the first step to
    // the last.
    EXPECT_EQ(floats(readFile(path(QStringLiteral("sau/Detection.sau")))).count(1.0f), 2001);
    const QList<float> consigne = floats(readFile(path(QStringLiteral("sau/Consigne.sau"))));
    ASSERT_EQ(consigne.size(), 2001);
    // With one sample per millisecond, a 1 Hz sine peaks at sample 250 and reaches its trough at
    // sample 750.
    EXPECT_NEAR(consigne[250], 5.0f, 1e-5);
    EXPECT_NEAR(consigne[750], -5.0f, 1e-5);
}

// A stimulus file beside the document, named relatively, played into an
// analog output, a digital output and a computed channel, one sample per
// period of the channel.
TEST_F(SimulationCli, StimuliArePlayedFromTheirFile)
{
    QByteArray stimuli;
    QDataStream out(&stimuli, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // The last header field is the number of signals and must match the three entries written by
    // the loop.
    out << qint32(1000) << 4.0 << qint32(3);
    for (const auto &[name, divider] : {std::pair{"Consigne", 1}, {"Led", 1}, {"Cible", 2}}) {
        // Raw bytes, because the stream's own string operators would add a length. The name ends
        // with CR LF instead, and the divider follows it.
        out.writeRawData(name, int(qstrlen(name)));
        out.writeRawData("\r\n", 2);
        out << qint32(divider);
    }
    // The signals follow one another in the order of their entries: five samples for Consigne,
    // five for Led (0, 1, 0.4, 1.7, 1) and three for Cible.
    for (double v : {1.0, 2.0, 3.0, 4.0, 5.0, 0.0, 1.0, 0.4, 1.7, 1.0, 10.0, 20.0, 30.0})
        out << v;
    writeFile(QStringLiteral("bip.dat"), stimuli);

    QByteArray document = readFile(kData + QStringLiteral("golden/stimulus.tvl"));
    // replace() leaves the document unchanged when the text is not found, so these patterns must
    // follow the wording of stimulus.tvl exactly.
    document.replace("FICHIER=\"/tmp/stimulus-absent.dat\"", "FICHIER=\"bip.dat\"");
    // The trial ends in the EVENT of Index 6.
    document.replace("<FONCTION GENRE=\"S\" TITRE=\"Stimulus\"",
                     "<FONCTION GENRE=\"A\" TITRE=\"Fin\" FICHIER=\"Arret\" DUREE=\"0\"><PARAM NOM=\"6\" />"
                     "<ADBASIC /><PASCAL /></FONCTION><FONCTION GENRE=\"S\" TITRE=\"Stimulus\"");
    document.replace("FICHIER=\"/tmp/autre.dat\"", "FICHIER=\"bip.dat\"");
    const QString documentPath = writeFile(QStringLiteral("stimuli.tvl"), document);
    const CliRun run = runCli({QStringLiteral("simulate"), documentPath, QStringLiteral("Stimuli"),
                               QStringLiteral("--sau"), path(QStringLiteral("sau"))},
                              {kTestFunctions});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("state=STOPPED\nindex=6\n"))) << run.out.toStdString();
    // After its last sample a signal keeps its last value.
    EXPECT_EQ(floats(readFile(path(QStringLiteral("sau/Consigne.sau")))), (QList<float>{1, 2, 3, 4, 5, 5}));
    // A digital output applies a threshold at 1: 0.4 plays as 0 and 1.7 as 1. The sixth value
    // repeats the last sample.
    EXPECT_EQ(floats(readFile(path(QStringLiteral("sau/Led.sau")))), (QList<float>{0, 1, 0, 1, 1, 1}));
    // The divider of 2 does not make each sample last two steps here: 10, 20 and 30 take one step
    // each, then 30 is held.
    EXPECT_EQ(floats(readFile(path(QStringLiteral("sau/Cible.sau")))), (QList<float>{10, 20, 30, 30, 30, 30}));
}

TEST_F(SimulationCli, StepLimit)
{
    const CliRun run = runCli({QStringLiteral("simulate"), exampleDocument, QStringLiteral("Test"),
                               QStringLiteral("--steps"), QStringLiteral("10")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // Reaching the step limit is a normal end with status 0, but the state stays EVENT instead of
    // STOPPED.
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("state=EVENT\nindex=10\n"))) << run.out.toStdString();
}

TEST_F(SimulationCli, SegmentErrorExitsWithThePagesMessage)
{
    const CliRun run = runCli({QStringLiteral("simulate"), kData + QStringLiteral("pannes.tvl"), QStringLiteral("Pannes"),
                               QStringLiteral("--set"), QStringLiteral("Mode=1"), QStringLiteral("--set"),
                               QStringLiteral("Duree=100")},
                              {kTestFunctions});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, QStringLiteral("Erreur dans le segment EVENT : Division par zéro\n"));
    // A run that fails prints no partial results, so a script never reads values from it.
    EXPECT_TRUE(run.out.isEmpty());
}

TEST_F(SimulationCli, OnlyInputsCanBeSet)
{
    // An unknown name and a computed channel are refused with the same message.
    for (const char *setting : {"Inconnu=1", "Force_filtre=2"}) {
        const CliRun run = runCli({QStringLiteral("simulate"), exampleDocument, QStringLiteral("Test"),
                                   QStringLiteral("--set"), QString::fromLatin1(setting)});
        EXPECT_EQ(run.status, 1) << setting;
        EXPECT_TRUE(run.err.contains(QStringLiteral("n'est pas une entrée"))) << run.err.toStdString();
    }
}

TEST_F(SimulationCli, CompilationErrorsAreShownMarked)
{
    QByteArray document = readFile(kData + QStringLiteral("pannes.tvl"));
    // Swaps one function file for another that does not compile, so the document still loads and
    // the failure comes from the compiler.
    document.replace("FICHIER=\"Copie\"", "FICHIER=\"Casse\"");
    const QString broken = writeFile(QStringLiteral("casse.tvl"), document);
    const CliRun run = runCli({QStringLiteral("simulate"), broken, QStringLiteral("Pannes")}, {kTestFunctions});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("*** "))) << run.err.toStdString();
    // The verdict closes the output, after the report lines.
    EXPECT_TRUE(run.err.endsWith(QStringLiteral("Compilation KO\n"))) << run.err.toStdString();
}

// The channel menu of the description page offers every channel: a real
// result bound to an integer channel reaches the compiler, whose message
// is followed by the block and the function the line came from.
TEST_F(SimulationCli, ACompilerMessageNamesTheBlockAndFunctionOfItsLine)
{
    QByteArray document = readFile(exampleDocument);
    document.replace("<SORTIE NOM=\"Force_filtre\" />", "<SORTIE NOM=\"Detection\" />");
    const QString bound = writeFile(QStringLiteral("entier.tvl"), document);
    const CliRun run = runCli({QStringLiteral("simulate"), bound, QStringLiteral("Entrainement")});
    EXPECT_EQ(run.status, 1);
    // Line and column numbers are left open, since they move with the generated source. Each
    // [^\n]* keeps its part of the match within one line, so the origin must come directly after
    // the marked message, indented by six spaces. The (?:^|\n) start is needed because ^ alone
    // matches only the beginning of the whole text.
    static const QRegularExpression origin(QStringLiteral(
        "(?:^|\n)\\*\\*\\* [^\n]*ST1\\.PAS\\(\\d+,\\d+\\) Error: [^\n]*\n      La ligne \\d+ de ST1\\.PAS vient du bloc 2 "
        "\"BLOC - NORMAL\", fonction 1 \"Filtrage\" \\(GainOffset\\)\\.\n"));
    EXPECT_TRUE(origin.match(run.err).hasMatch()) << run.err.toStdString();
    EXPECT_TRUE(run.err.endsWith(QStringLiteral("Compilation KO\n"))) << run.err.toStdString();
}

TEST_F(SimulationCli, SourceIsTheGoldenOne)
{
    // The root directory is given as a fixed setting, so that the machine's own configuration
    // cannot change the generated text.
    const CliRun run = runCli({QStringLiteral("simulation-source"), kData + QStringLiteral("golden/every-kind.tvl"),
                               QStringLiteral("Tout"), path(QStringLiteral("ST1.pas"))},
                              {kTestFunctions, QStringLiteral("Repertoires.RepRacine=/RACINE/")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // Compares bytes, so line ends and encoding must match as well as the text.
    EXPECT_EQ(readFile(path(QStringLiteral("ST1.pas"))), readFile(kData + QStringLiteral("golden/every-kind.PAS")));
}

TEST_F(SimulationCli, UnknownTrialType)
{
    const CliRun run = runCli({QStringLiteral("simulation-source"), exampleDocument, QStringLiteral("Absente"),
                               path(QStringLiteral("ST1.pas"))});
    EXPECT_EQ(run.status, 1);
    // The message quotes the trial type that was asked for.
    EXPECT_TRUE(run.err.contains(QStringLiteral("\"Absente\""))) << run.err.toStdString();
}

// A generator plays a ramp from 0 to 2 into Force: the filtered copy follows
// it sample for sample and the detection turns on past the threshold.
TEST_F(SimulationCli, AGeneratedInputDrivesTheRun)
{
    QByteArray ramp;
    QDataStream out(&ramp, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // 2001 samples, one for each step up to Index 2001, where this trial type ends.
    for (int k = 0; k <= 2000; ++k)
        out << k / 1000.0;
    writeFile(QStringLiteral("rampe.sim"), ramp);

    const CliRun run = runCli({QStringLiteral("simulate"), exampleDocument, QStringLiteral("Entrainement"),
                               QStringLiteral("--generator"), QStringLiteral("Force=") + path(QStringLiteral("rampe.sim")),
                               QStringLiteral("--set"), QStringLiteral("Seuil=1"), QStringLiteral("--sau"),
                               path(QStringLiteral("sau"))});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // The last sample is 2000 / 1000 = 2. The line feeds on both sides make this the whole line,
    // so neither Force_filtre=2 nor Force=2.5 would pass.
    EXPECT_TRUE(run.out.contains(QStringLiteral("\nForce=2\n"))) << run.out.toStdString();
    const QList<float> filtered = floats(readFile(path(QStringLiteral("sau/Force_filtre.sau"))));
    ASSERT_EQ(filtered.size(), 2001);
    for (int k = 0; k <= 2000; ++k)
        ASSERT_EQ(filtered[k], float(k / 1000.0)) << k;
    const QList<float> detection = floats(readFile(path(QStringLiteral("sau/Detection.sau"))));
    // Sample 1000 equals the threshold and is not detected; 1.001 at position 1001 is the first
    // above it. From there to 2000 makes 1000 values, so the detection never drops back.
    EXPECT_EQ(detection.indexOf(1.0f), 1001);
    EXPECT_EQ(detection.count(1.0f), 1000);

    // Only an input takes a generator; a broken file is refused.
    const CliRun output = runCli({QStringLiteral("simulate"), exampleDocument, QStringLiteral("Entrainement"),
                                  QStringLiteral("--generator"),
                                  QStringLiteral("Force_filtre=") + path(QStringLiteral("rampe.sim"))});
    EXPECT_EQ(output.status, 1);
    EXPECT_TRUE(output.err.contains(QStringLiteral("\"Force_filtre\" n'est pas une entrée"))) << output.err.toStdString();
    // 20 bytes are two samples and a half. The file is refused as a whole instead of playing the
    // two complete samples.
    writeFile(QStringLiteral("coupe.sim"), ramp.left(20));
    const CliRun broken = runCli({QStringLiteral("simulate"), exampleDocument, QStringLiteral("Entrainement"),
                                  QStringLiteral("--generator"), QStringLiteral("Force=") + path(QStringLiteral("coupe.sim"))});
    EXPECT_EQ(broken.status, 1);
    EXPECT_TRUE(broken.err.contains(QStringLiteral("multiple de 8"))) << broken.err.toStdString();
}

TEST_F(SimulationCli, SimDumpPrintsTheCountThenEachSampleExactly)
{
    QByteArray samples;
    QDataStream out(&samples, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // 0.1 has no exact binary form and 1e300 is beyond the range of a float, so a detour through
    // single precision would show in the output.
    out << 1.5 << -0.1 << 1e300;
    const CliRun run = runCli({QStringLiteral("sim-dump"), writeFile(QStringLiteral("trois.sim"), samples)});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // The leading 3 is the number of samples, not a value.
    EXPECT_EQ(run.out, QStringLiteral("3\n1.5\n-0.1\n1e+300\n"));

    // An empty file is an error rather than a count of 0.
    const CliRun empty = runCli({QStringLiteral("sim-dump"), writeFile(QStringLiteral("vide.sim"), {})});
    EXPECT_EQ(empty.status, 1);
    EXPECT_TRUE(empty.err.contains(QStringLiteral("vide"))) << empty.err.toStdString();
}

} // namespace
