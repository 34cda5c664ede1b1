#include "simulation/GraphPoints.h"

#include "simulation/HostProtocol.h"

#include <algorithm>
#include <cmath>

namespace tavilo::simulation {

namespace {

// Points that left the window are dropped in bulk once there are this many,
// or as many as the window holds if more: each point is then moved at most
// once, whatever the window's size.
constexpr qsizetype DropAtLeast = 4096;
// Buffers and windows beyond this are treated as this (a typing slip in the
// options must not ask for more memory than a signal may have).
constexpr double LargestSize = 100'000'000;

int pointsFor(double seconds, double rate)
{
    const double points = std::trunc(seconds * rate + 0.5);
    if (!(points > 0)) // NaN, negative
        return 0;
    return int(std::min(points, LargestSize));
}

} // namespace

void SampledSteps::setPeriod(int period)
{
    m_period = std::max(1, period);
    m_next = 1;
}

bool SampledSteps::accepts(qint32 index)
{
    if (index > m_next) // the first 1 + k × period at or after index
        m_next = 1 + (qint64(index) - 1 + m_period - 1) / m_period * m_period;
    if (index != m_next)
        return false;
    m_next += m_period;
    return true;
}

ChannelGraphPoints::ChannelGraphPoints(int feg, int period)
{
    setTiming(feg, period);
}

void ChannelGraphPoints::setTiming(int feg, int period)
{
    m_feg = std::max(1, feg);
    m_steps.setPeriod(period);
    m_rate = double(m_feg) / m_steps.period();
    clear();
}

ChannelGraphPoints::SetupResult ChannelGraphPoints::setup(double displayPeriod, double windowWidth)
{
    m_bufferSize = pointsFor(displayPeriod, m_rate);
    m_visibleSize = pointsFor(windowWidth, m_rate);
    m_pending.clear();
    m_pending.reserve(size_t(std::min(m_bufferSize, 1 << 20)));
    m_setUp = true;
    return {m_bufferSize == 0, m_visibleSize == 0};
}

bool ChannelGraphPoints::add(double time, double value)
{
    if (m_pending.empty())
        m_pendingStart = time;
    m_pending.push_back(float(value));
    if (qsizetype(m_pending.size()) < std::max(1, m_bufferSize))
        return false;
    flush();
    return true;
}

bool ChannelGraphPoints::bringUpToDate()
{
    if (m_pending.empty())
        return false;
    flush();
    return true;
}

void ChannelGraphPoints::flush()
{
    for (size_t i = 0; i < m_pending.size(); ++i)
        join(m_pendingStart + double(i) * step(), m_pending[i]);
    m_pending.clear();
}

void ChannelGraphPoints::join(double time, float value)
{
    if (m_run.empty())
        m_runStart = time;
    m_run.push_back(value);
    const qsizetype kept = qsizetype(m_visibleSize) + 1;
    const qsizetype gone = qsizetype(m_run.size()) - kept;
    if (gone >= std::max(DropAtLeast, kept)) {
        m_run.erase(m_run.begin(), m_run.begin() + gone);
        m_runStart += double(gone) * step();
        ++m_runGeneration;
    }
}

void ChannelGraphPoints::clear()
{
    m_pending.clear();
    m_run.clear();
    m_runStart = 0.0;
    ++m_runGeneration;
    m_steps.restart();
}

std::span<const float> ChannelGraphPoints::window() const
{
    const size_t kept = std::min(m_run.size(), size_t(m_visibleSize) + 1);
    return std::span<const float>(m_run).last(kept);
}

double ChannelGraphPoints::windowStart() const
{
    const size_t kept = window().size();
    return m_runStart + double(m_run.size() - kept) * step();
}

ArrayGraphPoints::ArrayGraphPoints(int dataIndex, int size, int period)
    : m_dataIndex(dataIndex)
    , m_size(std::max(0, size))
    , m_steps(period)
{
}

int ArrayGraphPoints::plottedCount(int available) const
{
    return std::max(0, std::min({m_size, available, host::ArraySize - m_dataIndex}));
}

} // namespace tavilo::simulation
