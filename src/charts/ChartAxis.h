#pragma once

// What a chart needs to place values on its plotting rectangle: the mapping
// between values and pixels, tick positions at round values, and the labels'
// default number format.

#include <QRectF>
#include <QString>

#include <vector>

namespace tavilo::charts {

// Values [xMin, xMax] × [yMin, yMax] shown in the pixel rectangle `plot`,
// y growing upwards.
struct PlotMapping
{
    QRectF plot;
    double xMin = 0.0;
    double xMax = 1.0;
    double yMin = 0.0;
    double yMax = 1.0;

    double xToPixel(double x) const { return plot.left() + (x - xMin) / (xMax - xMin) * plot.width(); }
    double yToPixel(double y) const { return plot.bottom() - (y - yMin) / (yMax - yMin) * plot.height(); }
    double pixelToX(double px) const { return xMin + (px - plot.left()) / plot.width() * (xMax - xMin); }
    double pixelToY(double py) const { return yMin + (plot.bottom() - py) / plot.height() * (yMax - yMin); }
};

// Ticks at multiples of 1, 2 or 5 × 10^n inside [min, max], about `count` of
// them (never more than 2 × count).
std::vector<double> axisTicks(double min, double max, int count);

// "#,##0.######": integer digits in groups of three, at most six decimals,
// with the workstation's decimal separator and the locale's group separator.
QString formatAxisValue(double value);

} // namespace tavilo::charts
