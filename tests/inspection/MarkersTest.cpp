// The markers' point search and texts, and the group shades of file lists.

#include "inspection/Curve.h"
#include "inspection/DataFiles.h"
#include "inspection/Markers.h"
#include "platform/Numbers.h"

#include <gtest/gtest.h>

using namespace tavilo;
using namespace tavilo::inspection;

// At 100 samples per second the period is 0.01. For 0.016, point 0 is 0.016 away and too far,
// point 1 is 0.006 away and is taken, although point 2 at 0.004 is nearer. 0.041 lies 0.011 past
// the last point, so it has none.
TEST(Markers, TheFirstPointLessThanAPeriodAwayIsTaken)
{
    TCurve curve("c", 100.0);
    curve.setValues({1, 2, 3, 4});
    struct Case { double x; std::optional<qsizetype> point; };
    const Case cases[] = {
        {-0.005, 0}, {0.004, 0}, {0.016, 1}, {0.025, 2}, {0.0299, 2}, {0.035, 3}, {0.0399, 3},
        {0.041, std::nullopt}, {-0.011, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pointNear(curve, c.x), c.point) << c.x;
    EXPECT_FALSE(pointNear(TCurve("e", 100.0), 0.0));
}

TEST(Markers, AMarkerWithoutAPointKeepsItsLabel)
{
    platform::setDecimalSeparator(u'.');
    TCurve curve("EAN1", 100.0);
    curve.setValues({1.5f, -2.0f, 1000.25f});
    MarkerReading m1, m2;
    EXPECT_EQ(markerCaption("EAN1", m1, m2), "EAN1 - dA = 0 - dt = 0");
    EXPECT_TRUE(readMarker(m2, curve, 0.021));
    // Start and end are compared apart, which leaves open how the thousands are separated.
    EXPECT_TRUE(m2.label.startsWith("(1"));
    EXPECT_TRUE(m2.label.endsWith("000.25,0.02)"));
    EXPECT_TRUE(readMarker(m1, curve, 0.0));
    EXPECT_EQ(m1.label, "(1.5,0)");
    EXPECT_FALSE(readMarker(m1, curve, 5.0));
    EXPECT_EQ(m1.label, "(1.5,0)");
    // The differences are second marker minus first: 1000.25 − 1.5 = 998.75 and 0.02 − 0.
    EXPECT_TRUE(markerCaption("EAN1", m1, m2).endsWith("998.75 - dt = 0.02"));
    platform::resetDecimalSeparator();
}

TEST(DataFileGroups, ShadesAlternateAtEachChangeOfGroup)
{
    // A return to S1 after S2 is a change like any other, so the shade goes back to 0. The two
    // names without a session number share one group.
    const QStringList names{"A_S1_E1.sau", "B_S1_E1.sau", "A_S2_E1.sau", "A_S1_E2.sau", "X.sau", "Y.sau"};
    EXPECT_EQ(groupShades(names), (std::vector<int>{0, 0, 1, 0, 1, 1}));
    EXPECT_TRUE(groupShades({}).empty());
}
