// The two translations of a trial type held against each other: the Pascal
// simulation ("simulate --sau") and the real-time program on the simulated
// ADwin system ("adwin --sau"), run on the same generator inputs, must give
// every channel both record sample for sample, within single precision.
//
// Cases: both trial types of the example, and one small trial type per
// shipped function, built from a script as a user would (blocks, functions,
// bindings), the function inside an IF inside a DO inside a FOR block. The
// inputs are played from ".sim" files whose values are levels of the
// converters, so that the converters' quantisation does not stand between
// the two translations.

#include "support/CliRunner.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include <cmath>

using namespace tavilo::test;

namespace {

struct Calibration
{
    int gain;
    double amin, amax, umin, umax;
};

// The value in units that the converter's raw level `raw` stands for (range
// -10 to 10 V), as the program's reading routine computes it.
double level(int raw, const Calibration &c)
{
    const double volts = -10.0 / c.gain + raw * (20.0 / c.gain) / 65535;
    return c.umin + (volts - c.amin) * (c.umax - c.umin) / (c.amax - c.amin);
}

QByteArray simFile(const std::vector<double> &samples)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    for (const double sample : samples)
        out << sample;
    return bytes;
}

QList<float> floats(const QByteArray &bytes)
{
    QList<float> values;
    for (qsizetype i = 0; i + 4 <= bytes.size(); i += 4)
        values << qFromLittleEndian<float>(bytes.constData() + i);
    return values;
}

// A function of the case: where it goes, what it is bound to.
struct Function
{
    const char *genre;
    const char *file;
    QStringList inputs;
    QStringList outputs;
    QStringList parameters;
};

struct Case
{
    const char *name;
    Function function;           // inside FOR / DO / IF
    QList<Function> before = {}; // in the top-level block that holds the loop, before it
    QList<Function> after = {};  // in the block after the loop, before the transfer
    QStringList transferred = {};
};

class TwoTranslations : public CliTest
{
protected:
    void SetUp() override
    {
        writeFile(QStringLiteral("differentiel.tvl"),
                  readFile(QStringLiteral(TAVILO_TEST_DATA_DIR "/differentiel.tvl")));
        writeInputs();
    }

    QStringList settings() const { return {QStringLiteral("Repertoires.RepManips=") + path(QStringLiteral("manips/"))}; }

    // Runs a command that writes its document, which becomes the current one.
    QString step(QStringList arguments)
    {
        const QString out = path(QStringLiteral("etape%1.tvl").arg(++m_steps));
        arguments.insert(1, m_document);
        arguments << out;
        const CliRun run = runCli(arguments, settings());
        EXPECT_EQ(run.status, 0) << arguments.join(u' ').toStdString() << " : " << run.err.toStdString();
        m_document = out;
        return run.out.trimmed();
    }

    // The function's slots and parameters, as its library would set them.
    void define(const QString &address, const Function &f)
    {
        if (QByteArray(f.genre) == "S") {
            // A stimulus takes its outputs from the stimulus editor; a
            // script writes them, and a buffer size regenerates the code.
            QByteArray text = readFile(m_document);
            QByteArray outputs;
            for (const QString &output : f.outputs)
                outputs += "<SORTIE NOM=\"" + output.toUtf8() + "\" />";
            const QByteArray start = "<FONCTION GENRE=\"S\" TITRE=\"Fonction\" FICHIER=\"" + QByteArray(f.file)
                                     + "\" DUREE=\"0\">";
            EXPECT_TRUE(text.contains(start));
            text.replace(start, start + outputs);
            m_document = writeFile(QStringLiteral("stimulus.tvl"), text);
            step({QStringLiteral("set-buffer"), QStringLiteral("Cas"), f.outputs.front(), QStringLiteral("1000")});
            return;
        }
        QByteArray exchange = "<ROOT><FONCTION GENRE=\"" + QByteArray(f.genre) + "\" TITRE=\"" + title(f).toUtf8()
                              + "\" FICHIER=\"" + f.file + "\" DUREE=\"0\">";
        for (const QString &input : f.inputs)
            exchange += "<ENTREE NOM=\"" + input.toUtf8() + "\" />";
        for (const QString &output : f.outputs)
            exchange += "<SORTIE NOM=\"" + output.toUtf8() + "\" />";
        for (const QString &parameter : f.parameters)
            exchange += "<PARAM NOM=\"" + parameter.toHtmlEscaped().toUtf8() + "\" />";
        exchange += "</FONCTION></ROOT>";
        const QString file = writeFile(QStringLiteral("Echange.xml"), exchange);
        step({QStringLiteral("apply-exchange"), QStringLiteral("Cas"), address, file});
    }

    static QString title(const Function &f)
    {
        return QByteArray(f.genre) == "S" ? QStringLiteral("Fonction") : QString::fromLatin1(f.file);
    }

    void add(const QString &block, const Function &f)
    {
        const QString address = step({QStringLiteral("add-function"), QStringLiteral("Cas"), block,
                                      QString::fromLatin1(f.genre), QStringLiteral("--file"),
                                      QString::fromLatin1(f.file), QStringLiteral("--title"), title(f)});
        define(address, f);
    }

    // The trial type "Cas": block 2 holds the helpers `before`, then FOR k
    // = 1 TO 2 / DO ... UNTIL (k>=1) / IF (k=2) around the function; block 3
    // the helpers `after`, the end after 50 ms and the transfer.
    QString build(const Case &c)
    {
        m_document = path(QStringLiteral("differentiel.tvl"));
        step({QStringLiteral("new-trial-type"), QStringLiteral("Cas")});
        step({QStringLiteral("insert-block"), QStringLiteral("Cas"), QStringLiteral("2"), QStringLiteral("inside")});
        step({QStringLiteral("define-block"), QStringLiteral("Cas"), QStringLiteral("2.1"), QStringLiteral("FOR"),
              QStringLiteral("k"), QStringLiteral("1"), QStringLiteral("2")});
        step({QStringLiteral("insert-block"), QStringLiteral("Cas"), QStringLiteral("2.1"), QStringLiteral("inside")});
        step({QStringLiteral("define-block"), QStringLiteral("Cas"), QStringLiteral("2.1.1"), QStringLiteral("DO"),
              QStringLiteral("k"), QStringLiteral(">="), QStringLiteral("1")});
        step({QStringLiteral("insert-block"), QStringLiteral("Cas"), QStringLiteral("2.1.1"), QStringLiteral("inside")});
        step({QStringLiteral("define-block"), QStringLiteral("Cas"), QStringLiteral("2.1.1.1"), QStringLiteral("IF"),
              QStringLiteral("k"), QStringLiteral("="), QStringLiteral("2")});
        step({QStringLiteral("insert-block"), QStringLiteral("Cas"), QStringLiteral("2"), QStringLiteral("after")});
        add(QStringLiteral("2.1.1.1"), c.function);
        for (const Function &f : c.before)
            add(QStringLiteral("2"), f);
        for (const Function &f : c.after)
            add(QStringLiteral("3"), f);
        add(QStringLiteral("3"), {"A", "Duree", {}, {}, {QStringLiteral("0.05")}});
        if (!c.transferred.isEmpty())
            add(QStringLiteral("3"), {"A", "Transfert", {}, c.transferred, {}});
        return m_document;
    }

    // Inputs that are levels of the converters: a sine on Capteur (500 Hz),
    // a triangle across the threshold on Tension, a square on Bouton.
    void writeInputs()
    {
        std::vector<double> capteur, tension, bouton;
        for (int k = 0; k < 200; ++k)
            capteur.push_back(level(32768 + int(std::lround(20000 * std::sin(k * 0.25))), {2, -5, 5, -50, 50}));
        for (int k = 0; k < 400; ++k)
            tension.push_back(level(32768 + (k % 40) * 700, {1, 0, 10, 0, 100}));
        for (int k = 0; k < 400; ++k)
            bouton.push_back((k / 7) % 2);
        writeFile(QStringLiteral("capteur.sim"), simFile(capteur));
        writeFile(QStringLiteral("tension.sim"), simFile(tension));
        writeFile(QStringLiteral("bouton.sim"), simFile(bouton));

        // The stimulus: Commande a sine, Lampe 0 and 1, 61 samples each.
        QByteArray dat;
        QDataStream out(&dat, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        out << qint32(1000) << 60.0 << qint32(2);
        for (const char *name : {"Commande", "Lampe"}) {
            out.writeRawData(name, int(qstrlen(name)));
            out.writeRawData("\r\n", 2);
            out << qint32(1);
        }
        for (int k = 0; k <= 60; ++k)
            out << 4.0 * std::sin(k * 0.3);
        for (int k = 0; k <= 60; ++k)
            out << double((k / 5) % 2);
        writeFile(QStringLiteral("stimulus.dat"), dat);
    }

    // Runs both translations of `trialType` and compares what both record;
    // returns the channels compared.
    QStringList compareBoth(const QString &document, const QString &trialType, const QStringList &extra = {})
    {
        QStringList inputs{QStringLiteral("--generator"), QStringLiteral("Capteur=") + path(QStringLiteral("capteur.sim")),
                           QStringLiteral("--generator"), QStringLiteral("Tension=") + path(QStringLiteral("tension.sim")),
                           QStringLiteral("--generator"), QStringLiteral("Bouton=") + path(QStringLiteral("bouton.sim")),
                           QStringLiteral("--set"), QStringLiteral("Niveau=40")};
        if (!extra.isEmpty())
            inputs = extra;
        const QString pascalDirectory = path(QStringLiteral("pascal/") + trialType);
        const QString programDirectory = path(QStringLiteral("adwin/") + trialType);
        const CliRun simulated = runCli(QStringList{QStringLiteral("simulate"), document, trialType, QStringLiteral("--sau"),
                                                    pascalDirectory}
                                            + inputs,
                                        settings());
        EXPECT_EQ(simulated.status, 0) << simulated.err.toStdString();
        const CliRun program = runCli(QStringList{QStringLiteral("adwin"), document, trialType, QStringLiteral("--sau"),
                                                  programDirectory}
                                          + inputs,
                                      settings());
        EXPECT_EQ(program.status, 0) << program.err.toStdString();
        EXPECT_TRUE(simulated.out.startsWith(QStringLiteral("state=STOPPED"))) << simulated.out.toStdString();
        EXPECT_TRUE(program.out.startsWith(QStringLiteral("state=STOPPED"))) << program.out.toStdString();

        QStringList compared;
        const QDir vm(programDirectory);
        for (const QString &file : vm.entryList({QStringLiteral("*.sau")}, QDir::Files)) {
            const QString pascal = QDir(pascalDirectory).filePath(file);
            if (!QFileInfo::exists(pascal))
                continue;
            const QList<float> a = floats(readFile(pascal));
            const QList<float> b = floats(readFile(vm.filePath(file)));
            EXPECT_EQ(a.size(), b.size()) << file.toStdString();
            for (qsizetype k = 0; k < std::min(a.size(), b.size()); ++k) {
                const double difference = std::fabs(double(a[k]) - b[k]);
                if (difference > 1e-6 && difference > 1e-5 * std::max(std::fabs(a[k]), std::fabs(b[k]))) {
                    ADD_FAILURE() << file.toStdString() << " sample " << k << ": simulation " << a[k]
                                  << ", program " << b[k];
                    break;
                }
            }
            compared << QFileInfo(file).completeBaseName();
        }
        return compared;
    }

private:
    QString m_document;
    int m_steps = 0;
};

class Functions : public TwoTranslations, public ::testing::WithParamInterface<Case>
{
};

TEST_P(Functions, BothTranslationsRecordTheSameSamples)
{
    const Case &c = GetParam();
    const QString document = build(c);
    QStringList expected = c.transferred;
    if (expected.isEmpty())
        expected = c.function.outputs;
    expected.sort();
    QStringList compared = compareBoth(document, QStringLiteral("Cas"));
    compared.sort();
    EXPECT_EQ(compared, expected);
}

const Function CapteurCopy{"T", "GainOffset", {QStringLiteral("Capteur")}, {QStringLiteral("Calcul")},
                           {QStringLiteral("1"), QStringLiteral("0")}};
const Function TensionCopy{"T", "GainOffset", {QStringLiteral("Tension")}, {QStringLiteral("Calcul")},
                           {QStringLiteral("3"), QStringLiteral("-1")}};

INSTANTIATE_TEST_SUITE_P(
    Shipped, Functions,
    ::testing::Values(
        // Reads its input at every event, between the input's own samples too.
        Case{"AnIn", {"A", "AnIn", {QStringLiteral("Capteur")}, {}, {}}, {}, {CapteurCopy}, {QStringLiteral("Calcul")}},
        Case{"AnalogWait",
             {"A", "AnalogWait", {QStringLiteral("Capteur")}, {}, {QStringLiteral(">"), QStringLiteral("-1000")}},
             {},
             {CapteurCopy},
             {QStringLiteral("Calcul")}},
        // 13.5 events: both must end at the same event.
        Case{"Duree", {"A", "Duree", {}, {}, {QStringLiteral("0.0135")}}, {}, {TensionCopy}, {QStringLiteral("Calcul")}},
        Case{"InitCanal",
             {"A",
              "InitCanal",
              {},
              {QStringLiteral("Calcul"), QStringLiteral("Etat"), QStringLiteral("Lampe")},
              {QStringLiteral("2.5"), QStringLiteral("3"), QStringLiteral("1")}},
             {},
             {},
             {QStringLiteral("Calcul"), QStringLiteral("Etat"), QStringLiteral("Lampe")}},
        Case{"SortieNum",
             {"A", "SortieNum", {}, {QStringLiteral("Lampe")}, {QStringLiteral("Bouton")}},
             {},
             {},
             {QStringLiteral("Lampe")}},
        // The transfer itself inside the blocks, once per event.
        Case{"Transfert", {"A", "Transfert", {}, {QStringLiteral("Calcul")}, {}}, {TensionCopy}, {}, {}},
        Case{"GainOffset",
             {"T", "GainOffset", {QStringLiteral("Tension")}, {QStringLiteral("Calcul")},
              {QStringLiteral("2"), QStringLiteral("0.5")}},
             {},
             {},
             {QStringLiteral("Calcul")}},
        // Against a parameter numbered 3, alone in the document.
        Case{"Seuil",
             {"T", "Seuil", {QStringLiteral("Tension")}, {QStringLiteral("Etat")}, {QStringLiteral("Niveau")}},
             {},
             {},
             {QStringLiteral("Etat")}},
        // The outputs it plays go through copies: a played channel is recorded
        // from what the PC fed it, never transferred.
        Case{"Stimulus",
             {"S", "stimulus.dat", {}, {QStringLiteral("Commande"), QStringLiteral("Lampe")}, {}},
             {},
             {{"T", "GainOffset", {QStringLiteral("Commande")}, {QStringLiteral("Calcul")},
               {QStringLiteral("1"), QStringLiteral("0")}},
              {"T", "Seuil", {QStringLiteral("Lampe")}, {QStringLiteral("Etat")}, {QStringLiteral("0.5")}}},
             {QStringLiteral("Calcul"), QStringLiteral("Etat")}}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

// The example's two trial types, on the example's own channels.
TEST_F(TwoTranslations, TheExampleTrialTypes)
{
    const QString document = writeFile(QStringLiteral("Reaction.tvl"), readFile(exampleDocument));
    writeFile(QStringLiteral("Reaction_Consigne.dat"),
              readFile(QStringLiteral(TAVILO_RESOURCE_DIR "/Exemples/Reaction_Consigne.dat")));
    std::vector<double> force, position, bouton;
    for (int k = 0; k < 3000; ++k) {
        force.push_back(level(32768 + int(std::lround(9000 * std::sin(k * 0.01))), {1, -10, 10, -50, 50}));
        bouton.push_back((k / 100) % 2);
    }
    for (int k = 0; k < 1500; ++k)
        position.push_back(level(20000 + k * 20, {2, -10, 10, -10, 10}));
    const QStringList inputs{QStringLiteral("--generator"), QStringLiteral("Force=") + writeFile(QStringLiteral("force.sim"), simFile(force)),
                             QStringLiteral("--generator"), QStringLiteral("Position=") + writeFile(QStringLiteral("position.sim"), simFile(position)),
                             QStringLiteral("--generator"), QStringLiteral("Bouton=") + writeFile(QStringLiteral("b.sim"), simFile(bouton)),
                             QStringLiteral("--set"), QStringLiteral("Seuil=2.5")};
    EXPECT_EQ(compareBoth(document, QStringLiteral("Entrainement"), inputs),
              (QStringList{QStringLiteral("Detection"), QStringLiteral("Force_filtre")}));
    EXPECT_EQ(compareBoth(document, QStringLiteral("Test"), inputs), QStringList{QStringLiteral("Detection")});
}

} // namespace
