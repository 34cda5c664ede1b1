// The rules the hardware editor applies: names, frequency lists, digital
// numbers per system type, serial port defaults, stimulus use.

#include "support/TestDocument.h"

#include "hardware/ChannelRules.h"
#include "hardware/SerialPortRules.h"

using namespace tavilo;
using namespace tavilo::hardware;

// Each entry is the general frequency divided by 1, 2, 3 and so on, and the first result below 100
// is still listed before the list ends. From 1000 the tenth entry is exactly 100, which is not
// below the limit, so 1000/11 follows as the last one. A general frequency of 50 is already below
// it and stands alone.
TEST(FrequencyList, OffersEveryValueDownToTheFirstBelowOneHundred)
{
    // The expected texts use a comma, so the separator is set before the lists are built and reset
    // at the end. EXPECT_EQ lets the test run on after a mismatch, so the reset is still reached.
    platform::setDecimalSeparator(u',');
    // Values carry 15 significant digits, with the last one rounded: 1000/6 ends in 7, and 1000/11
    // gets one more decimal than 1000/9 because it has one digit fewer before the comma.
    EXPECT_EQ(frequencyList(1000),
              (QStringList{"1000", "500", "333,333333333333", "250", "200", "166,666666666667",
                           "142,857142857143", "125", "111,111111111111", "100", "90,9090909090909"}));
    EXPECT_EQ(frequencyList(50), QStringList{"50"});
    EXPECT_EQ(frequencyList(100), (QStringList{"100", "50"}));
    platform::resetDecimalSeparator();
}

TEST(FrequencyList, PositionOfAStoredFrequency)
{
    EXPECT_EQ(frequencyListPosition(1000, 1000), 0);
    // Positions count from zero, so a frequency of 1000/3 is at 2. The stored number has only 15
    // digits and is not the exact quotient, so the lookup has to accept a rounded value.
    EXPECT_EQ(frequencyListPosition(1000, 333.333333333333), 2);
    EXPECT_EQ(frequencyListPosition(1000, 90.9090909090909), 10);
    // Zero is no division of the general frequency, and -1 reports that the list has no such
    // entry.
    EXPECT_EQ(frequencyListPosition(1000, 0), -1);
}

// One key typed at the end of a text. The two flags are independent: a refused key can leave a
// text that may be confirmed, and an accepted backspace can leave an empty one that may not.
struct KeystrokeCase
{
    const char *before;
    char16_t typed;
    const char *after;
    bool accepted;
    bool confirmable;
};

// GoogleTest calls this to describe a failing case. The key is printed as its character code
// because a backspace would not be readable; it shows up as 8.
void PrintTo(const KeystrokeCase &c, std::ostream *out)
{
    *out << '"' << c.before << "\" + " << int(c.typed);
}

class ChannelNameFilter : public ::testing::TestWithParam<KeystrokeCase>
{
};

TEST_P(ChannelNameFilter, FiltersEachKeystroke)
{
    const KeystrokeCase &c = GetParam();
    // The filter takes the text before the key and returns the whole new text, so a refused key
    // has to give back the old text unchanged.
    const NameFilterResult result = filterTypedCharacter(QString::fromUtf8(c.before), QChar(c.typed));
    EXPECT_EQ(result.text, QString::fromUtf8(c.after));
    EXPECT_EQ(result.accepted, c.accepted);
    EXPECT_EQ(result.confirmable, c.confirmable);
}

// A digit is refused as the first character but accepted after a letter, as are the underscore and
// the dot. Hyphen, space and accented letters are refused. The last case starts with 26 + 6 = 32
// characters, the longest name allowed, so one more letter is dropped while the name stays
// confirmable.
INSTANTIATE_TEST_SUITE_P(
    Keystrokes, ChannelNameFilter,
    ::testing::Values(KeystrokeCase{"", u'9', "", false, false}, KeystrokeCase{"", u'a', "a", true, true},
                      KeystrokeCase{"ab", u'9', "ab9", true, true}, KeystrokeCase{"a", u'_', "a_", true, true},
                      KeystrokeCase{"a", u'.', "a.", true, true}, KeystrokeCase{"a", u'-', "a", false, true},
                      KeystrokeCase{"a", u' ', "a", false, true}, KeystrokeCase{"a", u'é', "a", false, true},
                      KeystrokeCase{"a", u'\b', "", true, false},
                      // Deleting the letter in front of digits leaves no digit first.
                      KeystrokeCase{"a12b", u'\b', "a12", true, true},
                      KeystrokeCase{"abcdefghijklmnopqrstuvwxyzABCDEF", u'G', "abcdefghijklmnopqrstuvwxyzABCDEF",
                                    false, true}));

// A plain TEST that makes no use of the parameterized fixture of the same name; the keystroke
// cases run under the Keystrokes prefix.
TEST(ChannelNameFilter, WholeTexts)
{
    EXPECT_EQ(filterChannelName(QStringLiteral("9abc")), QStringLiteral("abc"));
    // Characters are dropped one by one, not the whole text: 1, 2 and the space go because no
    // letter has come yet or they are not allowed, then the hyphen goes, and the remaining letters
    // close up.
    EXPECT_EQ(filterChannelName(QStringLiteral("12 Force-x")), QStringLiteral("Forcex"));
    // A text that is too long is cut to 32 characters instead of being refused.
    EXPECT_EQ(filterChannelName(QString(40, u'x')).size(), 32);
}

TEST(ChannelNames, NewChannelsAreOfferedTheNextName)
{
    // The offered number is the given count plus one, so 2 gives 3, behind a prefix that depends
    // on the channel kind.
    EXPECT_EQ(offeredChannelName(ChannelKind::AnalogInput, 2), QStringLiteral("EAN3"));
    EXPECT_EQ(offeredChannelName(ChannelKind::Internal, 0), QStringLiteral("CANINT1"));
    EXPECT_EQ(offeredChannelName(ChannelKind::DigitalOutput, 4), QStringLiteral("SNUM5"));
}

// The field resetNumber is compared only for refused numbers, so the 0 in the accepted cases is a
// filler and not an expected result.
struct DigitalCase
{
    const char *systemType;
    DigitalDirection direction;
    int number;
    bool accepted;
    int resetNumber;
};

void PrintTo(const DigitalCase &c, std::ostream *out)
{
    *out << c.systemType << (c.direction == DigitalDirection::Input ? " input " : " output ") << c.number;
}

class DigitalNumberRules : public ::testing::TestWithParam<DigitalCase>
{
};

TEST_P(DigitalNumberRules, DependOnTheSystemType)
{
    const DigitalCase &c = GetParam();
    const DigitalNumberCheck check = checkDigitalNumber(QString::fromUtf8(c.systemType), c.direction, c.number);
    EXPECT_EQ(check.accepted, c.accepted);
    // Message and replacement number have a meaning only after a refusal. Both system names that
    // refuse numbers share the same opening of the message, so one prefix serves all the refused
    // cases.
    if (!c.accepted) {
        EXPECT_EQ(check.resetNumber, c.resetNumber);
        EXPECT_TRUE(check.message.startsWith(QStringLiteral("Le systeme est de type \"Gold\" - Sélectionnez")));
    }
}

// The cases sit on the edges of the ranges: for the first system type 16 is the last valid input
// and the first invalid output, 17 the reverse. The type with the suffix II keeps the output rule
// but takes inputs up to 32. A refused number is replaced by the lowest valid one, 17 for outputs
// and 1 for inputs.
INSTANTIATE_TEST_SUITE_P(
    Systems, DigitalNumberRules,
    ::testing::Values(DigitalCase{"ADWINGOLD", DigitalDirection::Output, 17, true, 0},
                      DigitalCase{"ADWINGOLD", DigitalDirection::Output, 16, false, 17},
                      DigitalCase{"ADWINGOLD II", DigitalDirection::Output, 1, false, 17},
                      DigitalCase{"ADWINGOLD", DigitalDirection::Input, 16, true, 0},
                      DigitalCase{"ADWINGOLD", DigitalDirection::Input, 17, false, 1},
                      DigitalCase{"ADWINGOLD II", DigitalDirection::Input, 32, true, 0},
                      DigitalCase{"ADWINPRO", DigitalDirection::Output, 1, true, 0},
                      DigitalCase{"ADWINPRO II", DigitalDirection::Input, 32, true, 0}));

TEST(DigitalNumberRules, ExactMessages)
{
    EXPECT_EQ(checkDigitalNumber(QStringLiteral("ADWINGOLD"), DigitalDirection::Input, 20).message,
              QStringLiteral("Le systeme est de type \"Gold\" - Sélectionnez un numéro entre 1 et 16 pour une "
                             "entrée numérique."));
    EXPECT_EQ(checkDigitalNumber(QStringLiteral("ADWINGOLD"), DigitalDirection::Output, 2).message,
              QStringLiteral("Le systeme est de type \"Gold\" - Sélectionnez un numéro entre 17 et 32 pour une "
                             "sortie numérique."));
}

TEST(DigitalNumberRules, NewChannelsAreOfferedAValidNumber)
{
    // Count plus one would be 4, which this system type refuses for an output, so the lowest valid
    // output is offered instead. The next line has the same count on a type without that limit and
    // does get 4.
    EXPECT_EQ(offeredChannelNumber(QStringLiteral("ADWINGOLD II"), ChannelKind::DigitalOutput, 3), 17);
    EXPECT_EQ(offeredChannelNumber(QStringLiteral("ADWINPRO"), ChannelKind::DigitalOutput, 3), 4);
    EXPECT_EQ(offeredChannelNumber(QStringLiteral("ADWINGOLD"), ChannelKind::DigitalInput, 0), 1);
    EXPECT_EQ(offeredChannelNumber(QStringLiteral("ADWINGOLD"), ChannelKind::AnalogOutput, 4), 5);
}

// Holds just what differs between devices; values common to all of them are written in the test
// body. The field lineSettingsEditable stands for three flags: baud rate, parity and data bits.
struct DeviceDefaultsCase
{
    const char *device;
    int baudRate;
    int dataBits;
    const char *parity;
    const char *mode;
    int frequency; // -1: FEG
    FrequencyField field;
    bool modeEditable;
    bool sensorCountEditable;
    bool lineSettingsEditable;
};

void PrintTo(const DeviceDefaultsCase &c, std::ostream *out)
{
    *out << c.device;
}

class SerialPortDefaults : public ::testing::TestWithParam<DeviceDefaultsCase>
{
};

TEST_P(SerialPortDefaults, FollowTheDeviceType)
{
    const DeviceDefaultsCase &c = GetParam();
    // The general frequency of 2000 differs from every fixed default in the table (120 and 100),
    // so a device that should follow it can't pass by accident with a constant.
    const SerialPortControls controls = serialPortDefaults(QString::fromUtf8(c.device), 2000, 1);
    EXPECT_EQ(controls.baudRate, c.baudRate);
    EXPECT_EQ(controls.dataBits, c.dataBits);
    EXPECT_EQ(controls.stopBits, 1.0);
    EXPECT_EQ(controls.parity, QString::fromUtf8(c.parity));
    EXPECT_EQ(controls.handshake, QStringLiteral("no handshake (DTR/DSR)"));
    EXPECT_EQ(controls.mode, QString::fromUtf8(c.mode));
    // A negative table entry means that the general frequency passed in above is expected.
    EXPECT_EQ(controls.frequency, c.frequency < 0 ? 2000 : c.frequency);
    EXPECT_EQ(controls.frequencyField, c.field);
    EXPECT_EQ(controls.sensorCount, 1);
    EXPECT_EQ(controls.modeEditable, c.modeEditable);
    EXPECT_EQ(controls.sensorCountEditable, c.sensorCountEditable);
    EXPECT_EQ(controls.baudRateEditable, c.lineSettingsEditable);
    EXPECT_EQ(controls.parityEditable, c.lineSettingsEditable);
    EXPECT_EQ(controls.dataBitsEditable, c.lineSettingsEditable);
    // Compares two truth values: the warning must be empty for each device but the CAN one, and
    // must not be empty for that one.
    EXPECT_EQ(controls.warning.isEmpty(), QString::fromUtf8(c.device) != QLatin1String("CODAmotion (CAN)"));
}

// The first and fifth devices have the same mode text, yet the first lets the sensor count set the
// frequency while the fifth is fixed. The mode alone therefore does not decide the initial field
// state; the device does too. Only the CAN device locks the line settings.
INSTANTIATE_TEST_SUITE_P(
    Devices, SerialPortDefaults,
    ::testing::Values(
        DeviceDefaultsCase{"Polhemus", 115200, 8, "Sans", "Continu (120,60,40,30 Hz)", 120,
                           FrequencyField::FollowsSensorCount, true, true, true},
        DeviceDefaultsCase{"ICE", 115200, 8, "Sans", "A la demande", 100, FrequencyField::FreeText, false, false,
                           true},
        DeviceDefaultsCase{"Bird", 115200, 8, "Sans", "A la demande", 100, FrequencyField::Fixed, false, false,
                           true},
        DeviceDefaultsCase{"SummaGrid IV", 19200, 8, "Sans", "A la demande", 100, FrequencyField::FreeText, false,
                           false, true},
        DeviceDefaultsCase{"BERGERLAHR", 9600, 7, "Paire", "Continu (120,60,40,30 Hz)", -1, FrequencyField::Fixed,
                           false, false, true},
        DeviceDefaultsCase{"CODAmotion", 115200, 8, "Sans", "Continu", -1, FrequencyField::FreeText, false, true,
                           true},
        DeviceDefaultsCase{"CODAmotion (CAN)", 1000000, 8, "Sans", "Continu", -1, FrequencyField::FreeText, false,
                           true, false}));

TEST(SerialPortModeRule, FrequencyFollowsTheSensorCountInTheFirstMode)
{
    SerialPortControls controls = serialPortDefaults(QStringLiteral("Polhemus"), 1000, 1);
    // The entries are 120 divided by the sensor count, 120/3 = 40 for example, and are indexed by
    // count - 1.
    const int expected[] = {120, 60, 40, 30};
    for (int count = 1; count <= 4; ++count) {
        controls.sensorCount = count;
        // The rule works in place: it reads mode and sensor count from the controls and writes
        // frequency and field state back, so it has to be called after each change to either.
        applyModeRule(controls);
        EXPECT_EQ(controls.frequency, expected[count - 1]);
        EXPECT_EQ(controls.frequencyField, FrequencyField::FollowsSensorCount);
    }
    controls.mode = QStringLiteral("Continu");
    applyModeRule(controls);
    EXPECT_EQ(controls.frequencyField, FrequencyField::FreeText);
    EXPECT_EQ(controls.frequency, 30); // kept, now typed freely
}

TEST(SerialPortWarnings, CanWarningNamesTheRequiredFrequencyPerPort)
{
    // The two ports need different minimum frequencies, 15 kHz and 10 kHz, and their texts also
    // break the line at different places, so neither can be derived from the other by swapping the
    // number.
    EXPECT_EQ(codaCanWarning(1),
              QStringLiteral("Attention : pour utiliser le CODAmotion avec le port CAN du keithley, n'oubliez pas "
                             "de \n\r régler la fréquence d'échantillonnage globale à 15kHz ou plus."));
    EXPECT_EQ(codaCanWarning(2),
              QStringLiteral("Attention : pour utiliser le CODAmotion avec le port CAN du keithley, n'oubliez pas "
                             "\n\rde régler la fréquence d'échantillonnage globale à 10kHz ou plus."));
    // The third argument of serialPortDefaults is the port number, and it selects the text of the
    // warning.
    EXPECT_EQ(serialPortDefaults(QStringLiteral("CODAmotion (CAN)"), 1000, 2).warning, codaCanWarning(2));
}

TEST(StimulusUse, AnyTrialTypeCountsAndCaseIsIgnored)
{
    // The stimulus sits in the second ST and inside a nested BLOC, so a search that stops at the
    // first ST or at the outer blocks would miss it.
    auto protocol = testsupport::loadXml(testsupport::documentWith(R"(
      <ST NOM="A"><BLOC GENRE="NORMAL" /></ST>
      <ST NOM="B"><BLOC GENRE="NORMAL"><BLOC GENRE="IF">
        <FONCTION GENRE="S" FICHIER="bip.dat"><SORTIE NOM="Haut_Parleur" /><ADBASIC /><PASCAL /></FONCTION>
      </BLOC></BLOC></ST>)"));
    const document::TXMLROOTType root = protocol->root();
    EXPECT_TRUE(isDrivenByStimulus(root, QStringLiteral("haut_parleur")));
    // Only a whole name counts; the beginning of a used name is not a use.
    EXPECT_FALSE(isDrivenByStimulus(root, QStringLiteral("Haut")));
    EXPECT_EQ(stimulusUseMessages(),
              (QStringList{"Ce canal est utilisé dans un Stimulus d'une des Séquences types.",
                           "Veuillez modifier ce stimulus avant de supprimer le canal."}));
}
