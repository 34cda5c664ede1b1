/*
 * Shows sampled series in one plot and handles zooming, scrolling, markers and the mouse. Curves,
 * axes and legend go into a cached pixmap that is redrawn when m_stale is set or its size no
 * longer fits; markers, cursor line and rubber band are painted over it at each repaint, so moving
 * them leaves the curves alone. The visible range is the last entry of the zoom stack or, when
 * that is empty, a range computed from the visible series. Painting and mouse handling share the
 * same mapping, so a pixel and the value reported for it agree.
 */
#include "charts/SignalChart.h"

#include "charts/SeriesPainter.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tavilo::charts {

namespace {

constexpr int FrameInterval = 40; // ms: at most 25 redraws a second for live data
constexpr int Margin = 8;
constexpr int MinimumBand = 4; // pixels a rubber band needs to zoom

// The lines of the overlay are inverted where they cross the image (so they
// stay visible on any curve) and show in their own colour on the white plot:
// XOR with (colour XOR white).
QColor xorPen(const QColor &colour)
{
    // 255 - c flips the eight bits of a component, so XOR with white gives the colour back: red
    // 214 becomes 41, and 255 XOR 41 is 214.
    return QColor(255 - colour.red(), 255 - colour.green(), 255 - colour.blue());
}

} // namespace

SignalChart::SignalChart(QWidget *parent)
    : QWidget(parent)
    , m_format(formatAxisValue)
{
    // Without tracking, Qt sends move events only while a button is down, and mouseMovedOver()
    // would stay silent during plain hovering.
    setMouseTracking(true);
    setMinimumSize(120, 80);
    // The cached pixmap covers the whole widget, so Qt need not clear it before a repaint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_frameTimer.setSingleShot(true);
    m_frameTimer.setInterval(FrameInterval);
    connect(&m_frameTimer, &QTimer::timeout, this, [this] { invalidate(ViewChange::Data); });
}

SignalChart::~SignalChart() = default;

QColor SignalChart::defaultColour(int index)
{
    static const QColor colours[] = {
        QColor(214, 39, 40), QColor(44, 160, 44), QColor(31, 119, 180), QColor(255, 127, 14),
        QColor(148, 103, 189), QColor(140, 86, 75), QColor(227, 119, 194), QColor(23, 190, 207),
    };
    // The palette wraps around: index 8 gets the first colour again.
    return colours[std::size_t(index) % std::size(colours)];
}

// ------------------------------------------------------------------- series

int SignalChart::addSeries(const QString &title, std::span<const float> samples, double start, double step,
                           const SeriesStyle &style)
{
    m_series.push_back(std::make_unique<SignalSeries>(title, samples, start, step));
    m_series.back()->setStyle(style);
    invalidate(ViewChange::Data);
    return int(m_series.size()) - 1;
}

void SignalChart::removeSeries(int index)
{
    // Series are known by their position, so removing one lowers the index of those after it by
    // one. The index is not checked and must be valid.
    m_series.erase(m_series.begin() + index);
    invalidate(ViewChange::Data);
}

void SignalChart::clearSeries()
{
    m_series.clear();
    invalidate(ViewChange::Data);
}

void SignalChart::setSeriesStyle(int index, const SeriesStyle &style)
{
    m_series[std::size_t(index)]->setStyle(style);
    // A style affects neither the ranges nor the margins, so the cache is redrawn without emitting
    // viewChanged().
    m_stale = true;
    update();
}

void SignalChart::setSeriesTitle(int index, const QString &title)
{
    m_series[std::size_t(index)]->setTitle(title);
    m_stale = true;
    update();
}

void SignalChart::setSeriesVisible(int index, bool visible)
{
    m_series[std::size_t(index)]->setVisible(visible);
    // Hidden series are left out of the automatic range, so this can move the view and not just
    // the curves.
    invalidate(ViewChange::Data);
}

void SignalChart::setSeriesSamples(int index, std::span<const float> samples, double start, double step)
{
    m_series[std::size_t(index)]->setSamples(samples, start, step);
    invalidate(ViewChange::Data);
}

void SignalChart::samplesAppended(int index, std::span<const float> samples)
{
    m_series[std::size_t(index)]->samplesAppended(samples);
    // A running timer is left alone. Restarting it on each call would postpone the redraw for as
    // long as data came faster than the interval; this way a burst leads to one redraw when the
    // interval ends.
    if (!m_frameTimer.isActive())
        m_frameTimer.start();
}

// ------------------------------------------------------------------- view

SignalChart::View SignalChart::automaticView() const
{
    // Works in two passes, because the vertical range depends on the horizontal one: the first
    // finds the span of x, the second takes the extremes of the samples inside it. With nothing to
    // show, both ranges stay at 0 to 1.
    View view{0.0, 1.0, 0.0, 1.0};
    bool any = false;
    double step = 1.0;
    for (const auto &series : m_series) {
        if (!series->isVisible() || series->count() == 0)
            continue;
        if (!any) {
            view.xMin = series->start();
            view.xMax = series->lastX();
            // The first series that counts supplies the step used further down to widen a range
            // without width.
            step = series->step();
            any = true;
        } else {
            view.xMin = std::min(view.xMin, series->start());
            view.xMax = std::max(view.xMax, series->lastX());
        }
    }
    // In strip mode the view keeps a fixed width and ends at the newest sample: a width of 10 with
    // data up to 25 shows 15 to 25.
    if (any && m_stripWidth > 0)
        view.xMin = view.xMax - m_stripWidth;
    // One sample at 5 with a step of 0.5 is shown from 4.5 to 5.5, so the mapping has a width to
    // divide by.
    if (!(view.xMax > view.xMin)) { // a single sample
        view.xMin -= step;
        view.xMax += step;
    }

    MinMax extremes;
    for (const auto &series : m_series) {
        if (!series->isVisible())
            continue;
        // Takes the samples at or after xMin and at or before xMax. With start 0, step 0.5 and a
        // view from 1.2 to 3.1, `first` is 3 and `last` is 7, one past sample 6 at x = 3. The
        // floor of 0 covers a view that begins before the series.
        const qsizetype first = qsizetype(std::max(0.0, std::ceil((view.xMin - series->start()) / series->step())));
        const qsizetype last = qsizetype(std::max(0.0, std::floor((view.xMax - series->start()) / series->step()) + 1));
        extremes.add(series->envelope().range(series->samples(), first, last));
    }
    // Covers a view holding no usable sample as well as infinite ones, from which no scale can be
    // made.
    if (extremes.isEmpty() || !std::isfinite(extremes.min) || !std::isfinite(extremes.max)) {
        view.yMin = 0.0;
        view.yMax = 1.0;
    } else if (extremes.max == extremes.min) {
        // A flat signal at 50 is shown from 45 to 55 and one at 0 from -1 to 1, which keeps it in
        // the middle of the plot.
        const double spread = extremes.min == 0.0f ? 1.0 : std::abs(double(extremes.min)) * 0.1;
        view.yMin = extremes.min - spread;
        view.yMax = extremes.max + spread;
    } else {
        // Converting to double before subtracting avoids an overflow between two huge floats of
        // opposite sign. Extremes of 0 and 10 give a view from -0.5 to 10.5.
        const double pad = (double(extremes.max) - extremes.min) * 0.05;
        view.yMin = extremes.min - pad;
        view.yMax = extremes.max + pad;
    }
    return view;
}

QRectF SignalChart::plotRectFor(QSize size) const
{
    const QFontMetrics metrics = fontMetrics();
    double left = Margin;
    // The left margin depends on the label texts and so on the vertical range. That range is read
    // directly here, since mappingFor() calls this method and would recurse.
    if (m_yAxisVisible) {
        // Wide enough for the labels of the automatic or zoomed range.
        const View view = m_zooms.empty() ? automaticView() : m_zooms.back();
        int widest = metrics.horizontalAdvance(QStringLiteral("0"));
        for (const double tick : axisTicks(view.yMin, view.yMax, std::max(2, size.height() / 40)))
            widest = std::max(widest, metrics.horizontalAdvance(m_format(tick)));
        left += widest + 6;
    }
    const double bottom = m_xAxisVisible ? metrics.height() + Margin + 4 : Margin;
    // At least one pixel is kept in each direction, however small the widget, so that conversions
    // do not divide by zero.
    return QRectF(left, Margin, std::max(1.0, size.width() - left - 2 * Margin),
                  std::max(1.0, size.height() - Margin - bottom));
}

PlotMapping SignalChart::mappingFor(QSize size) const
{
    // A zoomed view stays put while data arrives; only with an empty stack does the range follow
    // the series.
    const View view = m_zooms.empty() ? automaticView() : m_zooms.back();
    return {plotRectFor(size), view.xMin, view.xMax, view.yMin, view.yMax};
}

PlotMapping SignalChart::mapping() const
{
    return mappingFor(size());
}

QRectF SignalChart::plotRect() const
{
    return plotRectFor(size());
}

void SignalChart::zoomTo(double xMin, double xMax, double yMin, double yMax)
{
    // Written with negations so that NaN bounds are refused along with empty or reversed ranges.
    if (!(xMax > xMin) || !(yMax > yMin))
        return;
    // The former view stays underneath, which is what undoZoom() returns to. Undoing the only
    // entry brings back the automatic range.
    m_zooms.push_back({xMin, xMax, yMin, yMax});
    invalidate(ViewChange::Zoom);
}

void SignalChart::undoZoom()
{
    if (m_zooms.empty())
        return;
    m_zooms.pop_back();
    invalidate(ViewChange::Zoom);
}

void SignalChart::resetZoom()
{
    if (m_zooms.empty())
        return;
    m_zooms.clear();
    invalidate(ViewChange::Zoom);
}

void SignalChart::scrollBy(QPointF pixels)
{
    const PlotMapping now = mapping();
    // Dragging right must reveal smaller x, hence the minus sign: 50 pixels on a 500-pixel plot
    // showing 10 units move the range by -1. The vertical shift keeps its sign because pixels grow
    // downwards and values upwards.
    const double dx = -pixels.x() / now.plot.width() * (now.xMax - now.xMin);
    const double dy = pixels.y() / now.plot.height() * (now.yMax - now.yMin);
    const View moved{now.xMin + dx, now.xMax + dx, now.yMin + dy, now.yMax + dy};
    // One scroll gesture is one step to undo: it replaces a zoom it moves.
    if (m_zooms.empty())
        m_zooms.push_back(moved);
    else
        m_zooms.back() = moved;
    invalidate(ViewChange::Scroll);
}

void SignalChart::setStripWidth(double width)
{
    // Zero, or a negative width turned into zero, switches the strip off and shows the full extent
    // again.
    m_stripWidth = std::max(0.0, width);
    invalidate(ViewChange::Data);
}

void SignalChart::setMode(Mode mode)
{
    m_mode = mode;
    // Abandons a drag in progress, so the button release that follows has no effect in the new
    // mode.
    m_drag = Drag::None;
    update();
}

void SignalChart::invalidate(ViewChange change)
{
    // Only marks the cache; the drawing waits for paintEvent(), so several changes in a row can
    // share one redraw. The signal, however, goes out on each call.
    m_stale = true;
    update();
    Q_EMIT viewChanged(change);
}

// ------------------------------------------------------------------- appearance

bool SignalChart::isAxisVisible(Qt::Orientation axis) const
{
    return axis == Qt::Horizontal ? m_xAxisVisible : m_yAxisVisible;
}

void SignalChart::setAxisVisible(Qt::Orientation axis, bool visible)
{
    (axis == Qt::Horizontal ? m_xAxisVisible : m_yAxisVisible) = visible;
    // Showing or hiding an axis changes the margins and moves the plot rectangle, which concerns
    // listeners in the same way as a resize.
    invalidate(ViewChange::Resize);
}

void SignalChart::setGridVisible(bool visible)
{
    m_gridVisible = visible;
    m_stale = true;
    update();
}

void SignalChart::setLegendVisible(bool visible)
{
    m_legendVisible = visible;
    m_stale = true;
    update();
}

void SignalChart::setLabelFormatter(std::function<QString(double)> format)
{
    // An empty function selects the default format, so m_format can be called without a test. The
    // new labels may have other widths, which shifts the left margin.
    m_format = format ? std::move(format) : std::function<QString(double)>(formatAxisValue);
    invalidate(ViewChange::Resize);
}

// ------------------------------------------------------------------- overlay

void SignalChart::setMarker(int id, const ChartMarker &marker)
{
    // Replaces the marker already held under this id, if there is one. m_stale is left alone,
    // since markers are not part of the cached image.
    m_markers[id] = marker;
    update();
}

void SignalChart::removeMarker(int id)
{
    // erase() returns the number of entries removed, so an unknown id causes no repaint.
    if (m_markers.erase(id))
        update();
}

void SignalChart::clearMarkers()
{
    if (m_markers.empty())
        return;
    m_markers.clear();
    update();
}

void SignalChart::setCursorLine(std::optional<double> x)
{
    // Saves a repaint when the line is set again to the same place, or cleared twice.
    if (m_cursorX == x)
        return;
    m_cursorX = x;
    update();
}

// ------------------------------------------------------------------- painting

void SignalChart::paintCurves(QPainter &painter, QSize size) const
{
    // Works from the size passed in rather than the widget's own, which lets render() draw at
    // another size.
    const PlotMapping map = mappingFor(size);
    const QRectF &plot = map.plot;
    painter.fillRect(QRect(QPoint(0, 0), size), palette().window());
    painter.fillRect(plot, Qt::white);

    const QFontMetrics metrics = fontMetrics();
    // Aims at one label per 90 pixels across and one per 40 down, with a request of at least 2: a
    // plot 900 pixels wide asks for 10.
    const std::vector<double> xTicks = axisTicks(map.xMin, map.xMax, std::max(2, int(plot.width() / 90)));
    const std::vector<double> yTicks = axisTicks(map.yMin, map.yMax, std::max(2, int(plot.height() / 40)));
    if (m_gridVisible) {
        painter.setPen(QPen(QColor(215, 215, 215), 1, Qt::DotLine));
        for (const double x : xTicks)
            painter.drawLine(QPointF(map.xToPixel(x), plot.top()), QPointF(map.xToPixel(x), plot.bottom()));
        for (const double y : yTicks)
            painter.drawLine(QPointF(plot.left(), map.yToPixel(y)), QPointF(plot.right(), map.yToPixel(y)));
    }
    painter.setPen(palette().color(QPalette::WindowText));
    if (m_xAxisVisible) {
        for (const double x : xTicks) {
            const double px = map.xToPixel(x);
            painter.drawLine(QPointF(px, plot.bottom()), QPointF(px, plot.bottom() + 4));
            const QString text = m_format(x);
            const double width = metrics.horizontalAdvance(text);
            // Centres the label on its tick but keeps it inside the image: a label 30 wide at
            // pixel 5 would begin at -10 and begins at 0.
            const double left = std::clamp(px - width / 2, 0.0, size.width() - width);
            painter.drawText(QPointF(left, plot.bottom() + 4 + metrics.ascent()), text);
        }
    }
    if (m_yAxisVisible) {
        for (const double y : yTicks) {
            const double py = map.yToPixel(y);
            painter.drawLine(QPointF(plot.left() - 4, py), QPointF(plot.left(), py));
            const QString text = m_format(y);
            painter.drawText(QRectF(0, py - metrics.height() / 2.0, plot.left() - 6, metrics.height()),
                             Qt::AlignRight | Qt::AlignVCenter, text);
        }
    }

    for (const auto &series : m_series)
        paintSeries(painter, *series, map, m_format);

    // The frame comes after the series, which may paint one pixel beyond the plot, so its line
    // stays unbroken.
    painter.setPen(QColor(110, 110, 110));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot);
    if (m_legendVisible)
        paintLegend(painter, plot);
}

void SignalChart::paintLegend(QPainter &painter, const QRectF &plot) const
{
    const QFontMetrics metrics = fontMetrics();
    int widest = 0;
    int rows = 0;
    for (const auto &series : m_series) {
        if (series->isVisible()) {
            widest = std::max(widest, metrics.horizontalAdvance(series->title()));
            ++rows;
        }
    }
    if (rows == 0)
        return;
    const int swatch = 18;
    // The right edge lands 4 pixels inside the plot, whatever the titles: -(widest + 18 + 16) +
    // (widest + 18 + 12) = -4.
    const QRectF box(plot.right() - widest - swatch - 16, plot.top() + 4, widest + swatch + 12,
                     rows * metrics.height() + 6);
    painter.save();
    painter.setPen(QColor(170, 170, 170));
    painter.setBrush(QColor(255, 255, 255, 220));
    painter.drawRect(box);
    double y = box.top() + 3;
    for (const auto &series : m_series) {
        if (!series->isVisible())
            continue;
        const double middle = y + metrics.height() / 2.0;
        painter.setPen(QPen(series->style().colour, std::max(2, series->style().penWidth)));
        painter.drawLine(QPointF(box.left() + 4, middle), QPointF(box.left() + 4 + swatch - 4, middle));
        painter.setPen(Qt::black);
        painter.drawText(QPointF(box.left() + 6 + swatch, y + metrics.ascent()), series->title());
        y += metrics.height();
    }
    painter.restore();
}

void SignalChart::paintOverlay(QPainter &painter, const PlotMapping &map) const
{
    const QRectF &plot = map.plot;
    painter.save();
    painter.setClipRect(plot);
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const auto &[id, marker] : m_markers) {
        // Rounding to a whole pixel keeps the vertical line sharp and equally wide wherever the
        // marker stands.
        const double x = std::round(map.xToPixel(marker.x));
        painter.setPen(QPen(xorPen(marker.colour), marker.width, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        if (marker.point) {
            const QPointF at(map.xToPixel(marker.point->x()), map.yToPixel(marker.point->y()));
            // A square size of 8 gives a half side of 5, so the outline leaves a pixel of room on
            // each side.
            const double half = marker.squareSize / 2.0 + 1;
            painter.setPen(QPen(xorPen(marker.colour), 2));
            painter.drawRect(QRectF(at.x() - half, at.y() - half, 2 * half, 2 * half));
        }
    }
    if (m_cursorX) {
        painter.setPen(QPen(xorPen(QColor(90, 90, 90)), 1));
        const double x = std::round(map.xToPixel(*m_cursorX));
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }
    // Ends both the XOR mode and the clip: the labels below need ordinary colours and may reach
    // past the plot.
    painter.restore();

    // Marker labels, one row each, kept inside the chart.
    const QFontMetrics metrics = fontMetrics();
    int row = 0;
    for (const auto &[id, marker] : m_markers) {
        if (marker.label.isEmpty())
            continue;
        const double width = metrics.horizontalAdvance(marker.label) + 8;
        const double left = std::clamp(map.xToPixel(marker.x) + 4, 0.0, double(this->width()) - width);
        const QRectF box(left, plot.top() + 2 + row * (metrics.height() + 2), width, metrics.height());
        painter.fillRect(box, QColor(255, 255, 255, 210));
        painter.setPen(marker.colour);
        painter.drawText(box, Qt::AlignCenter, marker.label);
        // Only labelled markers take a row, so those without text leave no hole in the stack.
        ++row;
    }

    if (m_drag == Drag::Band) {
        painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
        painter.setBrush(QColor(0, 120, 215, 40));
        painter.drawRect(QRect(m_pressAt, m_mouseAt).normalized());
    }
}

void SignalChart::paintEvent(QPaintEvent *)
{
    const qreal ratio = devicePixelRatioF();
    // The pixmap's size is in device pixels, so the widget's size is scaled before comparing: 400
    // × 300 at a ratio of 2 needs 800 × 600. Moving to a screen with another ratio therefore
    // redraws the curves too.
    if (m_stale || m_cache.size() != size() * ratio) {
        m_cache = QPixmap(size() * ratio);
        // With the ratio set, paintCurves() can keep working in widget coordinates.
        m_cache.setDevicePixelRatio(ratio);
        QPainter cachePainter(&m_cache);
        paintCurves(cachePainter, size());
        m_stale = false;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_cache);
    paintOverlay(painter, mapping());
}

QImage SignalChart::render(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    // Margins and label widths are measured with the widget's font, so the text must be drawn with
    // the same one.
    painter.setFont(font());
    // Paints straight into the image, leaving the widget's cache and its stale flag as they were.
    paintCurves(painter, size);
    paintOverlay(painter, mappingFor(size));
    return image;
}

void SignalChart::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_stale = true;
    // Qt repaints a resized widget by itself, so marking the cache and telling listeners is
    // enough.
    Q_EMIT viewChanged(ViewChange::Resize);
}

// ------------------------------------------------------------------- mouse

void SignalChart::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    const PlotMapping map = mapping();
    // A press during a drag is ignored, so a second button cannot turn one gesture into another
    // halfway.
    if (!map.plot.contains(at) || m_drag != Drag::None)
        return;
    m_pressAt = m_mouseAt = at;
    const QPointF value(map.pixelToX(at.x()), map.pixelToY(at.y()));
    // In cursor mode any button starts a drag, and its meaning is left to the receiver of the
    // signals.
    if (m_mode == Mode::Cursor) {
        m_drag = Drag::Cursor;
        Q_EMIT plotPressed(event->button(), value);
    } else if (event->button() == Qt::LeftButton) {
        m_drag = Drag::Band;
    } else if (event->button() == Qt::RightButton) {
        m_drag = Drag::Scroll;
    }
}

void SignalChart::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    const PlotMapping map = mapping();
    const QPointF value(map.pixelToX(at.x()), map.pixelToY(at.y()));
    switch (m_drag) {
    case Drag::Band:
        m_mouseAt = at;
        update();
        break;
    case Drag::Scroll:
        // Passes only the movement since the last event, because scrollBy() shifts the current
        // view; m_mouseAt then moves on to the new position.
        scrollBy(at - m_mouseAt);
        m_mouseAt = at;
        break;
    case Drag::Cursor:
        m_mouseAt = at;
        Q_EMIT plotDragged(event->buttons(), value);
        break;
    case Drag::None:
        break;
    }
    if (map.plot.contains(at))
        Q_EMIT mouseMovedOver(value);
}

void SignalChart::mouseReleaseEvent(QMouseEvent *event)
{
    const Drag drag = m_drag;
    // Cleared before anything is emitted, so code reacting to the signals below finds the gesture
    // already finished.
    m_drag = Drag::None;
    const QPoint at = event->position().toPoint();
    const PlotMapping map = mapping();
    if (drag == Drag::Band) {
        const QPoint moved = at - m_pressAt;
        // Both directions must reach 4 pixels: a move of 3 across and 50 down does nothing.
        // Towards the bottom right zooms in, towards the top left resets, and the two mixed
        // directions are ignored.
        if (moved.x() >= MinimumBand && moved.y() >= MinimumBand) {
            // The release point is the lower one on screen, so it gives yMin and the press point
            // gives yMax.
            zoomTo(map.pixelToX(m_pressAt.x()), map.pixelToX(at.x()), map.pixelToY(at.y()),
                   map.pixelToY(m_pressAt.y()));
        } else if (moved.x() <= -MinimumBand && moved.y() <= -MinimumBand) {
            resetZoom(); // drawn towards the top left: back to every sample
        }
        // Erases the rubber band even when the gesture changed no zoom.
        update();
    } else if (drag == Drag::Cursor) {
        Q_EMIT plotReleased(event->button(), QPointF(map.pixelToX(at.x()), map.pixelToY(at.y())));
    }
}

} // namespace tavilo::charts
