// The simulated system as the PC side uses it: loading process files (and
// refusing the ones it cannot run), parameters, DATA arrays and FIFOs, the
// device model behind the system routines.

#include "AdwinSupport.h"

#include "adbasic/ProcessFile.h"
#include "adwin/DeviceModel.h"
#include "platform/TextFile.h"

#include <QCryptographicHash>
#include <QFileInfo>

#include <functional>

using namespace tavilo;
using namespace tavilo::adwintest;

namespace {

const QByteArray kTransfer = R"(#DEFINE Mesure_TAB DATA_7
#DEFINE Consigne_tab DATA_3
#DEFINE TAB_PARAM DATA_200
DIM Mesure_TAB[4] AS FLOAT AS FIFO
DIM Consigne_tab[8] AS FLOAT AS FIFO
DIM TAB_PARAM[2] AS FLOAT
DIM Seuil AS FLOAT
DIM Consigne AS LONG
LOWINIT:
Seuil = TAB_PARAM[2]
FIFO_CLEAR(7)
EVENT:
IF (FIFO_EMPTY(7) = 0) THEN
   PAR_7 = PAR_7 + 1
   FIFO_CLEAR(7)
ENDIF
Mesure_TAB = Seuil + PAR_1
IF (FIFO_FULL(3) = 0) THEN
   PAR_3 = PAR_3 + 1
ELSE
   Consigne = Consigne_tab
ENDIF
PAR_4 = Consigne
FINISH:
TAB_PARAM[1] = Seuil * 2
)";

TEST_F(SystemTest, ThePcSideExchangesParametersDataAndFifos)
{
    load(kTransfer);
    ASSERT_TRUE(system.hasData(200));
    EXPECT_EQ(system.dataLength(200), 2);
    const std::vector<double> parameters{0, 1.25};
    system.setData(200, 1, parameters);
    const std::vector<double> stimulus{1.9, -2.9, 3};
    system.writeFifo(3, stimulus);
    EXPECT_EQ(system.fifoCount(3), 3);
    EXPECT_EQ(system.fifoRoom(3), 5);

    system.start(1);
    system.setPar(1, 10);
    system.runEvents(1, 3);
    EXPECT_EQ(system.fifoCount(7), 3);
    EXPECT_EQ(system.readFifo(7, 2), (std::vector<double>{11.25, 11.25}));
    EXPECT_EQ(system.par(4), 3) << "values taken from a FIFO in order, the fraction dropped on the way to a LONG";

    // Two more events: the stimulus runs dry (counted in PAR_3, the output
    // keeps its value), the transfer FIFO fills and is found full once.
    system.runEvents(1, 4);
    EXPECT_EQ(system.par(3), 4);
    EXPECT_EQ(system.par(4), 3);
    EXPECT_EQ(system.par(7), 1) << "a full transfer FIFO is counted and emptied";
    system.stop(1);
    EXPECT_EQ(system.data(200, 1, 1), std::vector<double>{2.5}) << "FINISH writes parameters back";

    // The PC side's own mistakes are refused with a message.
    EXPECT_THROW(system.writeFifo(3, std::vector<double>(9, 1.0)), Error);
    EXPECT_THROW(system.readFifo(200, 1), Error);
    EXPECT_THROW(system.data(200, 2, 2), Error);
    EXPECT_THROW(system.par(81), Error);
    EXPECT_THROW(system.setData(5, 1, parameters), Error);
    EXPECT_THROW(system.start(2), Error);
}

// The system's routines read and drive the device model's lines: an input
// quantised with its gain, digital lines as configured, the outputs kept.
TEST_F(SystemTest, SystemRoutinesServeTheDeviceModel)
{
    load(R"(#INCLUDE ADWINPRO.INC
#INCLUDE ADWPAD.INC
#INCLUDE ADWPDA.INC
#INCLUDE ADWPDIO.INC
#INCLUDE ADWPEXT.INC
LOWINIT:
DIGPROG1(1, 0)
DIGPROG2(1, 1)
EVENT:
PAR_1 = ADC(1, 2, 4)
PAR_2 = DIGIN_WORD1(1)
DIGOUT_WORD2(1, 3)
DAC(1, 5, 40000)
PAR_3 = read_fifo(1, 2)
PAR_4 = write_fifo(1, 2, 65)
PAR_5 = READ_TIMER()
PAR_6 = ADC(1, 2, 4)
FINISH:
)");
    adwin::DeviceModel &device = system.device();
    device.setAnalogInput(2, std::make_shared<adwin::ConstantSource>(1.0));
    device.setDigitalInput(3, std::make_shared<adwin::ConstantSource>(1.0));
    system.start(1);
    system.runEvents(1, 2);
    EXPECT_EQ(system.par(1), adwin::voltsToRaw(1.0, 4, device.analogInputRange()));
    EXPECT_EQ(system.par(1), 45875);
    EXPECT_EQ(system.par(2), 4);
    EXPECT_EQ(device.digitalOutputs(), 1u << 16) << "only line 17 is an output";
    EXPECT_EQ(device.analogOutput(5), 40000);
    EXPECT_EQ(system.par(3), -1) << "nothing is attached to the serial ports";
    EXPECT_EQ(system.par(4), 0);
    EXPECT_EQ(system.par(5), 1000 + 80) << "the second event after the initial delay, and one 2 µs conversion";
}

// A wait on an input in a loop sees time pass: the samples move on.
TEST_F(SystemTest, ALoopWaitingOnAnInputSeesItChange)
{
    load(R"(#INCLUDE ADWINPRO.INC
#INCLUDE ADWPAD.INC
EVENT:
DO
UNTIL (ADC(1, 1, 1) > 40000)
PAR_1 = READ_TIMER()
END
FINISH:
)");
    // 0 V for 1 ms, then 5 V.
    std::vector<double> samples(2000, 0.0);
    std::fill(samples.begin() + 1000, samples.end(), 5.0);
    system.device().setAnalogInput(1, std::make_shared<adwin::SampledSource>(samples, 1e6));
    system.start(1);
    EXPECT_TRUE(system.runUntilStopped(1, 1.0));
    ASSERT_FALSE(system.fault(1));
    const double waited = system.par(1) * 25e-9;
    EXPECT_NEAR(waited, 1e-3, 5e-6);
}

class Refusals : public SystemTest
{
protected:
    QString compiled()
    {
        const QString file = compile("DIM DATA_3[4] AS LONG\nEVENT:\nPAR_1 = 1\nFINISH:\n", 2);
        EXPECT_FALSE(file.isEmpty());
        return file;
    }

    QString refusal(const QString &file, int expected = 0)
    {
        try {
            system.load(file, expected);
        } catch (const Error &error) {
            return error.message();
        }
        return {};
    }

    QString rewritten(const QString &file, const std::function<void(adbasic::ProcessImage &)> &change)
    {
        adbasic::ProcessImage image = adbasic::readProcessFile(file);
        change(image);
        const QString copy = path(QStringLiteral("Autre.T92"));
        platform::writeFileBytes(copy, adbasic::processFileBytes(image));
        return copy;
    }
};

// A process file is outside input: every way it can be wrong is refused,
// with the file named, and nothing of the system changes.
TEST_F(Refusals, ProcessFilesTheSystemCannotRunAreRefused)
{
    const QString file = compiled();
    EXPECT_TRUE(refusal(file).isEmpty());
    EXPECT_EQ(system.load(file), 2);
    // The process runs from its file alone.
    QFile::remove(path(QStringLiteral("Essai.BAS")));
    system.start(2);
    system.runEvents(2, 1);
    EXPECT_EQ(system.par(1), 1);
    system.stop(2);

    QByteArray bytes = platform::readFileBytes(file);
    const QString damaged = path(QStringLiteral("Abime.T92"));
    platform::writeFileBytes(damaged, QByteArray(bytes).replace("PAR_1 = 1", "PAR_1 = 2"));
    EXPECT_TRUE(refusal(damaged).contains(QStringLiteral("endommagé"))) << refusal(damaged).toStdString();
    platform::writeFileBytes(damaged, bytes.left(bytes.size() / 2));
    EXPECT_TRUE(refusal(damaged).contains(QStringLiteral("endommagé")));
    platform::writeFileBytes(damaged, "MZ\x90\x00");
    EXPECT_TRUE(refusal(damaged).contains(QStringLiteral("n'est pas un processus")));
    EXPECT_TRUE(refusal(path(QStringLiteral("Absent.T91"))).contains(QStringLiteral("Absent.T91")));

    const QString other = rewritten(file, [](adbasic::ProcessImage &image) {
        image.system = QStringLiteral("SGII");
        image.processor = 11;
    });
    EXPECT_TRUE(refusal(other).contains(QStringLiteral("compilé pour le système /SGII"))) << refusal(other).toStdString();
    EXPECT_TRUE(refusal(file, 1).contains(QStringLiteral("compilé pour le processus 2, la configuration attend le "
                                                         "processus 1")));
    const QString beyond = rewritten(file, [](adbasic::ProcessImage &image) { image.processNumber = 10; });
    adwin::AdwinSystem small(adwin::AdwinSystem::Setup{QStringLiteral("SP"), 9, 2});
    EXPECT_THROW(small.load(beyond), Error);

    QByteArray versioned = bytes;
    versioned.replace("Version=1", "Version=7");
    QByteArray body = versioned.left(versioned.indexOf("Controle="));
    platform::writeFileBytes(damaged, body + "Controle="
                                          + QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() + "\r\n");
    EXPECT_TRUE(refusal(damaged).contains(QStringLiteral("version 7"))) << refusal(damaged).toStdString();

    // A program the checker refuses, written with a correct control line.
    const QString unchecked = rewritten(file, [](adbasic::ProcessImage &image) {
        QString error;
        image.program.lines[2].tokens = adbasic::tokenize(u"PAR_1 = inconnu", &error);
    });
    EXPECT_TRUE(refusal(unchecked).contains(QStringLiteral("\"inconnu\" n'est pas déclaré")))
        << refusal(unchecked).toStdString();
    // Another process declaring the same DATA array otherwise.
    const QString conflicting = compile("DIM DATA_3[5] AS LONG\nEVENT:\nFINISH:\n", 1, QStringLiteral("Conflit"));
    EXPECT_TRUE(refusal(conflicting).contains(QStringLiteral("DATA_3 autrement que le processus 2")));
}

// What the checker lets through but the system cannot run.
TEST_F(Refusals, ProgramsTheSystemCannotRunAreRefusedAtLoad)
{
    const QString unknown = compile("DECLARE SUB Laser(puissance)\nEVENT:\nLaser(3)\nFINISH:\n");
    EXPECT_TRUE(refusal(unknown).contains(QStringLiteral("\"Laser\" à 1 argument(s) n'existe pas sur le système "
                                                         "simulé")))
        << refusal(unknown).toStdString();
    const QString strings = compile("DIM s AS STRING\nEVENT:\nFINISH:\n");
    EXPECT_TRUE(refusal(strings).contains(QStringLiteral("STRING"))) << refusal(strings).toStdString();
    const QString byReference = compile("SUB F(BYREF x AS LONG)\nx = 1\nENDSUB\nEVENT:\nF(FPAR_1)\nFINISH:\n");
    EXPECT_TRUE(refusal(byReference).contains(QStringLiteral("par référence"))) << refusal(byReference).toStdString();
    const QString declaredOnly = compile("DECLARE SUB Laser(puissance)\nEVENT:\nFINISH:\n");
    EXPECT_TRUE(refusal(declaredOnly).isEmpty()) << "a declared routine never called is no obstacle";
}

} // namespace
