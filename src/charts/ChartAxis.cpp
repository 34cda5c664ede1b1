#include "charts/ChartAxis.h"

#include "platform/FixedFormat.h"

#include <cmath>

namespace tavilo::charts {

std::vector<double> axisTicks(double min, double max, int count)
{
    std::vector<double> ticks;
    if (!(max > min) || count < 1 || !std::isfinite(max - min))
        return ticks;
    const double raw = (max - min) / count;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = magnitude;
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        step = factor * magnitude;
        if (step >= raw)
            break;
    }
    const double first = std::ceil(min / step - 1e-9);
    const double last = std::floor(max / step + 1e-9);
    for (double i = first; i <= last && ticks.size() < std::size_t(2 * count + 1); i += 1.0) {
        const double tick = i * step;
        // 0.30000000000000004 is 0.3 on an axis.
        ticks.push_back(std::abs(tick) < step * 1e-9 ? 0.0 : tick);
    }
    return ticks;
}

QString formatAxisValue(double value)
{
    return platform::formatAxisNumber(value);
}

} // namespace tavilo::charts
