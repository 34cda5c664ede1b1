#pragma once

// The two measuring markers of an inspection chart, M1 and M2: each finds
// the point of the current curve under it, and the pair gives the value and
// time differences shown in the marker panel.

#include <QString>

#include <optional>

namespace tavilo::inspection {

class TCurve;

// The first point of the curve whose time lies less than one sample period
// from x (the curve's first such point, as a scan from its start finds it).
std::optional<qsizetype> pointNear(const TCurve &curve, double x);

struct MarkerReading
{
    bool hasPoint = false; // a marker that never met a point counts as 0
    double value = 0.0;
    double time = 0.0;
    QString label; // "(" + value + "," + time + ")"
};

// Reads the curve's point near x into the marker; where there is none the
// marker keeps what it had (its label in particular). Returns whether a
// point was found.
bool readMarker(MarkerReading &marker, const TCurve &curve, double x);

// curve title + " - dA = " + (M2 − M1 values) + " - dt = " + (M2 − M1 times).
QString markerCaption(const QString &title, const MarkerReading &m1, const MarkerReading &m2);

// The numbers of the markers, in the charts' label format "#,##0.######".
QString formatMarkerNumber(double value);

} // namespace tavilo::inspection
