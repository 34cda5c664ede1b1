#pragma once

// The six signal shapes, written into a ShapeTarget. Common rules: times are
// in milliseconds; the end time t1 is lowered to the target's duration D;
// nothing is written when t0 > t1; samples Trunc(t0 × f / 1000) to
// Trunc(t1 × f / 1000) are written (a negative start counts from sample 0,
// and writing stops at the target's last sample), sample i sitting at
// t = i × 1000 / f.

#include "platform/Error.h"
#include "stimuli/StimuliClass.h"

#include <QList>
#include <QStringList>

#include <optional>
#include <vector>

namespace tavilo::stimuli {

enum class Shape { Constante, Rampe, Sinus, Niveau, Carre, CarreModule };

// The pages offered for a kind of signal: "ana" the first three, "num" the
// last three, "canint" all six.
QList<Shape> shapesFor(SignalKind kind);
// The page title: "Constante", "Rampe", "Sinus", "Niveau", "Signal Carré",
// "Signal Carré modulé".
QString shapePageTitle(Shape shape);
// The name without blanks or accents, as the command line writes it:
// "Constante", "Rampe", "Sinus", "Niveau", "Carre", "CarreModule".
QString shapeKey(Shape shape);
std::optional<Shape> shapeFromKey(const QString &key);

// A value or a plan that the shapes refuse (shown as "Erreur d'étendue").
class RangeError : public Error
{
public:
    using Error::Error;
};

struct SampleRange
{
    qsizetype first = 0;
    qsizetype last = -1; // inclusive
};

// The samples a shape from t0 to t1 writes, or nullopt when it writes none.
std::optional<SampleRange> shapeRange(const ShapeTarget &target, double t0, double t1);

// With `add`, the shape's value is added to each sample instead of
// replacing it.
void applyConstant(ShapeTarget &target, double t0, double t1, double amplitude, bool add);
// The straight line through (t0, a1) and (t1, a2), t1 lowered to D; with
// t0 = t1 the one sample takes a1.
void applyRamp(ShapeTarget &target, double t0, double a1, double t1, double a2, bool add);
// C + A × sin(2π × F × (i / f − t0 / 1000) + φ), F in Hz, φ in radians.
void applySine(ShapeTarget &target, double t0, double t1, double amplitude, double frequency,
               double phase, double constant, bool add);
// `level` is 0 or 1.
void applyLevel(ShapeTarget &target, double t0, double t1, double level);
// s0 while frac(i × F / f) ≤ T0 × F / 1000, the other state afterwards; the
// phase counts from time 0 of the signal, not from t0.
void applySquare(ShapeTarget &target, double t0, double t1, double frequency, double initialTime,
                 double initialState);

// ------------------------------------------------------- modulated square

// The fields of the "Signal Carré modulé" page, in its order.
struct ModulatedSquareSettings
{
    double t0 = 0;             // "DE (ms) : "
    double t1 = 0;             // "A (ms) : "
    double startFrequency = 0; // "Freq. départ (Hz) : " F0
    double endFrequency = 0;   // "Freq. arrivée (Hz) : " F1
    double step = 0;           // "Taille paliers (Hz) : " ΔF
    double minStageDuration = 0; // "Durée min. paliers (ms) : " Dmin
    double silence = 0;        // "Durée des silences (ms) : " S
};

// Above this many frequency stages a plan is refused: its result list alone
// would not fit on a screen, and a tiny step would otherwise hang the page.
inline constexpr qint64 MaxModulatedStages = 10'000;

// Frequency stages (even positions) alternating with silences (odd
// positions, frequency 0).
struct ModulatedEntry
{
    double frequency = 0; // Hz; 0 for a silence
    qint64 bips = 0;      // stages only
    double duration = 0;  // seconds
};

struct ModulatedSquarePlan
{
    double t0 = 0;
    double t1 = 0;           // t0 + the total once planned
    double maxBipLength = 0; // Bmax = 1000 / (2 × F1) ms
    std::vector<ModulatedEntry> entries; // empty when t0 > t1 (after lowering t1 to D)
    std::vector<double> ends;            // E_j: end of entry j, seconds from t0
    double totalDuration() const { return ends.empty() ? 0.0 : ends.back() * 1000.0; } // ms

    // The result list: per stage "Le palier à " Fk " Hz dure " d " s",
    // "Il y a " nk " bips dans ce palier", "-----".
    QStringList resultLines() const;
    // The captions of the results group: "Taille maximum des bips (ms) : ",
    // "Durée totale (ms) : " and "Durée du \"Bip\" :" with their values.
    QString maxBipCaption() const;
    QString totalCaption() const;
    QString bipCaption(int percent) const;
    // B = Bmax × percent / 100 ms, percent from the slider (1 to 100).
    double bipLength(int percent) const { return maxBipLength * percent / 100.0; }
};

// The plan for a target of duration D. Refused with a RangeError: a
// departure frequency not above 0, an arrival frequency below it, a step
// not above 0, a negative minimum stage length or silence, more than
// MaxModulatedStages stages.
ModulatedSquarePlan planModulatedSquare(const ModulatedSquareSettings &settings, double duration);
// Writes 1 during the first `bipLength` ms of each period of a stage, 0
// elsewhere; values always replace the samples.
void applyModulatedSquare(ShapeTarget &target, const ModulatedSquarePlan &plan, double bipLength);

// ------------------------------------------------------- from the page fields

// The labels of a page's fields, in page order (Rampe: the first point's
// "De (ms) : " and "Amplitude : ", then the second point's "A (ms) : " and
// "Amplitude : ").
QStringList shapeFieldLabels(Shape shape);

// The modulated page's seven fields, read as reals.
ModulatedSquareSettings modulatedSettings(const QStringList &fields);

// Applies `shape` from its page's field texts in page order, each read as a
// real with either decimal separator. Throws platform::ConversionError for
// a field that is not a number (the samples already written stay) and
// RangeError for a value the shape refuses (a level or state other than 0
// and 1, a modulated plan that cannot be built). `add` is used by
// Constante, Rampe and Sinus; `bipPercent` by the modulated square.
void applyShape(ShapeTarget &target, Shape shape, const QStringList &fields, bool add, int bipPercent = 100);

} // namespace tavilo::stimuli
