// tavilo-cli adwin and compare, run as a user's script runs them on the
// example: the process compiled when needed and run on the simulated
// system, its transferred channels written, its faults reported, and the
// comparison with the simulation naming the function whose two codes differ.

#include "support/CliRunner.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include <cmath>

using namespace tavilo::test;

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

QList<float> floats(const QByteArray &bytes)
{
    QList<float> values;
    for (qsizetype i = 0; i + 4 <= bytes.size(); i += 4)
        values << qFromLittleEndian<float>(bytes.constData() + i);
    return values;
}

class AdwinCli : public CliTest
{
protected:
    void SetUp() override
    {
        m_example = readFile(exampleDocument);
        writeFile(QStringLiteral("Reaction_Consigne.dat"),
                  readFile(QStringLiteral(TAVILO_RESOURCE_DIR "/Exemples/Reaction_Consigne.dat")));
        // A slow sine on Force, from -40 to 40 N.
        QByteArray force;
        QDataStream out(&force, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        for (int k = 0; k < 2001; ++k)
            out << 40.0 * std::sin(k * 0.005);
        writeFile(QStringLiteral("force.sim"), force);
    }

    QStringList settings(const QString &functions = {}) const
    {
        QStringList all{QStringLiteral("Repertoires.RepManips=") + path(QStringLiteral("manips/"))};
        if (!functions.isEmpty())
            all << QStringLiteral("Repertoires.RepFichiersInf=") + functions;
        return all;
    }

    // The example, its "Entrainement" filtering with gain 2 and offset 0.5
    // and its lines rewritten by `edit`.
    QString example(const std::function<void(QByteArray &)> &edit = {}) const
    {
        QByteArray text = m_example;
        text.replace("Force_filtre = Force * (1) + (0)", "Force_filtre = Force * (2) + (0.5)");
        text.replace("Force_filtre := Force * (1) + (0);", "Force_filtre := Force * (2) + (0.5);");
        text.replace("<PARAM NOM=\"1\" />\n        <PARAM NOM=\"0\" />", "<PARAM NOM=\"2\" />\n        <PARAM NOM=\"0.5\" />");
        if (edit)
            edit(text);
        return writeFile(QStringLiteral("Reaction.tvl"), text);
    }

    CliRun adwin(const QString &document, QStringList extra = {}, const QStringList &config = {}) const
    {
        return runCli(QStringList{QStringLiteral("adwin"), document, QStringLiteral("Entrainement")} + extra,
                      config.isEmpty() ? settings() : config);
    }

    QString force() const { return QStringLiteral("Force=") + path(QStringLiteral("force.sim")); }

private:
    QByteArray m_example;
};

// Force_filtre is Force × gain + offset at every transferred sample, and
// Detection follows the threshold; the process ends after its 2 s.
TEST_F(AdwinCli, TheExampleFiltersAndDetectsOnTheSimulatedSystem)
{
    const CliRun run = adwin(example(), {QStringLiteral("--generator"), force(), QStringLiteral("--set"),
                                         QStringLiteral("Seuil=10"), QStringLiteral("--sau"), path(QStringLiteral("sau"))});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("state=STOPPED\nindex=2000\nForce="))) << run.out.toStdString();
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("manips/BinSources/Entrainement.T91"))));
    EXPECT_EQ(QDir(path(QStringLiteral("sau"))).entryList(QDir::Files),
              (QStringList{QStringLiteral("Detection.sau"), QStringLiteral("Force.sau"), QStringLiteral("Force_filtre.sau")}));
    const QList<float> forceValues = floats(readFile(path(QStringLiteral("sau/Force.sau"))));
    const QList<float> filtered = floats(readFile(path(QStringLiteral("sau/Force_filtre.sau"))));
    const QList<float> detection = floats(readFile(path(QStringLiteral("sau/Detection.sau"))));
    ASSERT_EQ(forceValues.size(), 2001);
    ASSERT_EQ(filtered.size(), 2001);
    ASSERT_EQ(detection.size(), 2001);
    int detected = 0;
    for (qsizetype k = 0; k < forceValues.size(); ++k) {
        EXPECT_NEAR(filtered[k], forceValues[k] * 2 + 0.5, 1e-4) << k;
        EXPECT_EQ(detection[k], filtered[k] > 10 ? 1.0f : 0.0f) << k;
        detected += int(detection[k]);
        // The converter's levels: within half a level of the signal.
        EXPECT_NEAR(forceValues[k], 40.0 * std::sin(k * 0.005), 50.0 / 65535 * 1.01) << k;
    }
    EXPECT_GT(detected, 100);
    EXPECT_LT(detected, 1900);

    // Without an input set, the limit of events leaves the process running.
    const CliRun limited = adwin(example(), {QStringLiteral("--events"), QStringLiteral("10")});
    ASSERT_EQ(limited.status, 0) << limited.err.toStdString();
    EXPECT_TRUE(limited.out.startsWith(QStringLiteral("state=EVENT\nindex=10\n"))) << limited.out.toStdString();
}

// The process file is the program: it runs without its source, it is used
// as long as it is newer than the document, and a damaged one is refused.
TEST_F(AdwinCli, TheProcessFileRunsOnItsOwnAndIsRefusedWhenDamaged)
{
    const QString document = example();
    ASSERT_EQ(adwin(document).status, 0);
    const QString process = path(QStringLiteral("manips/BinSources/Entrainement.T91"));
    QFile::remove(path(QStringLiteral("manips/BinSources/Entrainement.BAS")));
    const CliRun again = adwin(document, {QStringLiteral("--events"), QStringLiteral("3")});
    EXPECT_EQ(again.status, 0) << again.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("manips/BinSources/Entrainement.BAS")))) << "not compiled again";

    QByteArray bytes = readFile(process);
    bytes.replace("FEG = 1000", "FEG = 2000");
    QFile file(process);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    const CliRun damaged = adwin(document, {QStringLiteral("--sau"), path(QStringLiteral("sau"))});
    EXPECT_EQ(damaged.status, 1);
    EXPECT_TRUE(damaged.err.contains(QStringLiteral("Entrainement.T91\" est refusé : il est endommagé")))
        << damaged.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("sau"))));
}

// A fault stops the process and is reported where it happened; nothing is
// written.
TEST_F(AdwinCli, AFaultIsReportedWithItsPlaceAndWritesNothing)
{
    const QString document = example([](QByteArray &text) {
        text.replace("Force_filtre = Force * (2) + (0.5)", "Force_filtre = Force / (Seuil - Seuil)");
    });
    const CliRun run = adwin(document, {QStringLiteral("--sau"), path(QStringLiteral("sau"))});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.contains(QStringLiteral("division par zéro, dans la section EVENT (fichier \"")))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("Entrainement.BAS\", ligne "))) << run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("sau"))));
}

// A channel played by a stimulus cannot also be transferred: its one FIFO
// would go both ways.
TEST_F(AdwinCli, AStimulusOutputThatIsTransferredIsRefused)
{
    const QString document = example([](QByteArray &text) {
        text.replace("<SORTIE NOM=\"Detection\" />\n        <ADBASIC>",
                     "<SORTIE NOM=\"Detection\" />\n        <SORTIE NOM=\"Consigne\" />\n        <ADBASIC>");
    });
    const CliRun run = adwin(document);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("\"Consigne\" est à la fois joué par un stimulus et transféré")))
        << run.err.toStdString();
}

// compare agrees on the example and names the function whose Pascal code
// says something else than its ADbasic code.
TEST_F(AdwinCli, CompareNamesTheFunctionWhoseTwoCodesDiffer)
{
    const QString document = example();
    const QStringList arguments{QStringLiteral("compare"), document, QStringLiteral("Entrainement"),
                                QStringLiteral("--generator"), force(), QStringLiteral("--set"),
                                QStringLiteral("Seuil=10")};
    const CliRun same = runCli(arguments, settings());
    EXPECT_EQ(same.status, 0) << same.err.toStdString();
    const QStringList agreed = same.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(agreed.size(), 2) << same.out.toStdString();
    EXPECT_TRUE(agreed[0].startsWith(QStringLiteral("Force_filtre\tidentique\t"))) << same.out.toStdString();
    EXPECT_EQ(agreed[1], QStringLiteral("Detection\tidentique\t0"));

    // A library whose Pascal code subtracts its offset.
    const QDir functions(QStringLiteral(TAVILO_RESOURCE_DIR "/Fonctions/Inf"));
    QDir().mkpath(path(QStringLiteral("Inf")));
    for (const QString &file : functions.entryList(QDir::Files))
        writeFile(QStringLiteral("Inf/") + file, readFile(functions.filePath(file)));
    QByteArray pnf = readFile(functions.filePath(QStringLiteral("GainOffset.pnf")));
    pnf.replace("+ (XX_PARAM2_XX);", "- (XX_PARAM2_XX);");
    writeFile(QStringLiteral("Inf/GainOffset.pnf"), pnf);
    const CliRun different = runCli(arguments, settings(path(QStringLiteral("Inf/"))));
    EXPECT_EQ(different.status, 1) << different.err.toStdString();
    const QStringList lines = different.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << different.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Force_filtre\tdifférent\t1"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("\tIndex 1\tFiltrage"))) << lines[0].toStdString();

    // Either side that cannot run: status 2.
    const CliRun unknown = runCli({QStringLiteral("compare"), document, QStringLiteral("Entrainement"),
                                   QStringLiteral("--set"), QStringLiteral("Inconnu=1")},
                                  settings());
    EXPECT_EQ(unknown.status, 2);
    EXPECT_TRUE(unknown.err.contains(QStringLiteral("Inconnu"))) << unknown.err.toStdString();
}

} // namespace
