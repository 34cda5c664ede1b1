#pragma once

// What the simulation runner hands out and takes in at each step, for the
// graphs and signal generators built on it.

#include <QStringList>
#include <QtGlobal>

namespace tavilo::simulation {

// The value of an input channel at each step, in place of the value typed
// in the value grid (a signal generator, for one).
class InputSource
{
public:
    virtual ~InputSource() = default;
    // The channel's value at the step of that Index (from 1). Called for
    // consecutive indices, ahead of the steps, possibly more than once for
    // the same Index; it must not depend on anything else.
    virtual double valueAt(qint32 index) const = 0;
};

// The steps of one batch, as the runner hands them to its observers: for
// each step its Index and time, and the values of the watched channels.
// An input's value is the one written before the step's segments ran; any
// other channel's is its TAB_DATA slot after them. A whole internal array
// has one value per element.
class StepBatch
{
public:
    StepBatch(const QStringList &channels, const QList<int> &offsets, const QList<int> &sizes,
              const qint32 *indices, const double *values, int valuesPerStep, int stepCount, double feg)
        : m_channels(channels)
        , m_offsets(offsets)
        , m_sizes(sizes)
        , m_indices(indices)
        , m_values(values)
        , m_valuesPerStep(valuesPerStep)
        , m_stepCount(stepCount)
        , m_feg(feg)
    {
    }

    int stepCount() const { return m_stepCount; }
    qint32 index(int step) const { return m_indices[step]; }
    // (Index - 1) / FEG, in seconds.
    double time(int step) const { return (m_indices[step] - 1) / m_feg; }

    // The watched channels, in the order the runner was given them.
    const QStringList &channels() const { return m_channels; }
    // 1 for a scalar, the array size for a whole array.
    int elementCount(int channel) const { return m_sizes[channel]; }
    double value(int step, int channel, int element = 0) const
    {
        return m_values[qsizetype(step) * m_valuesPerStep + m_offsets[channel] + element];
    }

private:
    const QStringList &m_channels;
    const QList<int> &m_offsets;
    const QList<int> &m_sizes;
    const qint32 *m_indices;
    const double *m_values;
    int m_valuesPerStep;
    int m_stepCount;
    double m_feg;
};

// Receives the steps as they are taken, in order, in batches. Called on the
// runner's thread, between two batches; the batch is valid during the call
// only.
class StepObserver
{
public:
    virtual ~StepObserver() = default;
    virtual void stepsTaken(const StepBatch &batch) = 0;
};

} // namespace tavilo::simulation
