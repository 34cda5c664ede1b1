/*
 * Writes test shapes (constant, ramp, sine, level, square, modulated square) into a sampled
 * signal. applyShape() turns the page's text fields into numbers and calls the function of the
 * shape, which checks its values, converts its times into a sample range and hands fill() a
 * formula for the value at each sample. The modulated square takes two steps: a plan of stages and
 * silences is computed first, then sampled. Bounds and frequencies refused here raise RangeError
 * before a sample is written. Times are in milliseconds at the interface, while the plan's entries
 * are in seconds.
 */
#include "stimuli/Shapes.h"

#include "platform/Numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace tavilo::stimuli {

namespace {

// Each shape's name on the command line (and in the dialog's widget names)
// and its page title.
struct ShapeNames
{
    Shape shape;
    const char *key;
    const char *title;
};
constexpr ShapeNames kShapeNames[] = {
    {Shape::Constante, "Constante", "Constante"},
    {Shape::Rampe, "Rampe", "Rampe"},
    {Shape::Sinus, "Sinus", "Sinus"},
    {Shape::Niveau, "Niveau", "Niveau"},
    {Shape::Carre, "Carre", "Signal Carré"},
    {Shape::CarreModule, "CarreModule", "Signal Carré modulé"},
};

// Evaluated by the compiler: row i must hold the Shape of value i, because namesOf() uses the enum
// value as an index without searching. Reordering the table or the enum alone stops the build.
constexpr bool inShapeOrder()
{
    for (int i = 0; i < int(std::size(kShapeNames)); ++i) {
        if (int(kShapeNames[i].shape) != i)
            return false;
    }
    return true;
}
static_assert(inShapeOrder(), "kShapeNames is indexed by Shape");

const ShapeNames &namesOf(Shape shape)
{
    return kShapeNames[int(shape)];
}

} // namespace

QList<Shape> shapesFor(SignalKind kind)
{
    switch (kind) {
    case SignalKind::Ana:
        return {Shape::Constante, Shape::Rampe, Shape::Sinus};
    case SignalKind::Num:
        return {Shape::Niveau, Shape::Carre, Shape::CarreModule};
    // Canint has no list of its own and falls through to the full one below.
    case SignalKind::Canint:
        break;
    }
    return {Shape::Constante, Shape::Rampe, Shape::Sinus, Shape::Niveau, Shape::Carre, Shape::CarreModule};
}

QString shapePageTitle(Shape shape)
{
    // The titles hold accented letters and need UTF-8 decoding; the keys are plain ASCII, so
    // Latin-1 is enough for them.
    return QString::fromUtf8(namesOf(shape).title);
}

QString shapeKey(Shape shape)
{
    return QLatin1String(namesOf(shape).key);
}

// The match is exact, case included: "rampe" is not found.
std::optional<Shape> shapeFromKey(const QString &key)
{
    for (const ShapeNames &names : kShapeNames) {
        if (key == QLatin1String(names.key))
            return names.shape;
    }
    return std::nullopt;
}

namespace {

// Trunc(t × f / 1000), saturated so that huge or negative times stay in
// range before they are clamped to the target.
qint64 sampleIndex(double t, double frequency)
{
    // At 1000 Hz, 12.7 ms gives index 12. Truncation goes towards zero, so -0.5 ms gives 0 and not
    // -1.
    const double index = std::trunc(t * frequency / 1000.0);
    // The negated test also catches NaN. Converting NaN or an out-of-range double to an integer is
    // undefined, hence the two early returns.
    if (!(index > -1e18))
        return std::numeric_limits<qint64>::min() / 2;
    if (index > 1e18)
        return std::numeric_limits<qint64>::max() / 2;
    return qint64(index);
}

// NaN compares false with everything, so it would slip through range tests such as t0 > t1; it is
// stopped here first.
void requireFinite(std::initializer_list<double> values)
{
    for (const double v : values) {
        if (!std::isfinite(v))
            throw RangeError(QStringLiteral("Une valeur du signal n'est pas un nombre fini."));
    }
}

// Both ends of the range are written. With add, the shape is summed with the present sample,
// otherwise it replaces it. Callers return beforehand when their range is empty, so shapeApplied()
// is not called for a shape that touches no sample.
template <class Value>
void fill(ShapeTarget &target, const SampleRange &range, bool add, Value &&valueAt)
{
    for (qsizetype i = range.first; i <= range.last; ++i) {
        const double v = valueAt(i);
        target.setValue(i, add ? target.value(i) + v : v);
    }
    target.shapeApplied();
}

} // namespace

// Gives the samples between two times, both ends included, or nothing when none is covered. With
// 100 samples at 1000 Hz and a duration of 100 ms, 90 to 500 ms is first lowered to 90 to 100,
// then gives samples 90 to 99, as index 100 is past the last one. Equal times still cover one
// sample: 10 to 10 gives sample 10.
std::optional<SampleRange> shapeRange(const ShapeTarget &target, double t0, double t1)
{
    requireFinite({t0, t1});
    // Lowered before the comparison, so a shape that starts after the signal's duration yields
    // nothing.
    t1 = std::min(t1, target.duration());
    if (t0 > t1 || target.sampleCount() == 0)
        return std::nullopt;
    const double f = target.frequency();
    const qint64 first = std::max<qint64>(sampleIndex(t0, f), 0);
    const qint64 last = std::min<qint64>(sampleIndex(t1, f), target.sampleCount() - 1);
    if (first > last)
        return std::nullopt;
    return SampleRange{qsizetype(first), qsizetype(last)};
}

void applyConstant(ShapeTarget &target, double t0, double t1, double amplitude, bool add)
{
    // Checked before the range, so a bad amplitude is reported even when no sample would be
    // written.
    requireFinite({amplitude});
    if (const auto range = shapeRange(target, t0, t1))
        fill(target, *range, add, [&](qsizetype) { return amplitude; });
}

void applyRamp(ShapeTarget &target, double t0, double a1, double t1, double a2, bool add)
{
    requireFinite({a1, a2});
    const auto range = shapeRange(target, t0, t1);
    if (!range)
        return;
    // The second point is the end time lowered to D, like every shape's.
    t1 = std::min(t1, target.duration());
    const double f = target.frequency();
    fill(target, *range, add, [&](qsizetype i) {
        // Equal times would divide by zero below; the single point takes the first amplitude.
        if (t1 == t0)
            return a1;
        const double t = double(i) * 1000.0 / f;
        // The line through (t0, a1) and (t1, a2). From 0 at 0 ms to 10 at 200 ms in a signal of
        // 100 ms, t1 becomes 100 and the ramp reaches 10 there: at 50 ms it is (10 × 50 + 0 - 0) /
        // 100 = 5.
        return ((a2 - a1) * t + a1 * t1 - a2 * t0) / (t1 - t0);
    });
}

void applySine(ShapeTarget &target, double t0, double t1, double amplitude, double frequency,
               double phase, double constant, bool add)
{
    requireFinite({amplitude, frequency, phase, constant});
    const auto range = shapeRange(target, t0, t1);
    if (!range)
        return;
    const double f = target.frequency();
    // Time is counted from t0 and the phase is in radians, so the wave has the given phase at t0
    // wherever it is placed. At 1000 Hz with t0 = 500 ms, 2 Hz and phase 0, sample 625 is 0.125 s
    // in, a quarter of a period, and so at the peak.
    fill(target, *range, add, [&](qsizetype i) {
        return constant
               + amplitude * std::sin(2.0 * std::numbers::pi * frequency * (double(i) / f - t0 / 1000.0) + phase);
    });
}

void applyLevel(ShapeTarget &target, double t0, double t1, double level)
{
    requireFinite({level});
    if (const auto range = shapeRange(target, t0, t1))
        fill(target, *range, false, [&](qsizetype) { return level; });
}

// Periods are counted from sample 0 and not from t0: moving t0 uncovers another part of the same
// wave. At 1000 Hz with a 10 Hz square and an initial time of 30 ms, the threshold is 0.3 of a
// period: sample 130 has phase 0.30 and keeps the initial state, sample 131 has 0.31 and takes the
// other.
void applySquare(ShapeTarget &target, double t0, double t1, double frequency, double initialTime,
                 double initialState)
{
    requireFinite({frequency, initialTime, initialState});
    const auto range = shapeRange(target, t0, t1);
    if (!range)
        return;
    const double f = target.frequency();
    const double threshold = initialTime * frequency / 1000.0;
    const double other = initialState == 0.0 ? 1.0 : 0.0;
    fill(target, *range, false, [&](qsizetype i) {
        // i × F / f is rarely exact: without a little slack, a sample on a
        // period boundary (2.2 computed as 2.2000000000000002) would fall in
        // the other state in some periods and not in others.
        constexpr double slack = 1e-9;
        const double cycles = double(i) * frequency / f;
        // The slack inside floor() sends a value just under a boundary to the next period:
        // 2.9999999999 gives a tiny negative phase, hence the initial state, instead of a phase
        // close to 1.
        const double phase = cycles - std::floor(cycles + slack);
        return phase <= threshold + slack ? initialState : other;
    });
}

// ------------------------------------------------------- modulated square

QStringList ModulatedSquarePlan::resultLines() const
{
    QStringList lines;
    for (const ModulatedEntry &entry : entries) {
        // Frequency 0 marks a silence, which gets no lines.
        if (entry.frequency == 0.0)
            continue;
        lines << QStringLiteral("Le palier à ") + platform::formatReal(entry.frequency) + QStringLiteral(" Hz dure ")
                     + platform::formatReal(entry.duration) + QStringLiteral(" s")
              << QStringLiteral("Il y a ") + QString::number(entry.bips) + QStringLiteral(" bips dans ce palier")
              << QStringLiteral("-----");
    }
    return lines;
}

QString ModulatedSquarePlan::maxBipCaption() const
{
    return QStringLiteral("Taille maximum des bips (ms) : ") + platform::formatReal(maxBipLength);
}

QString ModulatedSquarePlan::totalCaption() const
{
    return QStringLiteral("Durée totale (ms) : ") + platform::formatReal(totalDuration());
}

QString ModulatedSquarePlan::bipCaption(int percent) const
{
    return QStringLiteral("Durée du \"Bip\" :") + platform::formatReal(bipLength(percent)) + QStringLiteral(" ms");
}

ModulatedSquarePlan planModulatedSquare(const ModulatedSquareSettings &s, double duration)
{
    requireFinite({s.t0, s.t1, s.startFrequency, s.endFrequency, s.step, s.minStageDuration, s.silence});
    // A zero start frequency would divide by zero in the stage durations and be taken for a
    // silence; a zero step would divide by zero in the stage count.
    if (!(s.startFrequency > 0.0))
        throw RangeError(QStringLiteral("La fréquence de départ doit être supérieure à 0 Hz."));
    if (s.endFrequency < s.startFrequency) {
        throw RangeError(QStringLiteral("La fréquence d'arrivée doit être supérieure ou égale à la "
                                        "fréquence de départ."));
    }
    if (!(s.step > 0.0))
        throw RangeError(QStringLiteral("La taille des paliers doit être supérieure à 0 Hz."));
    if (s.minStageDuration < 0.0 || s.silence < 0.0) {
        throw RangeError(QStringLiteral("La durée minimale des paliers et la durée des silences ne "
                                        "peuvent pas être négatives."));
    }
    // From 10 to 25 Hz by 5 there are trunc(3) + 1 = 4 stages; up to 24 Hz there are 3, the last
    // at 20 Hz. The count stays a double until it has passed the limit, as a tiny step could make
    // it too large for an integer.
    const double stages = std::trunc((s.endFrequency - s.startFrequency) / s.step) + 1.0;
    if (stages > double(MaxModulatedStages)) {
        throw RangeError(QStringLiteral("Le plan compterait plus de %1 paliers : augmentez la taille "
                                        "des paliers.")
                             .arg(MaxModulatedStages));
    }

    ModulatedSquarePlan plan;
    plan.t0 = s.t0;
    plan.t1 = std::min(s.t1, duration);
    // Half a period at the highest frequency allowed, in milliseconds: 20 ms for 25 Hz. It is set
    // before the early return, so the caption has its value even when the plan is empty.
    plan.maxBipLength = 1000.0 / (2.0 * s.endFrequency);
    if (plan.t0 > plan.t1)
        return plan;

    const qint64 k = qint64(stages);
    plan.entries.reserve(size_t(2 * k - 1));
    // Stages sit at even positions and silences at odd ones, so k stages take 2k - 1 entries and
    // the plan begins and ends with a stage.
    for (qint64 j = 0; j < 2 * k - 1; ++j) {
        ModulatedEntry entry;
        if (j % 2 == 1) {
            entry.duration = s.silence / 1000.0;
        } else {
            entry.frequency = s.startFrequency + s.step * double(j / 2);
            // Adding 0.4999 before rounding makes nearly any fraction count as one more bip, so
            // that a stage holds whole periods and lasts about the minimum or longer. At 10 Hz,
            // 250 ms gives 2.5 + 0.4999, so 3 bips and 0.3 s; 200 ms gives 2.4999, so 2 bips and
            // 0.2 s.
            entry.bips = platform::roundHalfEven(s.minStageDuration / 1000.0 * entry.frequency + 0.4999);
            entry.duration = double(entry.bips) / entry.frequency;
        }
        plan.entries.push_back(entry);
    }
    plan.ends.reserve(plan.entries.size());
    // Running end of each entry, in seconds from the start of the plan. The ends never decrease,
    // which the binary search in applyModulatedSquare() depends on.
    double end = 0.0;
    for (const ModulatedEntry &entry : plan.entries) {
        end += entry.duration;
        plan.ends.push_back(end);
    }
    // The requested end only decided whether there is a plan at all; from here on t1 is where the
    // stages really end.
    plan.t1 = plan.t0 + plan.totalDuration();
    return plan;
}

void applyModulatedSquare(ShapeTarget &target, const ModulatedSquarePlan &plan, double bipLength)
{
    // planModulatedSquare() leaves the entries empty when the start lies after the end; the target
    // is then left alone.
    if (plan.entries.empty())
        return;
    requireFinite({bipLength});
    // The plan's end may lie past D: writing stops at the last sample.
    const double f = target.frequency();
    const qint64 first = std::max<qint64>(sampleIndex(plan.t0, f), 0);
    const qint64 last = std::min<qint64>(sampleIndex(plan.t1, f), target.sampleCount() - 1);
    if (first > last)
        return;
    const double bip = bipLength / 1000.0;
    fill(target, SampleRange{qsizetype(first), qsizetype(last)}, false, [&](qsizetype i) {
        // Seconds since the start of the plan. With a negative t0 the first sample is already
        // inside it: for -100 ms, sample 0 is at 0.1 s.
        const double tau = double(i) / f - plan.t0 / 1000.0;
        // Finds the first entry that ends strictly after tau. A sample right on an end belongs to
        // the next entry, and entries of zero length (no silence, or no bips) are passed over.
        const auto found = std::upper_bound(plan.ends.begin(), plan.ends.end(), tau);
        // The last sample can fall on the end of the plan, where no entry is left.
        if (found == plan.ends.end())
            return 0.0;
        const size_t j = size_t(found - plan.ends.begin());
        const ModulatedEntry &entry = plan.entries[j];
        if (entry.frequency == 0.0)
            return 0.0;
        const double s = tau - (j == 0 ? 0.0 : plan.ends[j - 1]);
        // Taking away the whole periods leaves the time within the current one; the output is 1
        // for its first bip seconds. At 10 Hz with a 50 ms bip, s = 0.23 leaves 0.03 and gives 1,
        // s = 0.27 leaves 0.07 and gives 0.
        return s - std::trunc(s * entry.frequency) / entry.frequency < bip ? 1.0 : 0.0;
    });
}

// ------------------------------------------------------- from the page fields

QStringList shapeFieldLabels(Shape shape)
{
    const QString from = QStringLiteral("De (ms) : ");
    const QString to = QStringLiteral("A (ms) : ");
    const QString amplitude = QStringLiteral("Amplitude : ");
    switch (shape) {
    case Shape::Constante:
    case Shape::Niveau:
        return {from, to, amplitude};
    case Shape::Rampe:
        return {from, amplitude, to, amplitude};
    case Shape::Sinus:
        return {from, to, amplitude, QStringLiteral("Fréquence : "), QStringLiteral("Phase : "),
                QStringLiteral("Constante : ")};
    case Shape::Carre:
        return {from, to, QStringLiteral("Fréquence : "), QStringLiteral("Temps état initial (ms) : "),
                QStringLiteral("Etat initial : ")};
    case Shape::CarreModule:
        break;
    }
    return {QStringLiteral("DE (ms) : "), to, QStringLiteral("Freq. départ (Hz) : "),
            QStringLiteral("Freq. arrivée (Hz) : "), QStringLiteral("Taille paliers (Hz) : "),
            QStringLiteral("Durée min. paliers (ms) : "), QStringLiteral("Durée des silences (ms) : ")};
}

namespace {

std::vector<double> readFields(const QStringList &fields, qsizetype expected)
{
    // Checked first, so callers can index the result up to the expected count.
    if (fields.size() != expected) {
        throw RangeError(QStringLiteral("Cette forme attend %1 valeurs, pas %2.").arg(expected).arg(fields.size()));
    }
    std::vector<double> values;
    values.reserve(size_t(expected));
    for (const QString &field : fields)
        values.push_back(platform::toReal(field));
    return values;
}

// An exact comparison: 0.5 is refused, and so is NaN, which differs from both.
double binary(double value, const QString &what)
{
    if (value != 0.0 && value != 1.0)
        throw RangeError(QStringLiteral("%1 doit valoir 0 ou 1.").arg(what));
    return value;
}

} // namespace

ModulatedSquareSettings modulatedSettings(const QStringList &fields)
{
    const std::vector<double> v = readFields(fields, 7);
    // Filled by position, so the labels and the members of the structure have to stay in the same
    // order.
    return {v[0], v[1], v[2], v[3], v[4], v[5], v[6]};
}

// The add flag only reaches the constant, ramp and sine; the other shapes always overwrite. The
// bip percentage is used, and checked, for the modulated square alone.
void applyShape(ShapeTarget &target, Shape shape, const QStringList &fields, bool add, int bipPercent)
{
    const qsizetype count = shapeFieldLabels(shape).size();
    if (shape == Shape::CarreModule) {
        // Planned before the percentage is checked, so an error in the fields is the one reported
        // when both are wrong.
        const ModulatedSquarePlan plan = planModulatedSquare(modulatedSettings(fields), target.duration());
        if (bipPercent < 1 || bipPercent > 100)
            throw RangeError(QStringLiteral("La durée du bip va de 1 à 100 %."));
        applyModulatedSquare(target, plan, plan.bipLength(bipPercent));
        return;
    }
    const std::vector<double> v = readFields(fields, count);
    switch (shape) {
    case Shape::Constante:
        return applyConstant(target, v[0], v[1], v[2], add);
    case Shape::Rampe:
        return applyRamp(target, v[0], v[1], v[2], v[3], add);
    case Shape::Sinus:
        return applySine(target, v[0], v[1], v[2], v[3], v[4], v[5], add);
    case Shape::Niveau:
        return applyLevel(target, v[0], v[1], binary(v[2], QStringLiteral("L'amplitude")));
    case Shape::Carre:
        return applySquare(target, v[0], v[1], v[2], v[3], binary(v[4], QStringLiteral("L'état initial")));
    case Shape::CarreModule:
        break;
    }
}

} // namespace tavilo::stimuli
