// Recorded data files: their content, the rules of their names, their
// folders, and the curve load with gain, offset, growth and the digital rule.

#include "InspectionFixture.h"

#include "hardware/ChannelTable.h"
#include "inspection/Curve.h"
#include "inspection/DataFiles.h"
#include "platform/FileError.h"

using namespace tavilo;
using namespace tavilo::inspection;
using tavilo::test::floatBytes;

namespace {

// Adds nothing to the data directory fixture; it gives these tests a suite name of their own.
class DataFilesTest : public test::DataDirectoryTest
{
};

} // namespace

TEST_F(DataFilesTest, ContentIsWholeLittleEndianSamples)
{
    // 10 bytes: two samples and two bytes that are not one.
    const QString path = writeRaw("SUJ1", "EAN1_S1_E1.sau", floatBytes({1.5f, -2.0f}) + QByteArray("\x01\x02", 2));
    // 10 / 4 rounds down to 2, and reading stops at the same place: an incomplete last sample is
    // ignored, not an error. A missing file, however, throws.
    EXPECT_EQ(sampleCountOf(path), 2);
    EXPECT_EQ(readSamples(path), (std::vector<float>{1.5f, -2.0f}));
    EXPECT_THROW(readSamples(experiments + "absent.sau"), platform::FileError);
}

TEST_F(DataFilesTest, WrittenCurvesReadBackRoundedToSinglePrecision)
{
    // 0.1 and 1.0 / 3.0 have no exact single precision form, so they come back changed, while -2.5
    // and 3.0 come back as they were. The comparison below is therefore made with
    // float(values[i]).
    const std::vector<double> values{0.1, -2.5, 1e10, 3.0, 1.0 / 3.0};
    const QString path = experiments + "curve.sau";
    writeSamples(path, std::span<const double>(values));
    // Five samples of 4 bytes and nothing else: the file has no header.
    EXPECT_EQ(contentOf(path).size(), 20);
    const std::vector<float> read = readSamples(path);
    ASSERT_EQ(read.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(read[i], float(values[i]));

    // A curve without points is refused and the file stays as it was.
    try {
        // The check has to come before the file is opened for writing, since opening would already
        // cut it to zero bytes. The size of 20 afterwards shows that it does.
        writeSamples(path, std::span<const float>());
        FAIL() << "an empty curve was written";
    } catch (const Error &error) {
        EXPECT_EQ(error.message(), EmptyCurveWriteMessage);
    }
    EXPECT_EQ(contentOf(path).size(), 20);
}

TEST_F(DataFilesTest, ChannelNameCountsThePartsFromTheEnd)
{
    // parts is the number of underscore-separated pieces to drop from the end once the extension
    // is gone. Counting from there lets a channel name contain underscores: Force_X_ST2_E3 without
    // its last 2 pieces is Force_X. With 0 the whole base name is the channel. EAN1_E1 has just 2
    // pieces, so nothing would be left and there is no channel.
    struct Case { const char *file; int parts; std::optional<QString> channel; };
    const Case cases[] = {
        {"EAN1_S1_E1.sau", 2, "EAN1"},
        {"Force_X_ST2_E3.sau", 2, "Force_X"},
        {"Force_X_S1_E3.sau", 0, "Force_X_S1_E3"},
        {"A.B_S1_E1.sau", 2, "A.B"},
        {"EAN1_ST1_Session1_S1_E1.sau", 4, "EAN1"},
        {"EAN1_E1.sau", 2, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(channelOfFileName(c.file, c.parts), c.channel) << c.file;
}

TEST_F(DataFilesTest, TitleGroupAndNameOfAFile)
{
    // The title stops at the first point, whereas channelOfFileName drops only the extension and
    // keeps "A.B".
    EXPECT_EQ(curveTitle("A.B_S1_E1.sau"), "A");
    EXPECT_EQ(curveTitle("EAN1_S1_E1.sau"), "EAN1_S1_E1");
    EXPECT_EQ(fileGroup("EAN1_S1_E1.sau"), "S1");
    // The group runs from the first underscore to the next one. Without a second underscore it
    // runs to the end of the name and keeps the extension; without any it is empty.
    EXPECT_EQ(fileGroup("EAN1_S12.sau"), "S12.sau");
    EXPECT_EQ(fileGroup("EAN1.sau"), "");

    FileNameOptions all{true, true, true, true};
    EXPECT_EQ(dataFileName(all, "EAN1", "ST1", "Session1", 2, 3), "EAN1_ST1_Session1_S2_E3.sau");
    EXPECT_EQ(dataFileName({}, "EAN1", "ST1", "Session1", 2, 3), "EAN1_S2_E3.sau");
    // Four pieces follow the channel when all options are set, which is the number that
    // channelOfFileName needs to find the channel again.
    EXPECT_EQ(all.partCount(), 4);
}

TEST_F(DataFilesTest, RatesAreRealDivisions)
{
    const auto protocol = testsupport::loadXml(testsupport::documentWith(
        R"(<EAN NOM="E" FE="90.909" GAIN="1" NUMERO="1" UNITE="V" AMIN="-10" AMAX="10" UMIN="-10" UMAX="10" TAILLETAMPON="1000" />)"));
    const hardware::TInfoCanaux table = hardware::BuildChannelTable(protocol->root(), configuration());
    ASSERT_EQ(table.cell(hardware::TInfoCanaux::Period, 0), "11");
    // 1000 / 90.909 is about 11.00001, stored as period 11. The rate is then 1000 / 11 =
    // 90.9090..., neither the 90.909 of the document nor 90 from an integer division.
    EXPECT_DOUBLE_EQ(*channelRate(table, 1000, "E"), 1000.0 / 11.0);
    EXPECT_FALSE(channelRate(table, 1000, "F"));
    EXPECT_EQ(unknownChannelMessage("F"), "le canal \"F\" est inconnu !");
}

TEST_F(DataFilesTest, EntriesAndTheirFolders)
{
    const auto protocol = testsupport::loadXml(test::inspectionDocument());
    EXPECT_EQ(inspectionEntries(protocol->root()), (QStringList{"SUJ1", "Test_ST0", "Test_ST1"}));
    EXPECT_EQ(entryDirectory(experiments, "Test_ST1"), experiments + "Test_ST1/");
    EXPECT_THROW(entryDirectory(experiments, "../elsewhere"), Error);

    writeSau("SUJ1", "EAN1_S1_E2.sau", {1});
    writeSau("SUJ1", "ean1_S1_E1.SAU", {1});
    writeRaw("SUJ1", "EAN1_S1_E1.txt", "1;0\r\n");
    // The extension matches in either case, and the order ignores case too: a plain character
    // order would put "EAN1_S1_E2.sau" before "ean1_S1_E1.SAU". The text file is left out.
    EXPECT_EQ(listDataFiles(experiments + "SUJ1"), (QStringList{"ean1_S1_E1.SAU", "EAN1_S1_E2.sau"}));
    EXPECT_TRUE(listDataFiles(experiments + "absent").isEmpty());
}

TEST_F(DataFilesTest, CurveLoadGrowsAppliesGainAndOffsetAndFillsWithZero)
{
    const QString path = writeSau("SUJ1", "EAN1_S1_E1.sau", {1.0f, 2.0f, 3.0f});
    TCurve curve("EAN1_S1_E1", 100.0);
    curve.LoadBinary(path, true);
    EXPECT_EQ(std::vector<float>(curve.values().begin(), curve.values().end()), (std::vector<float>{1, 2, 3}));
    // A point's time is its index divided by the rate: 2 / 100.
    EXPECT_DOUBLE_EQ(curve.time(2), 0.02);
    EXPECT_EQ(curve.filePath(), path);

    // Gain 2 and offset 1 shows every sample as 2v + 1; without growth the
    // curve keeps its length, points past the file's end are 0.
    curve.resize(5);
    curve.setGain(2.0);
    curve.setOffset(1.0);
    // reload() takes no path: it reads again the file that LoadBinary remembered, and it does not
    // grow the curve.
    curve.reload();
    EXPECT_EQ(std::vector<float>(curve.values().begin(), curve.values().end()), (std::vector<float>{3, 5, 7, 0, 0}));
    curve.resize(2);
    curve.reload();
    EXPECT_EQ(curve.count(), 2) << "surplus samples are ignored without growth";

    // A digital curve holds 1 where the value is at least 1.
    const QString digital = writeSau("SUJ1", "D_S1_E1.sau", {0.2f, 1.0f, 0.99f, 7.0f, -3.0f});
    TCurve levels("D", 100.0);
    levels.setDigital(true);
    levels.LoadBinary(digital, true);
    EXPECT_EQ(std::vector<float>(levels.values().begin(), levels.values().end()), (std::vector<float>{0, 1, 0, 1, 0}));
}

TEST_F(DataFilesTest, AnEmptyOrMissingFileLeavesTheCurve)
{
    TCurve curve("x", 10.0);
    curve.resize(3);
    // Growth does not mean taking the file's length: with no samples to read, the curve keeps its
    // three points.
    curve.LoadBinary(writeRaw("SUJ1", "empty.sau", {}), true);
    EXPECT_EQ(std::vector<float>(curve.values().begin(), curve.values().end()), (std::vector<float>{0, 0, 0}));

    curve.setValues({4, 5});
    // The failure comes before the curve is touched, so both the length and the values set above
    // survive.
    EXPECT_THROW(curve.LoadBinary(experiments + "absent.sau", true), platform::FileError);
    EXPECT_EQ(curve.count(), 2);
    EXPECT_EQ(curve.value(1), 5.0f);
}
