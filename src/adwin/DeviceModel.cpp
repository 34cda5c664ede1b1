/*
 * Converts between volts and raw values and keeps the state of the simulated lines. An analog
 * conversion or a digital read asks the line's source for its value at the given time; a line
 * without a source reads 0 V or low. Line numbers index the arrays directly, so slot 0 stays
 * unused and isLine has to come before each access by a caller's number. The direction mask and
 * the output word are kept in step, so that only a line configured as an output can hold a 1.
 */
#include "adwin/DeviceModel.h"

#include <algorithm>
#include <cmath>

namespace tavilo::adwin {

namespace {

int gainOf(int gain)
{
    return gain >= 1 ? gain : 1;
}

bool isLine(int line)
{
    return line >= 1 && line <= DeviceModel::LineCount;
}

} // namespace

double rawToVolts(int raw, const AnalogRange &range)
{
    return raw * range.span() / MaxRaw - range.offset();
}

int voltsToRaw(double volts, int gain, const AnalogRange &range)
{
    // Written as a negation so that a NaN span is refused too; a NaN must not reach the cast to
    // int below.
    if (!(range.span() > 0) || std::isnan(volts))
        return 0;
    // With -10 to 10 V, 2.5 V at gain 2 gives (5 + 10) / 20 * 65535 = 49151.25, hence 49151.
    const double level = (volts * gainOf(gain) - range.lower) / range.span() * MaxRaw;
    return int(std::clamp(std::round(level), 0.0, double(MaxRaw)));
}

double rawToVolts(int raw, int gain, const AnalogRange &range)
{
    const double g = gainOf(gain);
    return range.lower / g + raw * (range.span() / g) / MaxRaw;
}

quint32 linesOfGroups(int groups)
{
    quint32 lines = 0;
    for (int group = 0; group < 4; ++group) {
        if (groups & (1 << group))
            lines |= 0xFFu << (8 * group);
    }
    return lines;
}

SampledSource::SampledSource(std::vector<double> samples, double rate, double start, double after, double lead)
    : m_samples(std::move(samples))
    , m_rate(rate)
    , m_start(start)
    , m_after(after)
    , m_lead(lead)
{
}

double SampledSource::valueAt(double seconds)
{
    if (m_samples.empty() || !(m_rate > 0))
        return m_after;
    // At 100 samples per second from 0 with a lead of 0.002, 0.019 s gives floor(2.1) = 2, the
    // sample due at 0.02 s.
    const double position = std::floor((seconds + m_lead - m_start) * m_rate);
    if (position < 0)
        return m_samples.front();
    if (position >= double(m_samples.size()))
        return m_after;
    return m_samples[size_t(position)];
}

DeviceModel::DeviceModel() = default;

void DeviceModel::setAnalogInput(int line, std::shared_ptr<SignalSource> source)
{
    if (isLine(line))
        m_analogInputs[size_t(line)] = std::move(source);
}

int DeviceModel::convert(int line, int gain, double seconds)
{
    if (!isLine(line))
        return 0;
    SignalSource *source = m_analogInputs[size_t(line)].get();
    return voltsToRaw(source ? source->valueAt(seconds) : 0.0, gain, m_inputRange);
}

void DeviceModel::setDigitalInput(int line, std::shared_ptr<SignalSource> source)
{
    if (isLine(line))
        m_digitalInputs[size_t(line)] = std::move(source);
}

quint32 DeviceModel::digitalInputs(double seconds)
{
    quint32 word = 0;
    for (int line = 1; line <= LineCount; ++line) {
        const quint32 bit = 1u << (line - 1);
        if (m_directions & bit) {
            word |= m_digitalOutputs & bit;
            continue;
        }
        SignalSource *source = m_digitalInputs[size_t(line)].get();
        if (source && source->valueAt(seconds) >= 1.0)
            word |= bit;
    }
    return word;
}

void DeviceModel::writeAnalogOutput(int line, int raw)
{
    if (isLine(line))
        m_analogOutputs[size_t(line)] = std::clamp(raw, 0, MaxRaw);
}

int DeviceModel::analogOutput(int line) const
{
    return isLine(line) ? m_analogOutputs[size_t(line)] : 0;
}

void DeviceModel::setDigitalDirections(quint32 outputs)
{
    m_directions = outputs;
    // A line turned into an input loses its output bit, so it starts at 0 if it becomes an output
    // again.
    m_digitalOutputs &= m_directions;
}

void DeviceModel::writeDigitalOutputs(quint32 mask, quint32 values)
{
    m_digitalOutputs = ((m_digitalOutputs & ~mask) | (values & mask)) & m_directions;
}

void DeviceModel::reset()
{
    m_analogOutputs.fill(0);
    m_directions = 0;
    m_digitalOutputs = 0;
    m_inputMode = 0;
}

} // namespace tavilo::adwin
