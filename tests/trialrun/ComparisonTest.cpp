// The comparison of a channel's two recordings: within single precision is
// the same, the first difference is located by the simulation's Index, and
// a sample one side lacks is a difference.

#include "trialrun/Comparison.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace tavilo::trialrun;

namespace {

// One comparison and what it must give. firstIndex is 0 when the recordings agree; otherwise it is
// 1 + position * period, positions counting from 0, so a difference at position 2 with period 5 is
// expected at 11.
struct Case
{
    const char *name;
    std::vector<float> simulation;
    std::vector<float> program;
    int period;
    bool same;
    qint64 firstIndex;
};

class Channels : public ::testing::TestWithParam<Case>
{
};

TEST_P(Channels, AreComparedSampleForSample)
{
    const Case &c = GetParam();
    const ChannelComparison result = compareChannel(QStringLiteral("Canal"), c.simulation, c.program, c.period);
    EXPECT_EQ(result.same, c.same);
    EXPECT_EQ(result.firstIndex, c.firstIndex);
}

// NaN is unequal even to itself, so a plain == or a tolerance test on the difference could not
// give the result expected of BothNaN.
const float NaN = std::numeric_limits<float>::quiet_NaN();

// A relative gap of 9e-6 (1000 against 1000.009) and an absolute one of 5e-7 near zero count as
// equal, while 2 against 2.001 does not. ShorterProgram lacks position 2 at period 2, hence 1 + 2
// * 2 = 5. The names become test names, so they must stay unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Tolerance, Channels,
    ::testing::Values(Case{"Equal", {1, 2, 3}, {1, 2, 3}, 1, true, 0},
                      Case{"WithinRelative", {1000, 2}, {1000.009f, 2}, 1, true, 0},
                      Case{"WithinAbsolute", {0, 1e-7f}, {5e-7f, 0}, 1, true, 0},
                      Case{"Beyond", {1, 2, 3}, {1, 2.001f, 3}, 1, false, 2},
                      Case{"AtItsPeriod", {1, 2, 3}, {1, 2, 4}, 5, false, 11},
                      Case{"ShorterProgram", {1, 2, 3}, {1, 2}, 2, false, 5},
                      Case{"LongerProgram", {1}, {1, 2}, 1, false, 2},
                      Case{"BothNaN", {NaN}, {NaN}, 1, true, 0},
                      Case{"OneNaN", {NaN}, {0}, 1, false, 1}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

TEST(ComparisonLine, SaysWhereAndWhoForADifference)
{
    // The largest gap is |2 - 2.5| = 0.5 at position 1, so Index 2; the missing third sample shows
    // only in the counts.
    ChannelComparison c = compareChannel(QStringLiteral("Force_filtre"), std::vector<float>{1, 2, 3},
                                         std::vector<float>{1, 2.5f}, 1);
    // compareChannel receives no writers, so the test sets them itself.
    c.writers = QStringList{QStringLiteral("Filtrage"), QStringLiteral("Copie")};
    EXPECT_EQ(comparisonLine(c).toStdString(),
              "Force_filtre\tdifférent\t0.5\tIndex 2 (3 échantillons en simulation, 2 dans le programme)\t"
              "Filtrage, Copie");
    const ChannelComparison same = compareChannel(QStringLiteral("Detection"), std::vector<float>{0, 1},
                                                  std::vector<float>{0, 1}, 1);
    EXPECT_EQ(comparisonLine(same).toStdString(), "Detection\tidentique\t0");
}

} // namespace
