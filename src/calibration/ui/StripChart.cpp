/*
 * Keeps the recent points of one signal in a queue and draws them as a scrolling line. addPoint()
 * trims the queue against the time of the new point and paintEvent() ends the visible interval at
 * the last one, so times are expected in increasing order. shownScale() supplies the vertical
 * range, either the one set from outside or one fitted to the stored points. Changing the scale or
 * clearing asks for a repaint; adding a point leaves that to the caller.
 */
#include "calibration/ui/StripChart.h"

#include "platform/Numbers.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tavilo::calibration {

namespace {

// A tick label: the shortest form, with the workstation's separator.
QString tickText(double value)
{
    // Rounds to thousandths first: 0.12349 becomes 123.49, then 123, then 0.123.
    return platform::formatReal(std::round(value * 1000) / 1000);
}

} // namespace

StripChart::StripChart(QWidget *parent)
    : QWidget(parent)
{
    // paintEvent() fills the whole rectangle before anything else, so Qt need not erase the
    // background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(sizeHint().height());
}

void StripChart::addPoint(double time, double value)
{
    // Testing the front alone is enough because the oldest point sits there. With a new time of
    // 12, points before 2 are dropped and one at exactly 2 stays.
    while (!m_points.empty() && m_points.front().x() < time - Window)
        m_points.pop_front();
    m_points.emplace_back(time, value);
}

void StripChart::clear()
{
    m_points.clear();
    update();
}

void StripChart::setScale(const ChartScale &scale)
{
    m_scale = scale;
    update();
}

void StripChart::setAutoScale(bool on)
{
    m_autoScale = on;
    update();
}

ChartScale StripChart::shownScale() const
{
    // Without points there is nothing to fit, and the iterators below could not be dereferenced,
    // so the fixed scale serves as the fallback.
    if (!m_autoScale || m_points.empty())
        return m_scale;
    const auto [low, high] = std::minmax_element(m_points.begin(), m_points.end(),
                                                 [](const QPointF &a, const QPointF &b) { return a.y() < b.y(); });
    ChartScale scale{low->y(), high->y()};
    // A flat signal still gets a little height, centred on it.
    const double margin = std::max((scale.maximum - scale.minimum) * 0.05, 1e-3);
    // Points from 2 to 4 get a margin of 0.1 and a scale of 1.9 to 4.1; a constant 5 gets 4.999 to
    // 5.001.
    return {scale.minimum - margin, scale.maximum + margin};
}

void StripChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    const QFontMetrics metrics(font());
    const ChartScale scale = shownScale();
    const QString labels[] = {tickText(scale.maximum), tickText(scale.minimum)};
    const int left = 6 + std::max(metrics.horizontalAdvance(labels[0]), metrics.horizontalAdvance(labels[1]));
    const QRect plot(left, 4, width() - left - 12, height() - 8 - 2 * metrics.height());
    if (plot.width() < 10 || plot.height() < 10)
        return;

    // The interval stays at 0 to 10 until the last point passes 10 seconds. With a last point at
    // 13.4 it becomes 3.4 to 13.4, which makes the curve scroll.
    const double end = m_points.empty() ? Window : std::max(Window, m_points.back().x());
    const double start = end - Window;
    const double spanY = scale.maximum - scale.minimum;
    // A scale without height would divide by zero, so its values are placed at mid-height.
    const auto toPixel = [&](double t, double v) {
        return QPointF(plot.left() + (t - start) / Window * plot.width(),
                       plot.bottom() - (spanY > 0 ? (v - scale.minimum) / spanY : 0.5) * plot.height());
    };

    // Axes, a grid line per second and the labels.
    const QColor text = palette().color(QPalette::Text);
    painter.setPen(QColor(225, 225, 225));
    for (int second = int(std::ceil(start)); second <= int(end); ++second) {
        const double x = toPixel(second, 0).x();
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }
    painter.setPen(text);
    painter.drawRect(plot);
    painter.drawText(QRect(0, plot.top() - 2, left - 3, metrics.height()), Qt::AlignRight, labels[0]);
    painter.drawText(QRect(0, plot.bottom() - metrics.height() + 2, left - 3, metrics.height()), Qt::AlignRight,
                     labels[1]);
    const int step = plot.width() > 240 ? 2 : 5;
    // Starts at the first multiple of the step inside the interval: a start of 3.4 with a step of
    // 2 gives ceil(1.7) × 2 = 4. Labels therefore stay on their second while the chart scrolls.
    for (int second = int(std::ceil(start / step)) * step; second <= int(end); second += step) {
        const double x = toPixel(second, 0).x();
        painter.drawText(QRectF(x - 20, plot.bottom() + 1, 40, metrics.height()), Qt::AlignHCenter,
                         QString::number(second));
    }
    painter.drawText(QRect(plot.left(), plot.bottom() + metrics.height(), plot.width(), metrics.height()),
                     Qt::AlignHCenter, QStringLiteral("(secondes)"));

    if (m_points.empty())
        return;
    QPainterPath path(toPixel(m_points.front().x(), m_points.front().y()));
    for (auto it = std::next(m_points.begin()); it != m_points.end(); ++it)
        path.lineTo(toPixel(it->x(), it->y()));
    // Under the fixed scale, values may fall outside the plot; the clip keeps the curve off the
    // labels and off the left and top frame lines.
    painter.setClipRect(plot.adjusted(1, 1, 0, 0));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::red, 1.5));
    painter.drawPath(path);
}

} // namespace tavilo::calibration
