#include "stimuli/ui/StimulusChart.h"

#include "platform/Numbers.h"
#include "stimuli/StimuliClass.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace tavilo::stimuli {

namespace {

constexpr int kTickSpacing = 70; // pixels between axis labels, about

// 1, 2 or 5 times a power of ten, so that about `pixels / kTickSpacing`
// ticks fall in `range`.
double tickStep(double range, int pixels)
{
    const double wanted = range / std::max(1, pixels / kTickSpacing);
    const double magnitude = std::pow(10.0, std::floor(std::log10(wanted)));
    for (const double factor : {1.0, 2.0, 5.0}) {
        if (factor * magnitude >= wanted)
            return factor * magnitude;
    }
    return 10.0 * magnitude;
}

QList<double> ticks(double from, double to, int pixels)
{
    QList<double> values;
    if (!(to > from))
        return values;
    const double step = tickStep(to - from, pixels);
    for (double v = std::ceil(from / step) * step; v <= to + step * 1e-9 && values.size() < 200; v += step)
        values << (std::abs(v) < step * 1e-9 ? 0.0 : v);
    return values;
}

void drawMark(QPainter &painter, QPointF at, TStimulusChart::PointStyle style, double size)
{
    using Style = TStimulusChart::PointStyle;
    const double r = size;
    switch (style) {
    case Style::Rectangle:
        painter.drawRect(QRectF(at.x() - r, at.y() - r, 2 * r, 2 * r));
        break;
    case Style::Cercle:
        painter.drawEllipse(at, r, r);
        break;
    case Style::Triangle:
        painter.drawPolygon(QPolygonF{{at.x(), at.y() - r}, {at.x() + r, at.y() + r}, {at.x() - r, at.y() + r}});
        break;
    case Style::TriangleBas:
        painter.drawPolygon(QPolygonF{{at.x() - r, at.y() - r}, {at.x() + r, at.y() - r}, {at.x(), at.y() + r}});
        break;
    case Style::Croix:
        painter.drawLine(QPointF(at.x() - r, at.y()), QPointF(at.x() + r, at.y()));
        painter.drawLine(QPointF(at.x(), at.y() - r), QPointF(at.x(), at.y() + r));
        break;
    case Style::CroixDiagonale:
        painter.drawLine(QPointF(at.x() - r, at.y() - r), QPointF(at.x() + r, at.y() + r));
        painter.drawLine(QPointF(at.x() - r, at.y() + r), QPointF(at.x() + r, at.y() - r));
        break;
    case Style::Etoile:
        drawMark(painter, at, Style::Croix, size);
        drawMark(painter, at, Style::CroixDiagonale, size * 0.75);
        break;
    }
}

// Maps data coordinates to the pixels of a plot area.
struct Mapping
{
    QRectF view;
    QRect plot;
    double px(double x) const { return plot.left() + (x - view.left()) / view.width() * plot.width(); }
    double py(double y) const { return plot.bottom() - (y - view.top()) / view.height() * plot.height(); }
    double dataX(double px) const { return view.left() + (px - plot.left()) / plot.width() * view.width(); }
    double dataY(double py) const { return view.top() + (plot.bottom() - py) / plot.height() * view.height(); }
};

void drawTrace(QPainter &painter, const Mapping &m, const TStimulus &s, const QColor &color,
               const TStimulusChart::Options &options)
{
    const qsizetype n = s.sampleCount();
    if (n == 0)
        return;
    // The visible samples, with one more on each side so lines reach the edges.
    qsizetype lo = 0, hi = n;
    while (lo < hi) {
        const qsizetype mid = (lo + hi) / 2;
        if (s.x(mid) < m.view.left())
            lo = mid + 1;
        else
            hi = mid;
    }
    const qsizetype first = std::max<qsizetype>(lo - 1, 0);
    lo = first;
    hi = n;
    while (lo < hi) {
        const qsizetype mid = (lo + hi) / 2;
        if (s.x(mid) <= m.view.right())
            lo = mid + 1;
        else
            hi = mid;
    }
    const qsizetype last = std::min<qsizetype>(lo, n - 1);

    QPen pen(color, options.lineWidth);
    pen.setCosmetic(true);
    painter.setPen(pen);
    const qsizetype count = last - first + 1;
    if (count > 2 * qsizetype(m.plot.width())) {
        // One vertical stroke per pixel column, from its lowest to its
        // highest sample, joined to the next column.
        QPainterPath path;
        int column = -1;
        double low = 0, high = 0, lastY = 0;
        bool started = false;
        const auto flush = [&] {
            if (column < 0)
                return;
            const double x = m.plot.left() + column;
            if (started)
                path.lineTo(x, m.py(low));
            else
                path.moveTo(x, m.py(low));
            path.lineTo(x, m.py(high));
            path.moveTo(x, m.py(lastY));
            started = true;
        };
        for (qsizetype i = first; i <= last; ++i) {
            const int c = int(std::floor(m.px(s.x(i)) - m.plot.left()));
            const double y = s.value(i);
            if (c != column) {
                flush();
                column = c;
                low = high = y;
            }
            low = std::min(low, y);
            high = std::max(high, y);
            lastY = y;
        }
        flush();
        painter.drawPath(path);
        return;
    }

    QPolygonF line;
    line.reserve(options.stairs ? 2 * count : count);
    for (qsizetype i = first; i <= last; ++i) {
        const QPointF point(m.px(s.x(i)), m.py(s.value(i)));
        if (options.stairs && !line.isEmpty())
            line << QPointF(point.x(), line.last().y());
        line << point;
    }
    painter.drawPolyline(line);

    if (options.points) {
        painter.setBrush(color.lighter(150));
        for (qsizetype i = first; i <= last; ++i)
            drawMark(painter, QPointF(m.px(s.x(i)), m.py(s.value(i))), options.pointStyle, options.pointSize);
        painter.setBrush(Qt::NoBrush);
    }
    if (options.values && count <= 500) {
        painter.setPen(Qt::black);
        for (qsizetype i = first; i <= last; ++i) {
            const QPointF at(m.px(s.x(i)), m.py(s.value(i)));
            painter.drawText(at + QPointF(3, -options.pointSize - 3), platform::formatReal(s.value(i)));
        }
    }
}

} // namespace

TStimulusChart::TStimulusChart(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("StimulusChart"));
    setMinimumSize(300, 200);
    setMouseTracking(false);
}

void TStimulusChart::setOptions(const Options &options)
{
    m_options = options;
    update();
}

void TStimulusChart::setTraces(const QList<Trace> &traces)
{
    m_traces = traces;
    update();
}

void TStimulusChart::resetZoom()
{
    m_zoom.reset();
    update();
}

QRectF TStimulusChart::dataBounds() const
{
    double left = 0, right = 0, low = 0, high = 0;
    bool any = false;
    for (const Trace &trace : m_traces) {
        const TStimulus &s = *trace.stimulus;
        if (s.sampleCount() == 0)
            continue;
        const auto [minimum, maximum] = std::minmax_element(s.values().begin(), s.values().end());
        const double first = s.x(0), last = s.x(s.sampleCount() - 1);
        if (!any) {
            left = first;
            right = last;
            low = *minimum;
            high = *maximum;
            any = true;
        } else {
            left = std::min(left, first);
            right = std::max(right, last);
            low = std::min(low, *minimum);
            high = std::max(high, *maximum);
        }
    }
    if (!std::isfinite(low) || !std::isfinite(high))
        low = -1, high = 1;
    if (right <= left)
        right = left + 1;
    if (high <= low) {
        const double spread = low == 0 ? 1.0 : std::abs(low) * 0.1;
        low -= spread;
        high += spread;
    }
    const double margin = (high - low) * 0.05;
    return QRectF(left, low - margin, right - left, high - low + 2 * margin);
}

QRectF TStimulusChart::view() const
{
    return m_zoom.value_or(dataBounds());
}

QRect TStimulusChart::plotArea(const QRect &area) const
{
    const int left = m_options.yAxis ? 64 : 10;
    const int bottom = m_options.xAxis ? 36 : 10;
    return area.adjusted(left, 10, -16, -bottom);
}

void TStimulusChart::draw(QPainter &painter, const QRect &area) const
{
    painter.save();
    painter.fillRect(area, m_options.background);
    const Mapping m{view(), plotArea(area)};
    if (m.plot.width() < 10 || m.plot.height() < 10) {
        painter.restore();
        return;
    }
    const QList<double> xs = ticks(m.view.left(), m.view.right(), m.plot.width());
    const QList<double> ys = ticks(m.view.top(), m.view.bottom(), m.plot.height());

    if (m_options.grid) {
        QPen grid(QColor(200, 200, 200), 0, Qt::DotLine);
        painter.setPen(grid);
        for (const double x : xs)
            painter.drawLine(QPointF(m.px(x), m.plot.top()), QPointF(m.px(x), m.plot.bottom()));
        for (const double y : ys)
            painter.drawLine(QPointF(m.plot.left(), m.py(y)), QPointF(m.plot.right(), m.py(y)));
    }
    painter.setPen(Qt::black);
    const QFontMetrics metrics = painter.fontMetrics();
    if (m_options.xAxis) {
        painter.drawLine(m.plot.bottomLeft(), m.plot.bottomRight());
        for (const double x : xs) {
            const QString label = platform::formatReal(x);
            const double at = m.px(x);
            painter.drawLine(QPointF(at, m.plot.bottom()), QPointF(at, m.plot.bottom() + 4));
            painter.drawText(QPointF(at - metrics.horizontalAdvance(label) / 2.0, m.plot.bottom() + 6 + metrics.ascent()),
                             label);
        }
    }
    if (m_options.yAxis) {
        painter.drawLine(m.plot.bottomLeft(), m.plot.topLeft());
        for (const double y : ys) {
            const QString label = platform::formatReal(y);
            const double at = m.py(y);
            painter.drawLine(QPointF(m.plot.left() - 4, at), QPointF(m.plot.left(), at));
            painter.drawText(QPointF(m.plot.left() - 6 - metrics.horizontalAdvance(label), at + metrics.ascent() / 2.0 - 1),
                             label);
        }
    }

    painter.setClipRect(m.plot.adjusted(0, 0, 1, 1));
    painter.setRenderHint(QPainter::Antialiasing, !m_options.stairs);
    for (const Trace &trace : m_traces)
        drawTrace(painter, m, *trace.stimulus, trace.color, m_options);
    painter.restore();
}

void TStimulusChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    draw(painter, rect());
    if (m_drag == Drag::Zoom) {
        painter.setPen(QPen(Qt::black, 0, Qt::DashLine));
        painter.drawRect(QRect(m_dragStart, m_dragNow).normalized());
    }
}

void TStimulusChart::mousePressEvent(QMouseEvent *event)
{
    m_dragStart = m_dragNow = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        m_drag = Drag::Zoom;
    } else if (event->button() == Qt::RightButton) {
        m_drag = Drag::Pan;
        m_panStartView = view();
    }
}

void TStimulusChart::mouseMoveEvent(QMouseEvent *event)
{
    m_dragNow = event->position().toPoint();
    if (m_drag == Drag::Pan) {
        const QRect plot = plotArea(rect());
        const QPoint delta = m_dragNow - m_dragStart;
        QRectF moved = m_panStartView;
        moved.translate(-delta.x() * moved.width() / std::max(1, plot.width()),
                        delta.y() * moved.height() / std::max(1, plot.height()));
        m_zoom = moved;
    }
    update();
}

void TStimulusChart::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_drag == Drag::Zoom) {
        const QPoint end = event->position().toPoint();
        const QPoint delta = end - m_dragStart;
        if (delta.x() > 4 && delta.y() > 4) {
            const Mapping m{view(), plotArea(rect())};
            const QRect band = QRect(m_dragStart, end).normalized();
            m_zoom = QRectF(QPointF(m.dataX(band.left()), m.dataY(band.bottom())),
                            QPointF(m.dataX(band.right()), m.dataY(band.top())));
        } else if (delta.x() < -4 && delta.y() < -4) {
            m_zoom.reset();
        }
    }
    m_drag = Drag::None;
    update();
}

void TStimulusChart::mouseDoubleClickEvent(QMouseEvent *)
{
    resetZoom();
}

void TStimulusChart::wheelEvent(QWheelEvent *event)
{
    const Mapping m{view(), plotArea(rect())};
    const double factor = event->angleDelta().y() > 0 ? 0.8 : 1.25;
    const double anchor = m.dataX(event->position().x());
    QRectF zoomed = m.view;
    zoomed.setLeft(anchor - (anchor - m.view.left()) * factor);
    zoomed.setRight(anchor + (m.view.right() - anchor) * factor);
    m_zoom = zoomed;
    update();
}

} // namespace tavilo::stimuli
