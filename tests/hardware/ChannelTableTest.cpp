// The channel table: row order, the twelve columns, data indices, periods
// and the serial sensors' derived channels.

#include "support/TestDocument.h"

#include "hardware/ChannelTable.h"
#include "hardware/SerialSensors.h"

using namespace tavilo;
using namespace tavilo::hardware;
using testsupport::documentWith;
using testsupport::loadXml;

namespace {

class ChannelTable : public testsupport::ConfiguredTest
{
};

QStringList rowOf(const TInfoCanaux &table, int row)
{
    QStringList cells;
    // Columns are numbered from 1 and rows from 0, and the column comes first in the call.
    for (int column = 1; column <= TInfoCanaux::ColumnCount; ++column)
        cells << table.cell(column, row);
    return cells;
}

// One channel of every kind, internal arrays and a serial sensor, each with
// its own buffer size so that column 12 shows where it comes from.
const QByteArray kEveryKind = documentWith(R"(
  <EAN NOM="Force" FE="500" GAIN="1" NUMERO="3" UNITE="N" AMIN="-10" AMAX="10" UMIN="-10" UMAX="10" TAILLETAMPON="101" />
  <SAN NOM="Consigne" FE="1000" NUMERO="2" TAILLETAMPON="102" />
  <SNUM NOM="Led" NUMERO="17" TAILLETAMPON="104" />
  <ENUM NOM="Bouton" NUMERO="1" TAILLETAMPON="103" />
  <CANINT NOM="C" GENRE="PUR" FENUMPAR="250" TAILLE="3" FORMAT="Entier" PROPAG="0" VALEUR="0" TAILLETAMPON="105" />
  <CANINT NOM="P" GENRE="PARAMETRE" FENUMPAR="5" TAILLE="1" FORMAT="Flottant" PROPAG="1" VALEUR="0" TAILLETAMPON="106" />
  <PSERIE NUMERO="1" NOM="PS" SYSTEME="SummaGrid IV" BAUDRATE="19200" NBBITDATA="8" NBBITSTOP="1" PARITE="Sans"
          FLUX="RS485" MODE="A la demande" FREQUENCE="100" NBCAPTEURS="3" TAILLETAMPON="107" />
)");

} // namespace

TEST_F(ChannelTable, RowsComeInKindOrderWithEveryColumn)
{
    auto protocol = loadXml(kEveryKind);
    // Digital channels carry no frequency of their own in the document. Their period comes from
    // this shared value: 1000/250 = 4 in both digital rows.
    protocol->root().CTRLESNUM().setFE(250);
    const TInfoCanaux table = hardware::BuildChannelTable(protocol->root(), configuration());

    // The period in the third column is the general frequency over the channel's own, 1000/500 = 2
    // for the first row. An internal array of size 3 gives a row for the whole, with its size in
    // column 11, then one row per element with the element's index there. The parameter row has
    // period 1, since its 5 is no frequency. The sensor count of 3 adds no rows for this device,
    // and all rows of an array or a port repeat its buffer size.
    const QList<QStringList> expected = {
        {"Force", "1", "2", "3", "float", "in", "", "0", "0", "0", "0", "101"},
        {"Consigne", "2", "1", "2", "float", "out", "", "0", "0", "0", "0", "102"},
        // Digital inputs before outputs, whatever the document order.
        {"Bouton", "3", "4", "1", "int", "in", "", "0", "0", "0", "0", "103"},
        {"Led", "4", "4", "17", "int", "out", "", "0", "0", "0", "0", "104"},
        {"C", "5", "4", "", "int", "canint", "PUR", "0", "0", "1", "3", "105"},
        {"C[1]", "6", "4", "", "int", "canint", "PUR", "0", "0", "1", "1", "105"},
        {"C[2]", "7", "4", "", "int", "canint", "PUR", "0", "0", "1", "2", "105"},
        {"C[3]", "8", "4", "", "int", "canint", "PUR", "0", "0", "1", "3", "105"},
        {"P", "9", "1", "", "float", "canint", "PARAM", "1", "0", "0", "0", "106"},
        {"PS_X", "10", "10", "", "float", "in", "", "0", "1", "0", "0", "107"},
        {"PS_Y", "11", "10", "", "float", "in", "", "0", "1", "0", "0", "107"},
        {"PS_BOUTON1", "12", "10", "", "int", "in", "", "0", "1", "0", "0", "107"},
        {"PS_BOUTON2", "13", "10", "", "int", "in", "", "0", "1", "0", "0", "107"},
        {"PS_BOUTON3", "14", "10", "", "int", "in", "", "0", "1", "0", "0", "107"},
        {"PS_TEMPS", "15", "10", "", "float", "in", "", "0", "1", "0", "0", "107"},
    };
    // This has to stop the test, because the loop below uses the table's row number as an index
    // into the expected list.
    ASSERT_EQ(table.rowCount(), expected.size());
    for (int row = 0; row < table.rowCount(); ++row)
        EXPECT_EQ(rowOf(table, row), expected[row]) << "row " << row;

    // Column 4 holds the analog and digital rows only.
    EXPECT_EQ(table.column(TInfoCanaux::HardwareNumber).size(), 4);
    // Row 4 is the first internal channel, directly after the four rows that have a hardware
    // number.
    EXPECT_FALSE(table.hasHardwareNumber(4));
    // The result is a row counted from zero, one less than the data index of 7 shown in that row.
    EXPECT_EQ(table.indexOf(QStringLiteral("C[2]")), 6);
    // The lookup distinguishes upper and lower case, unlike the check for stimulus use.
    EXPECT_EQ(table.indexOf(QStringLiteral("c[2]")), -1);
}

struct ProcessCase
{
    int nbProcess;
    int numProcess;
    int firstIndex;
};

void PrintTo(const ProcessCase &c, std::ostream *out)
{
    *out << "NbProcess " << c.nbProcess << ", NumProcess " << c.numProcess;
}

// ConfiguredTest already brings the test base class, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class DataIndexStart : public testsupport::ConfiguredTest, public ::testing::WithParamInterface<ProcessCase>
{
};

TEST_P(DataIndexStart, FollowsTheProcessRange)
{
    // Both values must be set before the table is built, since the data indices are assigned
    // during the build.
    configuration().NbProcess = GetParam().nbProcess;
    configuration().NumProcess = GetParam().numProcess;
    auto protocol = loadXml(kEveryKind);
    const TInfoCanaux table = hardware::BuildChannelTable(protocol->root(), configuration());
    EXPECT_EQ(table.cell(TInfoCanaux::DataIndex, 0).toInt(), GetParam().firstIndex);
    // Indices run on without gaps from the first row to the last: 15 rows starting at 41 end at
    // 55.
    EXPECT_EQ(table.cell(TInfoCanaux::DataIndex, table.rowCount() - 1).toInt(),
              GetParam().firstIndex + table.rowCount() - 1);
}

// The first process starts at 1 however many there are. The other starts fit equal shares: 40
// indices each for two processes, 26 for three (2 * 26 + 1 = 53) and 20 for four (3 * 20 + 1 =
// 61).
INSTANTIATE_TEST_SUITE_P(Processes, DataIndexStart,
                         ::testing::Values(ProcessCase{1, 1, 1}, ProcessCase{2, 1, 1}, ProcessCase{2, 2, 41},
                                           ProcessCase{3, 3, 53}, ProcessCase{4, 4, 61}));

// With a process count of zero there is no share from which the rows could be numbered, so the
// build throws instead of returning a table.
TEST_F(ChannelTable, NoProcessRangeIsRefused)
{
    configuration().NbProcess = 0;
    auto protocol = loadXml(kEveryKind);
    EXPECT_THROW(hardware::BuildChannelTable(protocol->root(), configuration()), Error);
}

TEST_F(ChannelTable, PeriodsRoundHalvesToEven)
{
    // 7000/2800 = 2.5 and 7000/2000 = 3.5: both halves go to the even
    // neighbour.
    auto protocol = loadXml(documentWith(R"(
      <SAN NOM="A" FE="2800" NUMERO="1" TAILLETAMPON="1" />
      <SAN NOM="B" FE="2000" NUMERO="2" TAILLETAMPON="1" />
      <SAN NOM="C" FE="2333.33333333333" NUMERO="3" TAILLETAMPON="1" />)",
                                         7000));
    const TInfoCanaux table = hardware::BuildChannelTable(protocol->root(), configuration());
    // Rounding halves upwards would give 3 for the first row. The third frequency is a rounded
    // 7000/3, so its quotient is not exactly 3 and still has to come out as 3.
    EXPECT_EQ(table.column(TInfoCanaux::Period), (QStringList{"2", "4", "3"}));
}

TEST_F(ChannelTable, AZeroFrequencyIsReportedWithTheChannelName)
{
    // One case for each place a frequency is read from: a port, an analog channel and an internal
    // one. The last is negative, so the check covers more than zero. All three share one name,
    // which lets a single comparison serve them all.
    const QByteArray cases[] = {
        R"(<PSERIE NUMERO="2" NOM="TETE" SYSTEME="Polhemus" BAUDRATE="115200" NBBITDATA="8" NBBITSTOP="1" PARITE="Sans"
                   FLUX="RS485" MODE="Continu" FREQUENCE="0" NBCAPTEURS="1" TAILLETAMPON="1" />)",
        R"(<EAN NOM="TETE" FE="0" GAIN="1" NUMERO="1" UNITE="V" AMIN="0" AMAX="1" UMIN="0" UMAX="1" TAILLETAMPON="1" />)",
        R"(<CANINT NOM="TETE" GENRE="PUR" FENUMPAR="-5" TAILLE="1" FORMAT="Entier" PROPAG="0" VALEUR="0" TAILLETAMPON="1" />)",
    };
    for (const QByteArray &channel : cases) {
        auto protocol = loadXml(documentWith(channel));
        try {
            hardware::BuildChannelTable(protocol->root(), configuration());
            // Reached only if the build did not throw. It records the failure without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << "no error for " << channel.constData();
        } catch (const Error &error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("\"TETE\""))) << error.message().toStdString();
        }
    }
}

TEST_F(ChannelTable, ParameterChannelsAndPortsWithoutValuesNeedNoFrequency)
{
    // A parameter's FENUMPAR is its number; an ICE port has no derived rows.
    auto protocol = loadXml(documentWith(R"(
      <CANINT NOM="P" GENRE="PARAMETRE" FENUMPAR="0" TAILLE="1" FORMAT="Entier" PROPAG="0" VALEUR="0" TAILLETAMPON="1" />
      <PSERIE NUMERO="1" NOM="ICE1" SYSTEME="ICE" FREQUENCE="0" />)"));
    const TInfoCanaux table = hardware::BuildChannelTable(protocol->root(), configuration());
    // The port also has no buffer size, and the build still succeeds: without derived rows,
    // neither that nor its zero frequency matters.
    EXPECT_EQ(table.column(TInfoCanaux::Name), QStringList{"P"});
}

TEST_F(ChannelTable, AMissingBufferSizeStopsTheTable)
{
    auto protocol = loadXml(documentWith(R"(<SAN NOM="A" FE="1000" NUMERO="1" />)"));
    try {
        hardware::BuildChannelTable(protocol->root(), configuration());
        ADD_FAILURE();
    } catch (const Error &error) {
        // The message names the missing attribute, not the channel.
        EXPECT_EQ(error.message(), QStringLiteral("Noeud \"TAILLETAMPON\" non trouvé"));
    }
}

// The suffixes are listed in row order without the port name, which the test puts in front;
// integerRows tells how many of the rows hold integers.
struct SensorCase
{
    const char *device;
    int sensorCount;
    QStringList suffixes;
    int integerRows;
};

void PrintTo(const SensorCase &c, std::ostream *out)
{
    *out << c.device << " x" << c.sensorCount;
}

class SerialDerivedChannels : public ::testing::TestWithParam<SensorCase>
{
};

TEST_P(SerialDerivedChannels, FollowTheDeviceAndTheSensorCount)
{
    const SensorCase &c = GetParam();
    QStringList names;
    int integers = 0;
    for (const DerivedChannel &channel :
         serialDerivedChannels(QString::fromUtf8(c.device), QStringLiteral("P"), c.sensorCount)) {
        names << channel.name;
        // The comparison adds 1 for an integer row and 0 for any other.
        integers += channel.valueType == QLatin1String("int");
    }
    QStringList expected;
    for (const QString &suffix : c.suffixes)
        expected << QStringLiteral("P") + suffix;
    EXPECT_EQ(names, expected);
    EXPECT_EQ(integers, c.integerRows);
}

// The first device gives six rows per sensor and a single time row: 2 * 6 + 1 = 13. The second
// gives as many but puts no sensor number in the names, so two sensors produce repeated names, and
// code that looks rows up by name must expect that. The last two devices give no rows, whatever
// the sensor count.
INSTANTIATE_TEST_SUITE_P(
    Devices, SerialDerivedChannels,
    ::testing::Values(
        SensorCase{"Polhemus", 2,
                   {"_C1_X", "_C1_Y", "_C1_Z", "_C1_THETAX", "_C1_THETAY", "_C1_THETAZ", "_C2_X", "_C2_Y",
                    "_C2_Z", "_C2_THETAX", "_C2_THETAY", "_C2_THETAZ", "_TEMPS"},
                   0},
        SensorCase{"Bird", 2,
                   {"_X", "_Y", "_Z", "_THETAX", "_THETAY", "_THETAZ", "_X", "_Y", "_Z", "_THETAX", "_THETAY",
                    "_THETAZ", "_TEMPS"},
                   0},
        SensorCase{"SummaGrid IV", 1, {"_X", "_Y", "_BOUTON1", "_BOUTON2", "_BOUTON3", "_TEMPS"}, 3},
        SensorCase{"CODAmotion", 2, {"_C1_X", "_C1_Y", "_C1_Z", "_C2_X", "_C2_Y", "_C2_Z", "_FRAMEID"}, 0},
        SensorCase{"CODAmotion (CAN)", 1, {"_C1_X", "_C1_Y", "_C1_Z", "_FRAMEID"}, 0},
        SensorCase{"ICE", 2, {}, 0}, SensorCase{"BERGERLAHR", 1, {}, 0}));

TEST_F(ChannelTable, APolhemusWithTwoSensorsGivesThirteenRows)
{
    // The longer raw string delimiter is required: the mode text contains a closing parenthesis
    // followed by a quote, which would end a plain raw string there.
    auto protocol = loadXml(documentWith(R"xml(
      <PSERIE NUMERO="1" NOM="P" SYSTEME="Polhemus" BAUDRATE="115200" NBBITDATA="8" NBBITSTOP="1" PARITE="Sans"
              FLUX="RS485" MODE="Continu (120,60,40,30 Hz)" FREQUENCE="60" NBCAPTEURS="2" TAILLETAMPON="500" />)xml"));
    const TInfoCanaux table = hardware::BuildChannelTable(protocol->root(), configuration());
    // Stops the test on a wrong count, because the lines below read rows up to 12.
    ASSERT_EQ(table.rowCount(), 13);
    EXPECT_EQ(table.cell(TInfoCanaux::Name, 0), QStringLiteral("P_C1_X"));
    EXPECT_EQ(table.cell(TInfoCanaux::Name, 11), QStringLiteral("P_C2_THETAZ"));
    EXPECT_EQ(table.cell(TInfoCanaux::Name, 12), QStringLiteral("P_TEMPS"));
    // Round(1000/60) = 17
    EXPECT_EQ(table.column(TInfoCanaux::Period), QStringList(13, QStringLiteral("17")));
    EXPECT_EQ(table.column(TInfoCanaux::BufferSize), QStringList(13, QStringLiteral("500")));
}
