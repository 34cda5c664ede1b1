/*
 * Chooses round tick positions for an axis by rounding the ideal spacing up to 1, 2, 5 or 10 times
 * a power of ten.
 */
#include "charts/ChartAxis.h"

#include "platform/FixedFormat.h"

#include <cmath>

namespace tavilo::charts {

std::vector<double> axisTicks(double min, double max, int count)
{
    std::vector<double> ticks;
    // The negated comparison also refuses NaN bounds, which `max <= min` would let through.
    if (!(max > min) || count < 1 || !std::isfinite(max - min))
        return ticks;
    const double raw = (max - min) / count;
    const double exponent = std::floor(std::log10(raw));
    const double magnitude = std::pow(10.0, exponent);
    double factor = 1.0;
    for (const double candidate : {1.0, 2.0, 5.0, 10.0}) {
        factor = candidate;
        if (factor * magnitude >= raw)
            break;
    }
    // From 0 to 7 with a count of 5, raw is 1.4 and the step 2, giving 0, 2, 4 and 6.
    const double step = factor * magnitude;
    // i × factor / 10^n rounds once, so the ticks read 0.6 and not
    // 0.6000000000000001.
    const double inverse = exponent < 0 ? std::pow(10.0, -exponent) : 0.0;
    // The slack keeps a tick on a bound when the division lands just beside a whole number.
    const double first = std::ceil(min / step - 1e-9);
    const double last = std::floor(max / step + 1e-9);
    for (double i = first; i <= last && ticks.size() < std::size_t(2 * count + 1); i += 1.0)
        ticks.push_back(inverse > 0 ? i * factor / inverse : i * step);
    return ticks;
}

QString formatAxisValue(double value)
{
    return platform::formatAxisNumber(value);
}

} // namespace tavilo::charts
