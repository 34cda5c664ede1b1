#pragma once

// The input and output lines of a simulated acquisition system: what its
// converters read from the world and what its outputs drive. The simulated
// ADwin system serves its system routines (ADC, DAC, DIGIN_..., DIGOUT_...)
// from it; the calibration's simulated device converts through it too.
//
// Each input line takes its signal from a source: a constant, samples at a
// rate, or any signal of the caller's. Time is in seconds on the system's
// clock. Outputs keep what was last written to them.

#include <QtGlobal>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace tavilo::adwin {

// The electrical range of the analog inputs or outputs ("-10-10V" and the
// like): a raw value 0 stands for `lower` volts, MaxRaw for `upper`.
struct AnalogRange
{
    double lower = -10;
    double upper = 10;

    double span() const { return upper - lower; }
    // What a raw value of 0 stands for, negated: V = raw * span / 65535 - offset.
    double offset() const { return -lower; }
};

inline constexpr int MaxRaw = 65535;

// A raw conversion result (0 to MaxRaw) in volts.
double rawToVolts(int raw, const AnalogRange &range);
// What the converter gives for `volts` with the gain code `gain` (1, 2, 4,
// 8; below 1 counts as 1): the nearest of the 65536 levels of the range
// divided by the gain, kept within 0 to MaxRaw.
int voltsToRaw(double volts, int gain, const AnalogRange &range);
// The volts that raw value stands for with that gain: the inverse of
// voltsToRaw on its levels, as the read routines compute it.
double rawToVolts(int raw, int gain, const AnalogRange &range);

// The lines of the groups of eight set in `groups` (bit 0: lines 1 to 8,
// bit 1: 9 to 16, ...), as the group-wise direction settings take them.
quint32 linesOfGroups(int groups);

class SignalSource
{
public:
    virtual ~SignalSource() = default;
    // The signal at `seconds` on the system's clock. Not const: a source may
    // draw noise.
    virtual double valueAt(double seconds) = 0;
};

class ConstantSource : public SignalSource
{
public:
    explicit ConstantSource(double value)
        : m_value(value)
    {
    }
    double valueAt(double) override { return m_value; }

private:
    double m_value;
};

// Samples at `rate` per second, sample k belonging to `start` + k / rate.
// A sample is read from its time until the next one's, and up to `lead`
// seconds before its time: a converter reading "at" a sample's time on a
// timer that runs a little fast or slow (its period is a whole number of
// ticks) still reads that sample. Before the first sample the first, past
// the last one `after`.
class SampledSource : public SignalSource
{
public:
    SampledSource(std::vector<double> samples, double rate, double start = 0.0, double after = 0.0,
                  double lead = 0.0);
    double valueAt(double seconds) override;

private:
    std::vector<double> m_samples;
    double m_rate;
    double m_start;
    double m_after;
    double m_lead;
};

class DeviceModel
{
public:
    static constexpr int LineCount = 32; // per kind, numbered from 1

    DeviceModel();

    // ---- analog inputs
    void setAnalogInputRange(const AnalogRange &range) { m_inputRange = range; }
    const AnalogRange &analogInputRange() const { return m_inputRange; }
    // The source of line 1 to 32, in volts (nullptr: 0 V). Other lines are
    // ignored.
    void setAnalogInput(int line, std::shared_ptr<SignalSource> source);
    // A conversion of `line` at `seconds` (0 for a line outside 1 to 32).
    int convert(int line, int gain, double seconds);
    // Single-ended (0) or differential (1), as SE_DIFF set it.
    void setInputMode(int mode) { m_inputMode = mode; }
    int inputMode() const { return m_inputMode; }

    // ---- digital inputs: a source's value of at least 1 is a high line
    void setDigitalInput(int line, std::shared_ptr<SignalSource> source);
    // Bit k - 1 for line k. A line configured as an output reads back what
    // it drives.
    quint32 digitalInputs(double seconds);

    // ---- outputs
    void setAnalogOutputRange(const AnalogRange &range) { m_outputRange = range; }
    const AnalogRange &analogOutputRange() const { return m_outputRange; }
    void writeAnalogOutput(int line, int raw);
    int analogOutput(int line) const;
    // The lines that are outputs (bit k - 1 for line k); the others keep 0
    // in the output word.
    void setDigitalDirections(quint32 outputs);
    quint32 digitalDirections() const { return m_directions; }
    // Sets the lines of `mask` to `values`, leaving the others.
    void writeDigitalOutputs(quint32 mask, quint32 values);
    quint32 digitalOutputs() const { return m_digitalOutputs; }

    // Back to the state of a system just booted: outputs 0, all digital
    // lines inputs, single-ended; the sources stay.
    void reset();

private:
    AnalogRange m_inputRange;
    AnalogRange m_outputRange;
    std::array<std::shared_ptr<SignalSource>, LineCount + 1> m_analogInputs;
    std::array<std::shared_ptr<SignalSource>, LineCount + 1> m_digitalInputs;
    std::array<int, LineCount + 1> m_analogOutputs{};
    quint32 m_directions = 0;
    quint32 m_digitalOutputs = 0;
    int m_inputMode = 0;
};

} // namespace tavilo::adwin
