// tavilo-cli simulation-source and simulate, run as a user's script runs
// them, on the example experiment and on the test documents.

#include "support/CliRunner.h"

#include <QDir>
#include <QtEndian>

using namespace tavilo::test;

namespace {

const QString kData = QStringLiteral(TAVILO_TEST_DATA_DIR "/simulation/");
const QString kTestFunctions = QStringLiteral("Repertoires.RepFichiersInf=" TAVILO_TEST_DATA_DIR "/simulation/Inf/");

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
    const CliRun run = runCli({QStringLiteral("simulate"), exampleDocument, QStringLiteral("Entrainement"),
                               QStringLiteral("--set"), QStringLiteral("Force=3,5"), QStringLiteral("--set"),
                               QStringLiteral("Seuil=1"), QStringLiteral("--sau"), path(QStringLiteral("sau"))});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // "Fin après 2 s" asks for FINISH in the EVENT of Index 2001.
    EXPECT_EQ(run.out, QStringLiteral("state=STOPPED\nindex=2001\nForce=3.5\nPosition=0\nConsigne=0\nBouton=0\n"
                                      "Led=0\nForce_filtre=3.5\nDetection=1\n"));
    EXPECT_EQ(QDir(path(QStringLiteral("sau"))).entryList(QDir::Files),
              (QStringList{QStringLiteral("Consigne.sau"), QStringLiteral("Detection.sau"),
                           QStringLiteral("Force_filtre.sau"), QStringLiteral("Led.sau")}));
    const QList<float> filtered = floats(readFile(path(QStringLiteral("sau/Force_filtre.sau"))));
    ASSERT_EQ(filtered.size(), 2001);
    EXPECT_EQ(filtered.front(), 3.5f);
    EXPECT_EQ(filtered.back(), 3.5f);
    EXPECT_EQ(floats(readFile(path(QStringLiteral("sau/Detection.sau")))).count(1.0f), 2001);
    EXPECT_EQ(floats(readFile(path(QStringLiteral("sau/Consigne.sau")))).count(0.0f), 2001);
}

TEST_F(SimulationCli, StepLimit)
{
    const CliRun run = runCli({QStringLiteral("simulate"), exampleDocument, QStringLiteral("Test"),
                               QStringLiteral("--steps"), QStringLiteral("10")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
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
    EXPECT_TRUE(run.out.isEmpty());
}

TEST_F(SimulationCli, OnlyInputsCanBeSet)
{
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
    document.replace("FICHIER=\"Copie\"", "FICHIER=\"Casse\"");
    const QString broken = writeFile(QStringLiteral("casse.tvl"), document);
    const CliRun run = runCli({QStringLiteral("simulate"), broken, QStringLiteral("Pannes")}, {kTestFunctions});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("*** "))) << run.err.toStdString();
    EXPECT_TRUE(run.err.endsWith(QStringLiteral("Compilation KO\n"))) << run.err.toStdString();
}

TEST_F(SimulationCli, SourceIsTheGoldenOne)
{
    const CliRun run = runCli({QStringLiteral("simulation-source"), kData + QStringLiteral("golden/every-kind.tvl"),
                               QStringLiteral("Tout"), path(QStringLiteral("ST1.pas"))},
                              {kTestFunctions, QStringLiteral("Repertoires.RepRacine=/RACINE/")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(readFile(path(QStringLiteral("ST1.pas"))), readFile(kData + QStringLiteral("golden/every-kind.PAS")));
}

TEST_F(SimulationCli, UnknownTrialType)
{
    const CliRun run = runCli({QStringLiteral("simulation-source"), exampleDocument, QStringLiteral("Absente"),
                               path(QStringLiteral("ST1.pas"))});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("\"Absente\""))) << run.err.toStdString();
}

} // namespace
