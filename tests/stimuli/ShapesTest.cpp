// The six shapes on a target and the plan of the modulated square signal.

#include "platform/Numbers.h"
#include "stimuli/Shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace tavilo;
using namespace tavilo::stimuli;

namespace {

// f = 1000 Hz over D = 100 ms: sample i sits at i ms.
TStimulus signal(double fill = 0.0, double duration = 100)
{
    TStimulus stimulus(QStringLiteral("S"), 1000, duration);
    for (qsizetype i = 0; i < stimulus.sampleCount(); ++i)
        stimulus.setValue(i, fill);
    stimulus.setModified(false);
    return stimulus;
}

// The indices whose value is `value`.
std::vector<qsizetype> where(const TStimulus &stimulus, double value)
{
    std::vector<qsizetype> found;
    for (qsizetype i = 0; i < stimulus.sampleCount(); ++i) {
        if (stimulus.value(i) == value)
            found.push_back(i);
    }
    return found;
}

std::vector<qsizetype> span(qsizetype first, qsizetype last)
{
    std::vector<qsizetype> indices;
    for (qsizetype i = first; i <= last; ++i)
        indices.push_back(i);
    return indices;
}

} // namespace

TEST(Shapes, ConstantWritesItsSpanAndLowersTheEndToD)
{
    TStimulus s = signal();
    applyConstant(s, 20, 30, 5, false);
    EXPECT_EQ(where(s, 5), span(20, 30));
    EXPECT_TRUE(s.isModified());

    applyConstant(s, 20, 500, 1, true);
    EXPECT_EQ(where(s, 6), span(20, 30)) << "added to the existing values";
    EXPECT_EQ(where(s, 1), span(31, 100));

    TStimulus untouched = signal(7);
    applyConstant(untouched, 60, 50, 1, false); // t0 > t1: nothing
    applyConstant(untouched, 150, 200, 1, false); // past D: t1 = 100 < t0
    EXPECT_EQ(where(untouched, 7).size(), 101u);

    TStimulus early = signal();
    applyConstant(early, -30, 2, 3, false); // a negative start counts from sample 0
    EXPECT_EQ(where(early, 3), span(0, 2));
}

TEST(Shapes, RampGoesThroughBothPoints)
{
    TStimulus s = signal();
    applyRamp(s, 0, 0, 100, 10, false);
    EXPECT_DOUBLE_EQ(s.value(50), 5);
    EXPECT_DOUBLE_EQ(s.value(0), 0);
    EXPECT_DOUBLE_EQ(s.value(100), 10);

    // "De" equal to "A": one sample, the first amplitude, no division.
    TStimulus single = signal(9);
    applyRamp(single, 40, 3, 40, 8, false);
    EXPECT_EQ(where(single, 3), span(40, 40));
    EXPECT_EQ(where(single, 9).size(), 100u);

    // The end lowered to D is the line's second point.
    TStimulus lowered = signal();
    applyRamp(lowered, 0, 0, 200, 10, false);
    EXPECT_DOUBLE_EQ(lowered.value(100), 10);
}

TEST(Shapes, SineStartsAtItsPhase)
{
    TStimulus s = signal(0, 1000);
    applySine(s, 0, 1000, 1, 1, 0, 0, false);
    EXPECT_NEAR(s.value(0), 0, 1e-12);
    EXPECT_NEAR(s.value(250), 1, 1e-12);
    EXPECT_NEAR(s.value(750), -1, 1e-12);

    // Counted from t0, shifted by the constant.
    TStimulus shifted = signal(0, 1000);
    applySine(shifted, 500, 1000, 2, 1, 0, 10, false);
    EXPECT_NEAR(shifted.value(500), 10, 1e-12);
    EXPECT_NEAR(shifted.value(750), 12, 1e-12);
    EXPECT_EQ(shifted.value(499), 0);
}

TEST(Shapes, LevelAndSquare)
{
    TStimulus level = signal();
    applyLevel(level, 10, 19, 1);
    EXPECT_EQ(where(level, 1), span(10, 19));

    // 10 Hz, 20 ms in the initial state 1, counted from time 0 even when the
    // shape starts later.
    TStimulus square = signal(5, 1000);
    applySquare(square, 150, 1000, 10, 20, 1);
    // The boundary sample of each period (20, 120, ...) is in the initial
    // state every time, whatever the rounding of i × F / f.
    for (qsizetype i = 150; i <= 1000; ++i)
        ASSERT_EQ(square.value(i), i % 100 <= 20 ? 1.0 : 0.0) << i;
    EXPECT_EQ(square.value(149), 5);

    TStimulus inverted = signal(5, 100);
    applySquare(inverted, 0, 100, 10, 20, 0);
    std::vector<qsizetype> initial = span(0, 20);
    initial.push_back(100); // the next period starts
    EXPECT_EQ(where(inverted, 0), initial);
}

TEST(Shapes, ModulatedPlanOfThreeStages)
{
    platform::setDecimalSeparator(u'.');
    ModulatedSquareSettings settings;
    settings.t0 = 0;
    settings.t1 = 1000;
    settings.startFrequency = 10;
    settings.endFrequency = 20;
    settings.step = 5;
    settings.minStageDuration = 100;
    settings.silence = 50;
    const ModulatedSquarePlan plan = planModulatedSquare(settings, 1000);

    ASSERT_EQ(plan.entries.size(), 5u);
    const double frequencies[] = {10, 0, 15, 0, 20};
    const qint64 bips[] = {1, 0, 2, 0, 2};
    const double durations[] = {0.1, 0.05, 2.0 / 15, 0.05, 0.1};
    for (size_t j = 0; j < 5; ++j) {
        EXPECT_EQ(plan.entries[j].frequency, frequencies[j]) << j;
        EXPECT_EQ(plan.entries[j].bips, bips[j]) << j;
        EXPECT_DOUBLE_EQ(plan.entries[j].duration, durations[j]) << j;
    }
    EXPECT_NEAR(plan.totalDuration(), 433.3333333333333, 1e-9);
    EXPECT_NEAR(plan.t1, 433.3333333333333, 1e-9);
    EXPECT_EQ(plan.maxBipLength, 25);
    EXPECT_EQ(plan.bipLength(40), 10);
    EXPECT_EQ(plan.resultLines(),
              (QStringList{"Le palier à 10 Hz dure 0.1 s", "Il y a 1 bips dans ce palier", "-----",
                           "Le palier à 15 Hz dure 0.133333333333333 s", "Il y a 2 bips dans ce palier",
                           "-----", "Le palier à 20 Hz dure 0.1 s", "Il y a 2 bips dans ce palier", "-----"}));

    // 25 ms bips: 10 Hz from 0, silence from 100, 15 Hz from 150 (period
    // 66.7 ms), silence from 283.3, 20 Hz from 333.3 to 433.3.
    TStimulus s = signal(7, 1000);
    applyModulatedSquare(s, plan, plan.bipLength(100));
    // Expected value of sample i, or -1 on an edge (of a stage or of a
    // bip), where rounding may put the sample on either side.
    const auto bipAt = [](double into, double period) {
        const double phase = std::fmod(into, period);
        if (std::abs(phase - 25) < 1e-6 || phase < 1e-6 || period - phase < 1e-6)
            return -1.0;
        return phase < 25 ? 1.0 : 0.0;
    };
    const auto expected = [&](qsizetype i) {
        const double t = double(i);
        const double edges[] = {100, 150, 850.0 / 3, 1000.0 / 3, 1300.0 / 3};
        if (std::any_of(std::begin(edges), std::end(edges), [&](double e) { return std::abs(t - e) < 1e-6; }))
            return -1.0;
        if (t < 100)
            return bipAt(t, 100);
        if (t < 150)
            return 0.0;
        if (t < 850.0 / 3)
            return bipAt(t - 150, 200.0 / 3);
        if (t < 1000.0 / 3)
            return 0.0;
        if (t < 1300.0 / 3)
            return bipAt(t - 1000.0 / 3, 50);
        return 7.0; // past the plan's end: untouched
    };
    qsizetype checked = 0;
    for (qsizetype i = 0; i <= 1000; ++i) {
        if (expected(i) < 0)
            continue;
        ASSERT_EQ(s.value(i), expected(i)) << "sample " << i;
        ++checked;
    }
    EXPECT_GT(checked, 990);
    platform::resetDecimalSeparator();
}

TEST(Shapes, ModulatedPlansThatCannotBeBuiltAreRefused)
{
    const auto plan = [](double f0, double f1, double step, double dmin, double silence) {
        ModulatedSquareSettings s;
        s.t1 = 100;
        s.startFrequency = f0;
        s.endFrequency = f1;
        s.step = step;
        s.minStageDuration = dmin;
        s.silence = silence;
        return planModulatedSquare(s, 100);
    };
    EXPECT_THROW(plan(10, 20, 0, 100, 50), RangeError);
    EXPECT_THROW(plan(10, 20, -5, 100, 50), RangeError);
    EXPECT_THROW(plan(20, 10, 5, 100, 50), RangeError);
    EXPECT_THROW(plan(0, 10, 5, 100, 50), RangeError);
    EXPECT_THROW(plan(10, 20, 5, -1, 50), RangeError);
    EXPECT_THROW(plan(1, 1e9, 1e-3, 100, 50), RangeError);
    EXPECT_EQ(plan(10, 10, 5, 100, 50).entries.size(), 1u);

    // An empty span (t0 past D) plans nothing and writes nothing.
    ModulatedSquareSettings late;
    late.t0 = 200;
    late.t1 = 300;
    late.startFrequency = late.endFrequency = late.step = 10;
    const ModulatedSquarePlan none = planModulatedSquare(late, 100);
    EXPECT_TRUE(none.entries.empty());
    TStimulus s = signal(7);
    applyModulatedSquare(s, none, 10);
    EXPECT_EQ(where(s, 7).size(), 101u);
}

TEST(Shapes, PagesOfEachKind)
{
    EXPECT_EQ(shapesFor(SignalKind::Ana), (QList<Shape>{Shape::Constante, Shape::Rampe, Shape::Sinus}));
    EXPECT_EQ(shapesFor(SignalKind::Num), (QList<Shape>{Shape::Niveau, Shape::Carre, Shape::CarreModule}));
    EXPECT_EQ(shapesFor(SignalKind::Canint).size(), 6);
}
