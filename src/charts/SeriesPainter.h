#pragma once

// Draws one series on a plotting rectangle, reading only what fits its
// pixels.

#include "charts/ChartAxis.h"
#include "charts/SignalSeries.h"

#include <functional>

class QPainter;

namespace tavilo::charts {

// Up to this many samples per pixel the samples themselves are drawn (as a
// line or as stairs); beyond, one vertical stroke per pixel column from the
// column's minimum to its maximum, which looks the same and costs a few
// thousand strokes whatever the number of samples.
inline constexpr double SamplesDrawnPerPixel = 4.0;
// Point symbols need about 3 pixels per sample to be told apart, values
// about 30.
inline constexpr double PixelsPerPointSymbol = 3.0;
inline constexpr double PixelsPerValueLabel = 30.0;

void paintSeries(QPainter &painter, const SignalSeries &series, const PlotMapping &mapping,
                 const std::function<QString(double)> &formatValue);

// The symbol of a point style centred on `centre`, `size` pixels from the
// centre to each side.
void paintPointSymbol(QPainter &painter, PointStyle style, QPointF centre, double size);

} // namespace tavilo::charts
