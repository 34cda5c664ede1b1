// The text export (number format, lines, which files) and the analysis file
// of a subject, byte for byte against a file built by a script from the
// layout alone (tests/data/inspection/make_two_trials_adw.py).

#include "InspectionFixture.h"

#include "hardware/ChannelTable.h"
#include "inspection/AnalysisExport.h"
#include "inspection/TextExport.h"

#include <QFileInfo>

using namespace tavilo;
using namespace tavilo::inspection;

namespace {

// Holds a protocol and the channel table built from it. Tests write sample files into the
// subject's folder, export them, and compare the bytes of the result; a test that needs other
// trials calls load() again before exporting.
class ExportTest : public test::DataDirectoryTest
{
protected:
    void SetUp() override
    {
        DataDirectoryTest::SetUp();
        load(test::inspectionDocument());
    }

    // Replaces the protocol and the table together, because a table from an earlier document could
    // give rates and channels that the new protocol does not have.
    void load(const QByteArray &xml)
    {
        protocol = testsupport::loadXml(xml);
        table = hardware::BuildChannelTable(protocol->root(), configuration());
    }

    AnalysisExportResult exportSubject()
    {
        return writeAnalysisFile(protocol->root(), 0, table, experiments);
    }

    // Spelled out instead of being taken from the export's result, so the tests also check where
    // the file is put.
    QString analysisFile() const { return experiments + "SUJ1/ManipSUJ1.adw"; }

    std::unique_ptr<document::ProtocolDocument> protocol;
    hardware::TInfoCanaux table;
};

} // namespace

TEST(ExportNumber, IntegerDigitsAndAtMostSixDecimals)
{
    // The text is rounded to six decimals, then trailing zeros go: float 1.1 is 1.10000002384 and
    // gives "1.1". Halves move away from zero: 0.0078125 gives 0.007813, not 0.007812. A carry may
    // reach the integer part, as 0.9999999 gives "1", and a negative value that rounds to zero
    // loses its sign.
    struct Case { double value; const char *text; };
    const Case cases[] = {
        {1.5, "1.5"}, {-2, "-2"}, {1000, "1000"}, {0, "0"}, {0.01, "0.01"},
        {double(1.1f), "1.1"}, {123456789.0, "123456789"}, {0.0000004, "0"}, {-0.0000004, "0"},
        {0.0000015, "0.000002"}, {0.0078125, "0.007813"}, {-0.0078125, "-0.007813"},
        {0.9999999, "1"}, {999.9999996, "1000"}, {1.0 / 3.0, "0.333333"}, {-2.0 / 3.0, "-0.666667"},
        {std::nan(""), "NAN"}, {-INFINITY, "-INF"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatExportNumber(c.value, u'.'), QString::fromLatin1(c.text)) << c.value;
    EXPECT_EQ(formatExportNumber(-1234.5, u','), "-1234,5");
}

TEST_F(ExportTest, TextFileHasValueAndTimePerLine)
{
    const QString data = writeSau("SUJ1", "EAN1_S1_E1.sau", {1.5f, -2.0f, 1000.0f});
    writeTextExport(data, 100.0f, '.');
    EXPECT_EQ(textExportPath(data), experiments + "SUJ1/EAN1_S1_E1.txt");
    // Each line holds the value, then the time as index / rate: the second sample at 100 per
    // second is at 0.01.
    EXPECT_EQ(contentOf(textExportPath(data)), "1.5;0\r\n-2;0.01\r\n1000;0.02\r\n");

    // The decimal comma leaves the semicolon between the columns alone, so they can still be told
    // apart. The second export replaces the first one's file.
    writeTextExport(data, 100.0f, ',');
    EXPECT_EQ(contentOf(textExportPath(data)), "1,5;0\r\n-2;0,01\r\n1000;0,02\r\n");
}

TEST_F(ExportTest, TextExportFindsTheChannelByTheFileNameRule)
{
    // EAN10's file must not take EAN1's rate (EAN1 occurs in its name), and
    // a file of an unknown channel is listed, not exported.
    const QStringList names{"EAN10_S1_E1.sau", "EAN2_S1_E1.sau", "X_S1_E1.sau"};
    for (const QString &name : names)
        writeSau("SUJ1", name, {1.0f, 2.0f});
    int progress = 0;
    // The empty options mean two name parts after the channel. The second sample's time reveals
    // the rate used: 0.01 for EAN10 at 100 per second, 0.02 for EAN2 at 50.
    const TextExportResult result = exportTextFiles(experiments + "SUJ1", names, table, 100, {}, u'.',
                                                    [&](int done) { progress = done; });
    EXPECT_EQ(result.written, 2);
    EXPECT_EQ(result.skipped, QStringList{"X_S1_E1.sau"});
    // Progress counts the files gone through, including the skipped one.
    EXPECT_EQ(progress, 3);
    EXPECT_EQ(contentOf(experiments + "SUJ1/EAN10_S1_E1.txt"), "1;0\r\n2;0.01\r\n");
    EXPECT_EQ(contentOf(experiments + "SUJ1/EAN2_S1_E1.txt"), "1;0\r\n2;0.02\r\n");
    EXPECT_FALSE(QFileInfo::exists(experiments + "SUJ1/X_S1_E1.txt"));
    EXPECT_TRUE(skippedTextFilesMessage(result.skipped).endsWith("\nX_S1_E1.sau"));
}

TEST_F(ExportTest, AnalysisFileOfATwoTrialSubjectByteForByte)
{
    std::vector<float> first, second;
    // The two trials differ in length, sign and step, so swapped or mixed records would show. All
    // values are exact in single precision, which a comparison byte for byte needs.
    for (int k = 0; k < 10; ++k)
        first.push_back(float(k) / 2);
    for (int k = 0; k < 8; ++k)
        second.push_back(-1.25f * float(k));
    writeSau("SUJ1", "EAN1_S1_E1.sau", first);
    writeSau("SUJ1", "EAN1_S1_E2.sau", second);
    // Not trial 1 of session 1, though it begins like it: matches no trial.
    writeSau("SUJ1", "EAN1_S1_E10.sau", {9.0f});

    ASSERT_TRUE(allSessionsDone(protocol->root().SUJET().Items(0)));
    std::vector<int> progress;
    const AnalysisExportResult result =
        writeAnalysisFile(protocol->root(), 0, table, experiments, [&](int done) { progress.push_back(done); });
    EXPECT_TRUE(result.written);
    EXPECT_EQ(result.path, analysisFile());
    EXPECT_EQ(result.records, 2);
    // The file of trial 10 is not reported either: the list is for unknown trial types and
    // channels, not for files that match no trial.
    EXPECT_TRUE(result.leftOut.isEmpty()) << result.leftOut.join(", ").toStdString();
    EXPECT_EQ(progress, std::vector<int>{1});
    EXPECT_EQ(contentOf(analysisFile()), contentOf(TAVILO_TEST_DATA_DIR "/inspection/two-trials.adw"));
}

TEST_F(ExportTest, AnalysisFileCopiesWholeSamplesOnly)
{
    load(test::inspectionDocument(R"(<ESSAI NOMST="ST1" MODEDEM="Manuel" ETAT="EFFECTUE" />)"));
    // 8 bytes of samples and 2 more: the count must come from whole samples, and the tail must not
    // be copied after them.
    writeRaw("SUJ1", "EAN1_S1_E1.sau", test::floatBytes({1.0f, 2.0f}) + "xy");
    exportSubject();
    const QByteArray bytes = contentOf(analysisFile());
    // The record's last field: sample count 2, then exactly 8 bytes.
    EXPECT_TRUE(bytes.endsWith(QByteArray("\x02\x00\x00\x00", 4) + test::floatBytes({1.0f, 2.0f})));
}

TEST_F(ExportTest, UnknownTrialTypesAndChannelsAreLeftOutAndListed)
{
    // The first trial has an unknown type, so its file gives no record although its channel is
    // known. The second is kept, but its X file is left out. That makes one record and two entries
    // in the list.
    load(test::inspectionDocument(R"(
      <ESSAI NOMST="Absent" MODEDEM="Manuel" ETAT="EFFECTUE" />
      <ESSAI NOMST="ST0" MODEDEM="Manuel" ETAT="EFFECTUE" />)"));
    writeSau("SUJ1", "EAN1_S1_E1.sau", {1.0f});
    writeSau("SUJ1", "EAN1_S1_E2.sau", {2.0f});
    writeSau("SUJ1", "X_S1_E2.sau", {3.0f});

    const AnalysisExportResult result = exportSubject();
    EXPECT_EQ(result.records, 1);
    ASSERT_EQ(result.leftOut.size(), 2);
    EXPECT_TRUE(result.leftOut[0].contains("Absent"));
    EXPECT_TRUE(result.leftOut[1].startsWith("X_S1_E2.sau"));

    const QByteArray bytes = contentOf(analysisFile());
    // The length is given because the text contains zero bytes, where a plain conversion would
    // stop: 4 for the count and 5 for "EAN1|". The literal is split because the E and A of the
    // name would otherwise be read as digits of the \x00 before them.
    const QByteArray header = QByteArray("\x01\x00\x00\x00" "EAN1|", 9);
    EXPECT_TRUE(bytes.startsWith(header)) << "only known channels are listed";
    // Trials 1, then one record: session 1, condition 1, trial type 1 (ST0),
    // one file of channel 1 at 100 samples per second.
    const QByteArray record = QByteArray("\x01\x00\x00\x00" "\x01\x00\x00\x00" "\x01\x00\x00\x00"
                                         "\x01\x00\x00\x00" "\x01\x00\x00\x00", 20);
    EXPECT_TRUE(bytes.contains(QByteArray("ST1|\x01\x00\x00\x00", 8) + record));
    // The record ends with the rate as a float, the sample count 1 and the sample 2.0, which is
    // the value written for the second trial and not the first.
    EXPECT_TRUE(bytes.endsWith(test::floatBytes({100.0f}) + QByteArray("\x01\x00\x00\x00", 4)
                               + test::floatBytes({2.0f})));
}

TEST_F(ExportTest, SessionsMustAllBeDone)
{
    // One trial that has not been carried out is enough for the session, and so the subject, not
    // to be done.
    load(test::inspectionDocument(R"(
      <ESSAI NOMST="ST1" MODEDEM="Manuel" ETAT="EFFECTUE" />
      <ESSAI NOMST="ST1" MODEDEM="Manuel" ETAT="NON EFFECTUE" />)"));
    EXPECT_FALSE(allSessionsDone(protocol->root().SUJET().Items(0)));
    load(test::inspectionDocument(""));
    EXPECT_FALSE(allSessionsDone(protocol->root().SUJET().Items(0))) << "a session without trials is not done";
}

TEST_F(ExportTest, NoDataFileWritesNothing)
{
    // The document still has its trials, but no sample file was written, so the export must not
    // leave a file without records behind.
    const AnalysisExportResult result = exportSubject();
    EXPECT_FALSE(result.written);
    EXPECT_FALSE(QFileInfo::exists(analysisFile()));
    // A name that would lead out of the subject's folder is refused with an exception instead of
    // being turned into a path.
    EXPECT_THROW(analysisFilePath(experiments, "../Manip", "SUJ1"), Error);
}
