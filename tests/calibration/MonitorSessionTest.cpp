// The host side of the calibration process: connecting, refreshing the
// lines, the device's errors and a process that does not answer; and the
// calibration written into the document.

#include "CalibrationSupport.h"

#include "calibration/MonitorSession.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

namespace {

using namespace tavilo::calibration;
using namespace tavilo::calibration::fixtures;
using tavilo::testsupport::loadXml;

// Each test builds its own session on the recording device, so it can choose the timeout and the
// moment of connecting. setup() reads the protocol again at each call and so reflects changes made
// to the document.
class MonitorSessionTest : public testing::Test
{
protected:
    MonitorSetup setup() { return monitorSetup(protocol->root()); }

    std::unique_ptr<tavilo::document::ProtocolDocument> protocol = loadXml(monitorDocument());
    RecordingDevice device;
};

TEST_F(MonitorSessionTest, ChannelsInLineOrder)
{
    const MonitorSetup s = setup();
    // The document mixes its kinds, with Position after the output Consigne and the digital input
    // Bouton. The lists put analog lines before digital ones and keep document order within a
    // kind.
    ASSERT_EQ(s.inputs.size(), 3);
    EXPECT_EQ(s.inputs[0].name, QStringLiteral("Force"));
    EXPECT_EQ(s.inputs[1].name, QStringLiteral("Position"));
    // Counted from 0 among the analog inputs: Position is the second one, although its channel
    // number is 4.
    EXPECT_EQ(s.inputs[1].element, 1);
    EXPECT_EQ(s.inputs[1].gain, 2);
    EXPECT_EQ(s.inputs[2].kind, SignalKind::Digital);
    // Channel 2 is bit 1, hence the mask 2.
    EXPECT_EQ(s.inputs[2].bitMask(), 2u);
    ASSERT_EQ(s.outputs.size(), 4);
    EXPECT_EQ(s.outputs[0].name, QStringLiteral("Consigne"));
    EXPECT_EQ(s.digitalOutputNumbers(), (QList<int>{1, 3, 20}));
    EXPECT_FALSE(s.singleEnded);
    EXPECT_EQ(lineLabel(s.inputs[0].name, s.inputs[0].number), QStringLiteral("Force - n°1"));
}

TEST_F(MonitorSessionTest, ConnectBootsOnlyWhenTheDeviceAsks)
{
    MonitorSession session(device, setup(), proSettings());
    session.connect();
    // The number selects the device before it is tested, and the boot follows only because the
    // test finds it not booted.
    EXPECT_EQ(device.calls, (QStringList{"DeviceNo 336", "Test_Version", "Boot /adwin/ADwin9.btl"}));
    // The booted test's own report is not an error.
    EXPECT_FALSE(session.hasDeviceError());

    device.calls.clear();
    session.connect();
    // The device is now booted, so the same test no longer leads to a boot.
    EXPECT_EQ(device.calls, (QStringList{"DeviceNo 336", "Test_Version"}));
}

TEST_F(MonitorSessionTest, RefreshReadsEveryInputThenWritesTheOutputs)
{
    MonitorSession session(device, setup(), proSettings());
    session.connect();
    session.startProcess();
    // Drops the parameters written by the start, so that the list compared below holds only those
    // of the refresh.
    device.calls.clear();

    // The commands name positions in the output list: 0 is Consigne, analog output 2, and 2 is
    // Buzzer, digital output 3.
    const CycleResult first = session.refresh({{0, 40000}, {2, 1}});
    EXPECT_EQ(first.number, 1);
    EXPECT_EQ(first.time, 0);
    ASSERT_EQ(first.inputs.size(), 3);
    for (int i = 0; i < 2; ++i) {
        EXPECT_GE(first.inputs[i], -10);
        EXPECT_LE(first.inputs[i], 10);
    }
    EXPECT_TRUE(first.inputs[2] == 0 || first.inputs[2] == 1);
    ASSERT_TRUE(first.outputState);
    // The state is the one before this refresh's commands: Buzzer is switched on in the same call,
    // yet its bit is still 0 here.
    EXPECT_EQ(*first.outputState, 0u);
    EXPECT_EQ(first.written, (QList<OutputCommand>{{0, 40000}, {2, 1}}));
    EXPECT_LE(first.beganNs, first.endedNs);
    // Inputs come first, in line order, then outputs. Force writes gain 1 then channel 1, Position
    // gain 2 then channel 4, and Bouton a single 2. Consigne writes its value 40000 then channel
    // 2; Buzzer writes its value 1 then 2, its number 3 counted from 0.
    EXPECT_EQ(device.callsStartingWith({"Set_Par"}),
              (QStringList{"Set_Par 14 1", "Set_Par 1 1", "Set_Par 14 2", "Set_Par 1 4", "Set_Par 3 2",
                           "Set_Par 6 40000", "Set_Par 5 2", "Set_Par 8 1", "Set_Par 7 2"}));
    EXPECT_EQ(device.system.analogOutput(2), 40000);

    const CycleResult second = session.refresh({});
    EXPECT_EQ(second.number, 2);
    // Without commands the refresh carries no output state, and the bit set earlier stays set.
    EXPECT_FALSE(second.outputState);
    // Output 3 was configured as an output when the process started.
    EXPECT_EQ(device.system.digitalOutputs(), 1u << 2);
}

TEST_F(MonitorSessionTest, DeviceErrorStopsTheOperationAndLeavesTheProcessAlone)
{
    MonitorSession session(device, setup(), proSettings());
    session.connect();
    session.startProcess();
    device.system.failOperation(QStringLiteral("Get_Par"));
    // Caught by hand rather than with EXPECT_THROW because the text of the message is checked as
    // well.
    try {
        session.refresh({});
        FAIL() << "no error";
    } catch (const DeviceFailure &failure) {
        EXPECT_EQ(failure.message(), QStringLiteral("Erreur ADWinPro - Erreur dans la fonction  \"Get_Par\" "
                                                    "avec le message \"Échec simulé\""));
    }
    EXPECT_TRUE(session.hasDeviceError());
    device.calls.clear();
    session.stopProcess();
    // The error stays recorded in the session, and from then on stopProcess() sends nothing to the
    // device.
    EXPECT_TRUE(device.callsStartingWith({"Stop_Process"}).isEmpty());
}

TEST_F(MonitorSessionTest, FailedLoadStopsTheStart)
{
    MonitorSession session(device, setup(), proSettings());
    session.connect();
    // Code 12 has no text of its own, so the message falls back to the unknown error with its
    // number.
    device.system.failOperation(QStringLiteral("Load_Process"), 12);
    EXPECT_THROW(session.startProcess(), DeviceFailure);
    // A load that fails must not leave the session believing that it started a process; the error
    // text remains readable after the exception.
    EXPECT_FALSE(session.processStarted());
    EXPECT_EQ(session.deviceError(), QStringLiteral("Erreur ADWinPro - Erreur dans la fonction  \"Load_Process\" "
                                                    "avec le message \"Erreur inconnue (code 12)\""));
}

TEST_F(MonitorSessionTest, ProcessThatNeverClearsItsRequestTimesOut)
{
    // The last argument is how long a refresh waits for the process; 30 ms keeps the test short
    // and must reappear in the message.
    MonitorSession session(device, setup(), proSettings(), std::chrono::milliseconds(30));
    session.connect();
    session.startProcess();
    device.system.setStalled(true);
    try {
        session.refresh({});
        FAIL() << "no timeout";
    } catch (const ProcessTimeout &timeout) {
        // Force is the first line read, so the wait fails there, and the message names it by its
        // line label.
        EXPECT_TRUE(timeout.message().contains(QStringLiteral("\"Force - n°1\""))) << timeout.message().toStdString();
        EXPECT_TRUE(timeout.message().contains(QStringLiteral("30 ms")));
    }
    // A process that stopped ends the wait at once instead.
    device.system.stopProcess(1);
    // The device is still stalled, so only the stopped process can end the wait. The refresh then
    // returns normally, with a value for each of the three inputs.
    const CycleResult result = session.refresh({});
    EXPECT_EQ(result.inputs.size(), 3);
    EXPECT_FALSE(session.processRunning());
}

TEST_F(MonitorSessionTest, StopStopsOnlyARunningProcessStartedHere)
{
    MonitorSession session(device, setup(), proSettings());
    // Called before anything was started, this must send nothing: the list below allows a single
    // Stop_Process for the whole test.
    session.stopProcess();
    session.connect();
    session.startProcess();
    session.stopProcess();
    EXPECT_EQ(device.callsStartingWith({"Stop_Process"}), QStringList{"Stop_Process 1"});
    EXPECT_EQ(device.system.processStatus(1), 0);
}

TEST_F(MonitorSessionTest, CalibrationGoesIntoTheDocumentAndSurvivesASave)
{
    // Fixed so that the workstation's separator plays no part in writing and reading back values
    // such as 4.25.
    tavilo::platform::setDecimalSeparator(u'.');
    writeCalibration(protocol->root(), 1, {0.5, 4.25, -20, 80});
    // Serializing and loading again shows that the values survive as document text, not just in
    // memory.
    const auto reloaded = loadXml(protocol->serialize());
    const MonitoredInput position = monitorSetup(reloaded->root()).inputs[1];
    EXPECT_EQ(position.calibration.amin, 0.5);
    EXPECT_EQ(position.calibration.amax, 4.25);
    EXPECT_EQ(position.calibration.umin, -20);
    EXPECT_EQ(position.calibration.umax, 80);
    // 2.375 V is halfway between 0.5 and 4.25, so the result is halfway between -20 and 80, which
    // is 30.
    EXPECT_DOUBLE_EQ(*calibratedValue(2.375, position.calibration), 30);

    // Equal volts are refused and nothing is written.
    EXPECT_THROW(writeCalibration(protocol->root(), 1, {3, 3, 0, 1}), tavilo::Error);
    // Still the 0.5 of the first write: the points are checked before any attribute is changed.
    EXPECT_EQ(monitorSetup(protocol->root()).inputs[1].calibration.amin, 0.5);
    tavilo::platform::resetDecimalSeparator();
}

} // namespace
