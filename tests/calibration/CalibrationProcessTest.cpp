// The calibration process of each system type: its file, its boot file, the
// output masks and the parameters written when it starts.

#include "CalibrationSupport.h"

#include "calibration/CalibrationProcess.h"
#include "calibration/MonitorSetup.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

namespace {

using namespace tavilo::calibration;
using namespace tavilo::calibration::fixtures;

struct SystemCase
{
    const char *systemType;
    const char *processFile;
    const char *bootFile;
    // The calls after loading the process, up to its start; parameters 10
    // and 11 hold 0x100 and 0x2 before the start.
    QStringList start;
};

void PrintTo(const SystemCase &c, std::ostream *out)
{
    *out << c.systemType;
}

class SystemTypeTest : public testing::TestWithParam<SystemCase>
{
};

TEST_P(SystemTypeTest, FilesAndStartSequence)
{
    const SystemCase &c = GetParam();
    const DeviceSettings settings = proSettings(QString::fromLatin1(c.systemType));
    EXPECT_EQ(calibrationProcessFile(settings), QString::fromLatin1(c.processFile));
    EXPECT_EQ(bootFile(settings), QString::fromLatin1(c.bootFile));

    const auto protocol = tavilo::testsupport::loadXml(monitorDocument());
    const MonitorSetup setup = monitorSetup(protocol->root());
    RecordingDevice device;
    device.boot(bootFile(settings));
    device.system.setParameter(10, 0x100);
    device.system.setParameter(11, 0x2);
    device.calls.clear();

    startCalibrationProcess(device, settings, setup);
    EXPECT_EQ(device.calls, QStringList{QStringLiteral("Load_Process ") + c.processFile} + c.start);
    EXPECT_EQ(device.system.processStatus(1), 1);
}

// Outputs 1, 3 and 20: bits 0 and 2 go into parameter 10 and 2^19 shifted
// down by 16 (bit 3) into parameter 11, each OR-ed into what the parameter
// held; the Pro II gets the groups of outputs 1 to 8 and 17 to 24. The
// inputs are differential: parameter 12 is 1.
INSTANTIATE_TEST_SUITE_P(
    Systems, SystemTypeTest,
    testing::Values(
        SystemCase{"ADWINPRO", "/racine/calibration.t91", "/adwin/ADwin9.btl",
                   {"Set_Par 12 1", "Get_Par 10", "Get_Par 11", "Set_Par 10 261", "Set_Par 11 10", "Set_Par 9 1",
                    "Start_Process 1"}},
        SystemCase{"ADWINPRO II Old Cards", "/racine/calibrationPro2OldCards.tB1", "/adwin/ADwin11.btl",
                   {"Set_Par 12 1", "Get_Par 10", "Get_Par 11", "Set_Par 10 261", "Set_Par 11 10", "Set_Par 9 1",
                    "Start_Process 1"}},
        SystemCase{"ADWINPRO II", "/racine/calibrationPro2.tB1", "/adwin/ADwin11.btl",
                   {"Set_Par 10 5", "Set_Par 9 1", "Start_Process 1"}},
        SystemCase{"ADWINGOLD", "/racine/calibrationGold.t91", "/adwin/ADwin9.btl", {"Start_Process 1"}},
        SystemCase{"ADWINGOLD II", "/racine/calibrationGold2.tB1", "/adwin/ADwin11.btl", {"Start_Process 1"}}));

TEST(CalibrationProcessTest, ProcessNumberEndsTheFileName)
{
    DeviceSettings settings = proSettings();
    settings.processNumber = 10;
    EXPECT_EQ(calibrationProcessFile(settings), QStringLiteral("/racine/calibration.t910"));
    settings.systemType = QStringLiteral("ADWINTURBO");
    EXPECT_THROW(calibrationProcessFile(settings), tavilo::Error);
}

TEST(CalibrationProcessTest, MasksCombineOutputsWithOr)
{
    EXPECT_EQ(digitalOutputMask({1, 3, 20}), (1u << 0) + (1u << 2) + (1u << 19));
    // A channel listed twice does not carry into the next bit.
    EXPECT_EQ(digitalOutputMask({3, 3}), 4u);
    EXPECT_EQ(digitalOutputMask({0, 33, 32}), 1u << 31);
    EXPECT_EQ(outputGroupMask({1, 3, 20}), 5);
    EXPECT_EQ(outputGroupMask({8, 9, 16, 24, 25, 32}), 1 | 2 | 4 | 8);
}

} // namespace
