// The arithmetic of the lines: volts from raw values, calibrated values,
// output raw values, the shown text and the chart scales.

#include "calibration/Conversions.h"
#include "support/TestDocument.h"

#include <gtest/gtest.h>

namespace {

using namespace tavilo::calibration;
using tavilo::platform::setDecimalSeparator;
using tavilo::platform::resetDecimalSeparator;

// Each row is checked in two stages: the raw value becomes volts through the range that the
// amplitude text names, compared within 1e-9, and those volts then become text with four decimals.
// The separator, the rounding and the limits of outputs are checked by the plain tests further
// down.
struct RawCase
{
    const char *amplitude;
    int raw;
    double volts;
    const char *shown;
};

// GoogleTest finds this overload through the argument's namespace and uses it to name the row in a
// failure instead of dumping its bytes.
void PrintTo(const RawCase &c, std::ostream *out)
{
    *out << c.amplitude << " raw " << c.raw;
}

class RawToVoltsTest : public testing::TestWithParam<RawCase>
{
};

TEST_P(RawToVoltsTest, VoltsAndText)
{
    const RawCase &c = GetParam();
    // The separator outlives the test, so it is fixed before any text is made and reset at the
    // end; otherwise later tests would inherit it.
    setDecimalSeparator(u'.');
    const double volts = rawToVolts(c.raw, analogRange(QString::fromLatin1(c.amplitude)));
    EXPECT_NEAR(volts, c.volts, 1e-9);
    EXPECT_EQ(formatAnalog(volts), QString::fromLatin1(c.shown));
    resetDecimalSeparator();
}

// In the first row 49151 gives 2.49996 V, which four decimals show as 2.5000; 32768 lies just
// above the middle of 0-10 V, 5.00008, and shows as 5.0001.
INSTANTIATE_TEST_SUITE_P(Ranges, RawToVoltsTest,
                         testing::Values(RawCase{"-5-5V", 49151, 49151.0 * 10 / 65535 - 5, "2.5000"},
                                         RawCase{"-10-10V", 0, -10, "-10.0000"},
                                         RawCase{"-10-10V", 65535, 10, "10.0000"},
                                         RawCase{"0-10V", 32768, 32768.0 * 10 / 65535, "5.0001"},
                                         // An unknown range is taken as ±10 V.
                                         RawCase{"?", 65535, 10, "10.0000"}));

TEST(ConversionsTest, CalibratedValue)
{
    const CalibrationPoints points{0, 5, 0, 100};
    // Ends the test here if there is no value, since the next check dereferences the result.
    ASSERT_TRUE(calibratedValue(2.5, points));
    setDecimalSeparator(u'.');
    EXPECT_EQ(formatAnalog(*calibratedValue(2.5, points)), QStringLiteral("50.0000"));
    resetDecimalSeparator();
    // Reversed points work the same way.
    EXPECT_DOUBLE_EQ(*calibratedValue(1, {5, 0, 100, 0}), 20);
    // Equal volts cannot be read through.
    EXPECT_FALSE(calibratedValue(1, {2, 2, 0, 100}));
}

TEST(ConversionsTest, TextUsesTheWorkstationSeparatorAndNoNegativeZero)
{
    setDecimalSeparator(u',');
    EXPECT_EQ(formatAnalog(2.49996), QStringLiteral("2,5000"));
    // Four decimals round this to zero, and the minus sign must go with the digits.
    EXPECT_EQ(formatAnalog(-0.00001), QStringLiteral("0,0000"));
    EXPECT_EQ(formatDigital(1), QStringLiteral("1"));
    resetDecimalSeparator();
}

TEST(ConversionsTest, OutputRawDropsTheFractionAndStaysInRange)
{
    const AnalogRange range = analogRange(QStringLiteral("-10-10V"));
    EXPECT_EQ(outputRaw(0, range), 32767); // 32767.5
    EXPECT_EQ(outputRaw(-10, range), 0);
    EXPECT_EQ(outputRaw(10, range), 65535);
    // 12 V would compute to 72088.5, beyond the 16-bit limit, so it is held at 65535; -12 V is
    // held at 0 in the same way.
    EXPECT_EQ(outputRaw(12, range), 65535);
    EXPECT_EQ(outputRaw(-12, range), 0);
    EXPECT_EQ(outputRaw(2.5, analogRange(QStringLiteral("0-10V"))), 16383); // 16383.75
}

TEST(ConversionsTest, ChartScales)
{
    EXPECT_EQ(digitalScale().minimum, -1);
    EXPECT_EQ(digitalScale().maximum, 2);
    // The pair is put in increasing order before the margins.
    const ChartScale scale = analogScale(100, -50);
    // The margin is one unit on each side: -50 becomes -51 and 100 becomes 101.
    EXPECT_EQ(scale.minimum, -51);
    EXPECT_EQ(scale.maximum, 101);
}

} // namespace
