/*
 * Scales input volts to calibrated units and output volts to raw values, and prepares the texts
 * and chart limits that show them.
 */
#include "calibration/Conversions.h"

#include "hardware/ChannelOperations.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <cmath>

namespace tavilo::calibration {

AnalogRange analogRange(const QString &amplitude)
{
    if (const auto limits = hardware::analogRangeLimits(amplitude))
        return {limits->first, limits->second};
    return {};
}

// With 0 to 10 V standing for 0 to 200 units, 2.5 V gives 50. Volts outside the two points are
// extrapolated, not limited.
std::optional<double> calibratedValue(double volts, const CalibrationPoints &p)
{
    if (p.amax == p.amin)
        return std::nullopt;
    return p.umin + (p.umax - p.umin) * (volts - p.amin) / (p.amax - p.amin);
}

int outputRaw(double value, const AnalogRange &range)
{
    if (range.span() <= 0)
        return 0;
    const double raw = std::trunc((value - range.lower) / range.span() * MaxRaw);
    // Limiting comes before the conversion to int, which could not hold a value far out of range.
    // On -10 to 10 V, 0 V gives 32767.
    return int(std::clamp(raw, 0.0, double(MaxRaw)));
}

QString formatAnalog(double value)
{
    QString text = QString::number(value, 'f', 4);
    // A value that rounds to zero shows no sign.
    if (text == QLatin1String("-0.0000"))
        text.remove(0, 1);
    const QChar separator = platform::decimalSeparator();
    if (separator != u'.')
        text.replace(u'.', separator);
    return text;
}

QString formatDigital(int value)
{
    return QString::number(value);
}

ChartScale digitalScale()
{
    return {-1, 2};
}

// The two values may come in either order: 10 and 0 give -1 to 11.
ChartScale analogScale(double first, double second)
{
    return {std::min(first, second) - 1, std::max(first, second) + 1};
}

} // namespace tavilo::calibration
