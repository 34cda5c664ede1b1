// The simulated system honours the calibration process's contract and fails
// where a real system would, or where it is told to.

#include "CalibrationSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace tavilo::calibration;

// Drives a SimulatedDevice through the parameter calls a host makes and checks what comes back.
// The fixture owns the clock that the device reads, so a test moves the signals by assigning time
// rather than by waiting. Boot, load and start run in that order before requests are written and
// results read. Failures reach ErrorLog through the device's handler, which keeps them in order as
// operation name and code.
struct ErrorLog
{
    explicit ErrorLog(AcquisitionDevice &device)
    {
        device.setErrorHandler([this](const QString &name, int code) { entries << QStringLiteral("%1 %2").arg(name).arg(code); });
    }
    QStringList entries;
};

class SimulatedDeviceTest : public testing::Test
{
protected:
    void startCalibration(const char *processFile = "/r/calibration.t91")
    {
        device.boot(QStringLiteral("/opt/adwin/ADwin9.btl"));
        device.loadProcess(QString::fromLatin1(processFile));
        device.startProcess(1);
    }

    int convert(int channel, int gain = 1)
    {
        // The gain goes in before the channel because writing parameter 1 is what requests the
        // conversion. Parameter 2 then holds the raw result.
        device.setParameter(14, gain);
        device.setParameter(1, channel);
        EXPECT_EQ(device.parameter(1), 0) << "the process clears its request";
        return device.parameter(2);
    }

    // Declared before device, whose clock reads it. The log comes last because it needs a
    // constructed device.
    double time = 0;
    SimulatedDevice device{3, [this] { return time; }};
    ErrorLog errors{device};
};

TEST_F(SimulatedDeviceTest, AnalogInputsMoveSlowlyWithinTheRawRange)
{
    EXPECT_NE(device.bootedTest(), 0);
    startCalibration();
    EXPECT_EQ(device.bootedTest(), 0);
    EXPECT_EQ(device.processStatus(1), 1);

    const int first = convert(3);
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 65535);
    // A little noise from one conversion to the next...
    EXPECT_NEAR(convert(3), first, 200);
    // ... and a slow signal: a second later the input has moved.
    time = 1.0;
    EXPECT_GT(std::abs(convert(3) - first), 1000);
    // Channels differ; a high gain drives the input to the end of its range.
    EXPECT_NE(convert(4), convert(3));
    // One reading at either end of the raw range is enough. The clock steps by 0.1 s for up to 10
    // s until the amplified signal reaches one.
    bool saturated = false;
    for (time = 0; time < 10 && !saturated; time += 0.1) {
        const int raw = convert(1, 8);
        saturated = raw == 0 || raw == 65535;
    }
    EXPECT_TRUE(saturated);
}

TEST_F(SimulatedDeviceTest, DigitalInputsChangeNowAndThen)
{
    startCalibration();
    const auto read = [this](int number) {
        // The request is a bit mask, not a number: input 2 is asked for as 1 << 1, which is 2.
        device.setParameter(3, 1 << (number - 1));
        EXPECT_EQ(device.parameter(3), 0);
        return device.parameter(4);
    };
    QList<int> states;
    for (time = 0; time < 6; time += 0.25)
        states << read(2);
    EXPECT_TRUE(states.contains(0));
    EXPECT_TRUE(states.contains(1));
}

TEST_F(SimulatedDeviceTest, OnlyConfiguredOutputsShowInTheStateWord)
{
    startCalibration();
    // Outputs 1 and 20 configured, as the host does at start.
    device.setParameter(10, 1);
    // Bit 3 here stands for output 20: its zero-based number is 19, and parameter 11 carries on 16
    // bits after parameter 10.
    device.setParameter(11, 1 << 3);
    device.setParameter(9, 1);
    const auto setOutput = [this](int number, int value) {
        device.setParameter(8, value);
        device.setParameter(7, number - 1);
    };
    setOutput(20, 1);
    setOutput(2, 1); // not an output
    EXPECT_EQ(device.parameter(13), 1 << 19);
    setOutput(1, 1);
    setOutput(20, 0);
    EXPECT_EQ(device.parameter(13), 1);
    EXPECT_EQ(device.digitalOutputs(), 1u);

    device.setParameter(6, 40000);
    device.setParameter(5, 2);
    device.processStatus(1);
    EXPECT_EQ(device.analogOutput(2), 40000);
}

TEST_F(SimulatedDeviceTest, WrongUseIsReportedAsARealSystemWould)
{
    // Each call adds one entry, in order: loading before the boot gives 1, the wrong processor 4,
    // the .bas file 3, process 2 gives 5, and parameters 81 and 0 give 7.
    device.loadProcess(QStringLiteral("/r/calibration.t91"));
    device.boot(QStringLiteral("/opt/adwin/ADwin11.btl"));
    device.loadProcess(QStringLiteral("/r/calibration.t91")); // a '9' process on a 'B' processor
    device.loadProcess(QStringLiteral("/r/calibration.bas"));
    device.startProcess(2);
    device.parameter(81);
    device.setParameter(0, 1);
    EXPECT_EQ(errors.entries,
              (QStringList{"Load_Process 1", "Load_Process 4", "Load_Process 3", "Start_Process 5", "Get_Par 7",
                           "Set_Par 7"}));
    EXPECT_EQ(device.errorText(SimulatedDevice::WrongProcessor),
              QStringLiteral("Le processus ne correspond pas au processeur démarré"));
}

TEST_F(SimulatedDeviceTest, FailsANamedOperationOnRequestAndStallsOnRequest)
{
    startCalibration();
    device.failOperation(QStringLiteral("Get_Par"), 42);
    // A failed read returns 0, which could also be a real value, so the log is what tells them
    // apart.
    EXPECT_EQ(device.parameter(2), 0);
    device.setParameter(2, 5); // other operations still work
    EXPECT_EQ(errors.entries, QStringList{"Get_Par 42"});
    device.clearFailures();

    device.setStalled(true);
    device.setParameter(1, 1);
    EXPECT_EQ(device.parameter(1), 1);
    EXPECT_EQ(device.processStatus(1), 1);
    device.setStalled(false);
    // The request made during the stall was kept, and is served once the stall ends.
    EXPECT_EQ(device.parameter(1), 0);
}

} // namespace
