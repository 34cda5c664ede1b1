// The points of the simulation graphs: the steps a graph takes, the
// gathering of B points, the sliding window of V + 1, and the elements of an
// array graph that fit the data slots.

#include "simulation/GraphPoints.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tavilo::simulation;

namespace {

// Feeds Index 1..last to a graph as the runner does, the value being the
// Index; returns how many times the window changed.
int feed(ChannelGraphPoints &points, int feg, qint32 first, qint32 last)
{
    int changes = 0;
    for (qint32 index = first; index <= last; ++index) {
        if (points.accepts(index) && points.add((index - 1) / double(feg), index))
            ++changes;
    }
    return changes;
}

} // namespace

TEST(GraphPoints, APeriodOfFourTakesEveryFourthStepFromTheFirst)
{
    SampledSteps steps(4);
    std::vector<qint32> taken;
    for (qint32 index : {1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10})
        if (steps.accepts(index))
            taken.push_back(index);
    EXPECT_EQ(taken, (std::vector<qint32>{1, 5, 9}));

    // Joining a run under way: the first sampled step from there on.
    SampledSteps late(4);
    EXPECT_FALSE(late.accepts(7));
    EXPECT_TRUE(late.accepts(9));
    EXPECT_TRUE(late.accepts(13));
    late.restart();
    EXPECT_TRUE(late.accepts(1));
}

TEST(GraphPoints, OneSecondAtOneKilohertzShowsAThousandPointsAtOnceAndKeepsAtMost1001)
{
    ChannelGraphPoints points(1000, 1);
    const auto setup = points.setup(1.0, 1.0);
    EXPECT_FALSE(setup.bufferEmpty);
    EXPECT_FALSE(setup.windowEmpty);
    EXPECT_EQ(points.bufferSize(), 1000);
    EXPECT_EQ(points.visibleSize(), 1000);

    EXPECT_EQ(feed(points, 1000, 1, 999), 0);
    EXPECT_TRUE(points.window().empty());
    EXPECT_EQ(feed(points, 1000, 1000, 1000), 1);
    EXPECT_EQ(points.window().size(), 1000u);

    EXPECT_EQ(feed(points, 1000, 1001, 20000), 19);
    const auto window = points.window();
    ASSERT_EQ(window.size(), 1001u);
    EXPECT_EQ(window.back(), 20000.0f);
    EXPECT_EQ(window.front(), 19000.0f);
    EXPECT_NEAR(points.windowStart(), 18.999, 1e-9);
    // What a chart keeps a view of ends with the window and stays bounded.
    EXPECT_LE(points.run().size(), 1001u + 4096u);
    EXPECT_NEAR(points.runStart() + double(points.run().size() - 1) * points.step(), 19.999, 1e-9);
}

TEST(GraphPoints, BringingUpToDateShowsTheGatheredPointsOnce)
{
    ChannelGraphPoints points(1000, 1);
    points.setup(1.0, 10.0);
    feed(points, 1000, 1, 1500); // 1000 shown, 500 gathered (a pause)
    EXPECT_EQ(points.window().size(), 1000u);
    EXPECT_TRUE(points.bringUpToDate());
    EXPECT_EQ(points.window().size(), 1500u);
    EXPECT_FALSE(points.bringUpToDate());

    // Resuming: the next flush brings the next 1000, not the 500 again.
    feed(points, 1000, 1501, 2500);
    const auto window = points.window();
    ASSERT_EQ(window.size(), 2500u);
    for (size_t k = 0; k < window.size(); ++k)
        ASSERT_EQ(window[k], float(k + 1));
}

TEST(GraphPoints, SetupSizesFromTheRateAndWarnsOfEmptyBuffers)
{
    struct Case
    {
        int feg, period;
        double u, w;
        int b, v;
        bool bufferEmpty, windowEmpty;
    };
    const Case cases[] = {
        {1000, 1, 0.0004, 1.0, 0, 1000, true, false}, // U × f = 0.4
        {1000, 1, 0.0005, 1.0, 1, 1000, false, false}, // rounds half up
        {1000, 4, 1.0, 0.0, 250, 0, false, true},
        {2000, 15, 1.5, 3.0, 200, 400, false, false},
    };
    for (const Case &c : cases) {
        ChannelGraphPoints points(c.feg, c.period);
        const auto result = points.setup(c.u, c.w);
        EXPECT_EQ(points.bufferSize(), c.b) << c.u;
        EXPECT_EQ(points.visibleSize(), c.v) << c.w;
        EXPECT_EQ(result.bufferEmpty, c.bufferEmpty);
        EXPECT_EQ(result.windowEmpty, c.windowEmpty);
    }
}

TEST(GraphPoints, WithoutBufferEachPointShowsAndWithoutWindowOnlyTheLastStays)
{
    ChannelGraphPoints points(1000, 1);
    points.setup(0.0, 0.0);
    EXPECT_EQ(feed(points, 1000, 1, 3), 3);
    ASSERT_EQ(points.window().size(), 1u);
    EXPECT_EQ(points.window().front(), 3.0f);
    EXPECT_NEAR(points.windowStart(), 0.002, 1e-12);

    points.clear();
    EXPECT_TRUE(points.window().empty());
    EXPECT_TRUE(points.accepts(1)); // from Index 1 again
}

TEST(GraphPoints, AnArrayGraphPlotsOnlyTheElementsWithinTheDataSlots)
{
    EXPECT_EQ(ArrayGraphPoints(20, 3, 1).plottedCount(3), 3);
    EXPECT_EQ(ArrayGraphPoints(1020, 10, 1).plottedCount(10), 4); // b + 1 .. 1024
    EXPECT_EQ(ArrayGraphPoints(20, 5, 1).plottedCount(3), 3);     // the runner hands over 3
    EXPECT_EQ(ArrayGraphPoints(1024, 2, 1).plottedCount(2), 0);

    ArrayGraphPoints array(20, 3, 2);
    EXPECT_TRUE(array.accepts(1));
    EXPECT_FALSE(array.accepts(2));
    EXPECT_TRUE(array.accepts(3));
    array.clear();
    EXPECT_TRUE(array.accepts(1));
}
