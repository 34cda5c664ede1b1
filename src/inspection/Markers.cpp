/*
 * Turns a marker's horizontal position into a sample of the curve and formats what the chart shows
 * for it. readMarker relies on pointNear for the lookup and changes the marker only on a hit;
 * markerCaption then subtracts two readings filled that way.
 */
#include "inspection/Markers.h"

#include "inspection/Curve.h"
#include "platform/FixedFormat.h"

#include <cmath>

namespace tavilo::inspection {

// Computes the starting index directly, so the cost does not grow with the curve. With rate 10 and
// x = 0.25 the start is floor(1.5) = 1; time 0.1 is 0.15 away and refused, time 0.2 is 0.05 away,
// so 2 is returned.
std::optional<qsizetype> pointNear(const TCurve &curve, double x)
{
    if (curve.isEmpty() || !std::isfinite(x))
        return std::nullopt;
    const double period = 1.0 / curve.rate();
    // The first k with k/f > x − 1/f (and the next one, for rounding),
    // checked against the exact distance: what a scan from the start finds.
    const double first = std::max(0.0, std::floor((x - period) * curve.rate()));
    // Compared as doubles before the cast below, because a far x could exceed what qsizetype
    // holds.
    if (first >= double(curve.count()))
        return std::nullopt;
    for (qsizetype k = qsizetype(first); k < curve.count() && k <= qsizetype(first) + 2; ++k) {
        if (std::abs(curve.time(k) - x) < period)
            return k;
    }
    return std::nullopt;
}

bool readMarker(MarkerReading &marker, const TCurve &curve, double x)
{
    const std::optional<qsizetype> k = pointNear(curve, x);
    if (!k)
        return false;
    marker.hasPoint = true;
    marker.value = curve.value(*k);
    marker.time = curve.time(*k);
    marker.label = QStringLiteral("(%1,%2)").arg(formatMarkerNumber(marker.value), formatMarkerNumber(marker.time));
    return true;
}

QString markerCaption(const QString &title, const MarkerReading &m1, const MarkerReading &m2)
{
    const auto value = [](const MarkerReading &m) { return m.hasPoint ? m.value : 0.0; };
    const auto time = [](const MarkerReading &m) { return m.hasPoint ? m.time : 0.0; };
    return QStringLiteral("%1 - dA = %2 - dt = %3")
        .arg(title, formatMarkerNumber(value(m2) - value(m1)), formatMarkerNumber(time(m2) - time(m1)));
}

QString formatMarkerNumber(double value)
{
    return platform::formatAxisNumber(value);
}

} // namespace tavilo::inspection
