// Fixed notation with bounded decimals: grouping, ties and the special values.

#include "platform/FixedFormat.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tavilo::platform;

// Checks the text formatFixed and appendFixed give for ordinary numbers, ties, NaN and infinity.
TEST(FixedFormat, GroupsIntegerDigitsAndRoundsTiesAwayFromZero)
{
    struct Case { double value; int decimals; const char *text; };
    const Case cases[] = {
        {1234567.125, 6, "1 234 567,125"}, {-1234.5, 6, "-1 234,5"}, {999.5, 0, "1 000"},
        {2.5, 0, "3"}, {3.5, 0, "4"}, {-0.25, 1, "-0,3"}, {0.04, 1, "0"}, {-0.04, 1, "0"},
        {123, 2, "123"}, {0.001, 6, "0,001"},
    };
    // Trailing zeros are dropped, 999.5 carries into a new group, and -0.04 at one decimal loses
    // its minus sign along with its digits.
    for (const Case &c : cases)
        EXPECT_EQ(formatFixed(c.value, c.decimals, u',', QStringLiteral(" ")), QString::fromUtf8(c.text)) << c.value;
    // Without a separator argument the digits are not grouped.
    EXPECT_EQ(formatFixed(1234.5, 6, u'.'), "1234.5");
    EXPECT_EQ(formatFixed(std::nan(""), 6, u'.'), "NAN");
    std::string out;
    appendFixed(out, INFINITY, 6, '.');
    EXPECT_EQ(out, "INF");
}
