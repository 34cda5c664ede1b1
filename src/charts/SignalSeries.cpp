/*
 * Keeps the sample view and its envelope in step, rebuilding on replacement and extending on
 * growth.
 */
#include "charts/SignalSeries.h"

namespace tavilo::charts {

SignalSeries::SignalSeries(QString title, std::span<const float> samples, double start, double step)
    : m_title(std::move(title))
    , m_start(start)
    , m_step(step > 0 ? step : 1.0)
{
    setSamples(samples, start, step);
}

void SignalSeries::setSamples(std::span<const float> samples, double start, double step)
{
    m_samples = samples;
    m_start = start;
    m_step = step > 0 ? step : 1.0;
    // Without this, update() would keep the blocks of the old samples whenever the new run is not
    // shorter.
    m_envelope.clear();
    m_envelope.update(samples);
}

void SignalSeries::samplesAppended(std::span<const float> samples)
{
    m_samples = samples;
    m_envelope.update(samples);
}

} // namespace tavilo::charts
