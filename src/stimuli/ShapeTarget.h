#pragma once

#include <QString>
#include <QtGlobal>

namespace tavilo::stimuli {

// What the shape dialog draws into: a sampled signal with its own rate and
// the duration its shapes are bounded by. A stimulus of a stimulus set is
// one; the simulation's signal generator is another. The shapes of
// stimuli/Shapes.h and the dialog know nothing else of the signal.
//
// Sample i belongs to time i × 1000 / frequency() milliseconds.
class ShapeTarget
{
public:
    virtual ~ShapeTarget() = default;

    // Samples per second, strictly positive.
    virtual double frequency() const = 0;
    virtual qsizetype sampleCount() const = 0;
    // The duration D in milliseconds: every end time "A (ms)" is lowered to it.
    virtual double duration() const = 0;

    virtual double value(qsizetype index) const = 0;
    virtual void setValue(qsizetype index, double value) = 0;

    // Called once a shape has been applied (even partly, when it failed on
    // the way), so the target can mark itself modified.
    virtual void shapeApplied() {}

    // The dialog's imports. A stimulus keeps its sample count; a generator
    // may grow its buffer to the file's length. Both throw tavilo::Error.
    virtual void importText(const QString &path) = 0;
    virtual void importBinary(const QString &path) = 0;
};

} // namespace tavilo::stimuli
