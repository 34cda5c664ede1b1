/*
 * Builds a curve's points from a sample file: raw samples first, then gain and offset, then the
 * digital threshold, and only then the swap into the curve.
 */
#include "inspection/Curve.h"

#include "inspection/DataFiles.h"

#include <algorithm>

namespace tavilo::inspection {

TCurve::TCurve(QString title, double rate)
    : m_title(std::move(title))
    , m_rate(rate > 0.0 ? rate : 1.0)
{
}

void TCurve::resize(qsizetype count)
{
    m_values.resize(std::size_t(std::max<qsizetype>(count, 0)), 0.0f);
}

void TCurve::LoadBinary(const QString &path, bool grow)
{
    const qint64 available = sampleCountOf(path);
    const qint64 length = grow ? std::max<qint64>(count(), available) : count();
    // Read into a new buffer so that a failed read leaves the curve as it was.
    std::vector<float> values(std::size_t(length), 0.0f);
    const qint64 read = readSamplesInto(path, values.data(), length);
    // Stops at the samples read: 100 points and a 60-sample file leave the last 40 at 0, whatever
    // the offset.
    if (m_gain != 1.0 || m_offset != 0.0) {
        for (qint64 k = 0; k < read; ++k)
            values[std::size_t(k)] = float(m_gain * values[std::size_t(k)] + m_offset);
    }
    // Tests the scaled value: a sample of 0.4 with gain 3 is 1.2, hence 1.
    if (m_digital) {
        for (float &value : values)
            value = value >= 1.0f ? 1.0f : 0.0f;
    }
    m_values = std::move(values);
    m_filePath = path;
}

} // namespace tavilo::inspection
