/*
 * Paints one sampled signal at a cost that follows the pixels shown more than the length of the
 * signal. paintSeries() works out how many samples fall on a pixel and takes one of two paths: at
 * low density it joins the samples themselves and may add symbols and value boxes, at high density
 * it draws one vertical stroke per pixel column from the envelope's extremes. It also sets the
 * clip and the pen that the helpers rely on. NaN samples are gaps, which break the line and get
 * neither symbol nor box.
 */
#include "charts/SeriesPainter.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <vector>

namespace tavilo::charts {

namespace {

// The samples k0 .. k1−1 that touch [xMin, xMax], with one more on each side
// so that the line leaves the plot instead of stopping at its edge.
struct SampleRange
{
    // The range is half open: `last` is one past the final sample, and equal ends mean there is
    // nothing to draw.
    qsizetype first = 0;
    qsizetype last = 0;
};

SampleRange visibleSamples(const SignalSeries &series, const PlotMapping &mapping)
{
    // With start 0, step 0.5 and a view from 10 to 20, `from` is 19 and `to` is 42, so samples 19
    // to 41 are taken, one beyond each edge.
    const double from = std::floor((mapping.xMin - series.start()) / series.step()) - 1;
    const double to = std::ceil((mapping.xMax - series.start()) / series.step()) + 2;
    SampleRange range;
    // Clamping is done in double, before the conversion, because a distant view could give a
    // number too large for qsizetype. Using `first` as the lower bound of `last` keeps the range
    // from turning negative.
    range.first = qsizetype(std::clamp(from, 0.0, double(series.count())));
    range.last = qsizetype(std::clamp(to, double(range.first), double(series.count())));
    return range;
}

void paintSamples(QPainter &painter, const SignalSeries &series, const PlotMapping &mapping, SampleRange range)
{
    const bool stairs = series.style().stairs;
    std::span<const float> samples = series.samples();
    QPolygonF line;
    line.reserve((range.last - range.first) * (stairs ? 2 : 1));
    // Draws the run gathered since the last gap and starts a new one. A lone sample between two
    // gaps makes no line, so it is drawn as a point.
    const auto flush = [&] {
        if (line.size() == 1)
            painter.drawPoint(line.front());
        else if (line.size() > 1)
            painter.drawPolyline(line);
        line.clear();
    };
    for (qsizetype k = range.first; k < range.last; ++k) {
        const float value = samples[std::size_t(k)];
        if (std::isnan(value)) { // a gap in the signal
            flush();
            continue;
        }
        const double y = mapping.yToPixel(value);
        // Holds the previous height up to this sample's x before jumping: values 1 and 3 at x 0
        // and 1 give (0,1), (1,1), (1,3). After a gap the line is empty, so no height is carried
        // across it.
        if (stairs && !line.isEmpty())
            line << QPointF(mapping.xToPixel(series.x(k)), line.back().y());
        line << QPointF(mapping.xToPixel(series.x(k)), y);
    }
    // The last run has no gap after it to trigger its drawing.
    flush();
}

void paintColumns(QPainter &painter, const SignalSeries &series, const PlotMapping &mapping,
                  double samplesPerPixel)
{
    const SignalEnvelope &envelope = series.envelope();
    // Each block of the chosen level belongs to the column holding its first
    // sample, so a column always draws from the same samples whatever the
    // range drawn, and the trace does not shimmer as it scrolls.
    const int level = envelope.levelFor(samplesPerPixel / 2);
    const qsizetype unit = level < 0 ? 1 : SignalEnvelope::blockSize(level);
    const auto firstSampleAt = [&](double x) {
        const double k = std::ceil((x - series.start()) / series.step());
        const double clamped = std::clamp(k, 0.0, double(series.count()));
        // Integer division rounds down to the start of a block: with blocks of 16, sample 37
        // becomes 32. Both ends of a column's range thus fall on block boundaries.
        return qsizetype(clamped) / unit * unit;
    };

    const int columns = int(std::ceil(mapping.plot.width()));
    const double xPerColumn = (mapping.xMax - mapping.xMin) / mapping.plot.width();
    std::vector<QLineF> strokes;
    strokes.reserve(std::size_t(columns));
    std::optional<MinMax> previous;
    qsizetype from = firstSampleAt(mapping.xMin);
    for (int c = 0; c < columns; ++c) {
        // The boundary is computed from the column number rather than added up, so rounding errors
        // do not build up across the plot. It then becomes the start of the next column, so the
        // ranges touch without overlapping.
        const qsizetype to = firstSampleAt(mapping.xMin + (c + 1) * xPerColumn);
        MinMax extremes = envelope.range(series.samples(), from, to);
        from = to;
        if (extremes.isEmpty())
            continue;
        // Overlap the neighbouring column so that steep edges leave no gap.
        if (previous) {
            // If the previous column spans 0 to 2 and this one 5 to 6, the minimum drops to 2 and
            // the stroke runs from 2 to 6, touching its neighbour.
            if (extremes.min > previous->max)
                extremes.min = previous->max;
            if (extremes.max < previous->min)
                extremes.max = previous->min;
        }
        previous = extremes;
        // The half pixel puts the stroke in the middle of its column.
        const double x = mapping.plot.left() + c + 0.5;
        strokes.emplace_back(x, mapping.yToPixel(extremes.min), x, mapping.yToPixel(extremes.max));
    }
    painter.drawLines(strokes.data(), int(strokes.size()));
}

void paintPoints(QPainter &painter, const SignalSeries &series, const PlotMapping &mapping, SampleRange range)
{
    const SeriesStyle &style = series.style();
    // Saving the painter keeps the darker outline and the fill from reaching what is drawn
    // afterwards.
    painter.save();
    painter.setPen(QPen(style.colour.darker(130), 1));
    painter.setBrush(style.colour);
    for (qsizetype k = range.first; k < range.last; ++k) {
        const float value = series.samples()[std::size_t(k)];
        if (!std::isnan(value))
            paintPointSymbol(painter, style.pointStyle,
                             QPointF(mapping.xToPixel(series.x(k)), mapping.yToPixel(value)), style.pointSize);
    }
    painter.restore();
}

void paintValues(QPainter &painter, const SignalSeries &series, const PlotMapping &mapping, SampleRange range,
                 const std::function<QString(double)> &formatValue)
{
    painter.save();
    const QFontMetricsF metrics(painter.font());
    for (qsizetype k = range.first; k < range.last; ++k) {
        const float value = series.samples()[std::size_t(k)];
        if (std::isnan(value))
            continue;
        const QString text = formatValue(value);
        const QPointF at(mapping.xToPixel(series.x(k)), mapping.yToPixel(value));
        QRectF box = metrics.boundingRect(text).adjusted(-3, -1, 3, 1);
        // Places the box above the symbol with 4 pixels between them: for a point size of 3 and a
        // box 14 high, its centre is 3 + 4 + 7 = 14 pixels above the sample.
        box.moveCenter(QPointF(at.x(), at.y() - series.style().pointSize - 4 - box.height() / 2));
        painter.setPen(QColor(128, 128, 128));
        painter.setBrush(QColor(255, 255, 225));
        painter.drawRect(box);
        painter.setPen(Qt::black);
        painter.drawText(box, Qt::AlignCenter, text);
    }
    painter.restore();
}

} // namespace

void paintSeries(QPainter &painter, const SignalSeries &series, const PlotMapping &mapping,
                 const std::function<QString(double)> &formatValue)
{
    // The width test also protects the division by the plot width just below.
    if (!series.isVisible() || series.count() == 0 || mapping.plot.width() < 1)
        return;
    const SeriesStyle &style = series.style();
    // A view of 10 units over 500 pixels holds 20 samples per pixel at a step of 0.001, which
    // leads to columns, and 2 at a step of 0.01, which leads to the samples themselves.
    const double samplesPerPixel = (mapping.xMax - mapping.xMin) / series.step() / mapping.plot.width();
    const SampleRange range = visibleSamples(series, mapping);

    painter.save();
    // Hides the parts of the line leading to the extra samples outside the view; the added pixel
    // on each side keeps a line lying on the edge visible.
    painter.setClipRect(mapping.plot.adjusted(-1, -1, 1, 1));
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(style.colour, std::max(1, style.penWidth));
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    if (samplesPerPixel <= SamplesDrawnPerPixel) {
        paintSamples(painter, series, mapping, range);
        const double pixelsPerSample = 1.0 / samplesPerPixel;
        if (style.pointsVisible && pixelsPerSample >= PixelsPerPointSymbol)
            paintPoints(painter, series, mapping, range);
        if (style.valuesVisible && pixelsPerSample >= PixelsPerValueLabel)
            paintValues(painter, series, mapping, range, formatValue);
    } else {
        // A square cap extends past both ends, so a column whose minimum equals its maximum still
        // gets a stroke with some size.
        pen.setCapStyle(Qt::SquareCap);
        pen.setWidth(std::max(1, style.penWidth));
        painter.setPen(pen);
        paintColumns(painter, series, mapping, samplesPerPixel);
    }
    painter.restore();
}

// Draws with the pen and brush already set on the painter; the closed shapes use both, the crosses
// and the star only the pen.
void paintPointSymbol(QPainter &painter, PointStyle style, QPointF c, double s)
{
    switch (style) {
    case PointStyle::Rectangle:
        painter.drawRect(QRectF(c.x() - s, c.y() - s, 2 * s, 2 * s));
        break;
    case PointStyle::Circle:
        painter.drawEllipse(c, s, s);
        break;
    case PointStyle::Triangle:
        painter.drawPolygon(QPolygonF{{c.x(), c.y() - s}, {c.x() + s, c.y() + s}, {c.x() - s, c.y() + s}});
        break;
    case PointStyle::DownTriangle:
        painter.drawPolygon(QPolygonF{{c.x(), c.y() + s}, {c.x() + s, c.y() - s}, {c.x() - s, c.y() - s}});
        break;
    case PointStyle::Cross:
        painter.drawLine(QPointF(c.x() - s, c.y()), QPointF(c.x() + s, c.y()));
        painter.drawLine(QPointF(c.x(), c.y() - s), QPointF(c.x(), c.y() + s));
        break;
    case PointStyle::DiagonalCross:
        painter.drawLine(QPointF(c.x() - s, c.y() - s), QPointF(c.x() + s, c.y() + s));
        painter.drawLine(QPointF(c.x() - s, c.y() + s), QPointF(c.x() + s, c.y() - s));
        break;
    case PointStyle::Star:
        // The diagonal arms reach 0.75 × √2, about 1.06 times `s`, so they look as long as the
        // upright ones.
        paintPointSymbol(painter, PointStyle::Cross, c, s);
        paintPointSymbol(painter, PointStyle::DiagonalCross, c, s * 0.75);
        break;
    }
}

} // namespace tavilo::charts
