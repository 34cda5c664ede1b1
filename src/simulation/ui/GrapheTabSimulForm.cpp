/*
 * Plots the elements of an array against their index in a small tool window. plot only copies the
 * values and starts a single-shot timer; showElements then hands the latest copy to the chart, so
 * several plots within 40 ms cost one drawing. The cursor reads the values shown, not those still
 * waiting.
 */
#include "simulation/ui/GrapheTabSimulForm.h"

#include "charts/SignalChart.h"

#include <cmath>

namespace tavilo::simulation {

namespace {

constexpr int FrameInterval = 40; // ms: at most 25 drawings a second
constexpr int WindowHeight = 115;

} // namespace

TGrapheTabSimulForm::TGrapheTabSimulForm(const QString &name, const QColor &colour, int dataIndex, int size,
                                         int period, QWidget *page)
    : SimulGraph(name, colour, false, page,
                 Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_points(dataIndex, size, period)
{
    setObjectName(name + QStringLiteral("GrapheTabSimulForm"));
    setWindowTitle(name);
    chart()->addSeries(QStringLiteral("Courbe"), {}, 0.0, 1.0, seriesStyle(GraphOptions(), colour));
    resize(460, WindowHeight);
    if (page) {
        const QPoint centre = page->mapToGlobal(page->rect().center());
        // A window of its own is placed in screen coordinates, hence mapToGlobal.
        move(centre - QPoint(width() / 2, height() / 2));
    }
    m_frameTimer.setSingleShot(true);
    m_frameTimer.setInterval(FrameInterval);
    connect(&m_frameTimer, &QTimer::timeout, this, &TGrapheTabSimulForm::showElements);
}

void TGrapheTabSimulForm::plot(const std::vector<float> &elements)
{
    // plottedCount must not exceed the number of elements, or the copy would read past the end.
    m_elements.assign(elements.begin(), elements.begin() + m_points.plottedCount(int(elements.size())));
    // A running timer is left alone: restarting it would put off the drawing for as long as plots
    // came faster than the interval.
    if (!m_frameTimer.isActive())
        m_frameTimer.start();
}

void TGrapheTabSimulForm::clearPoints()
{
    m_points.clear();
    m_elements.clear();
    m_frameTimer.stop();
    showElements();
}

void TGrapheTabSimulForm::showElements()
{
    // The chart reads m_shown, so plot can rewrite m_elements between two drawings without
    // touching what is on screen.
    m_shown = m_elements;
    chart()->setSeriesSamples(0, m_shown, 0.0, 1.0);
}

std::optional<QPointF> TGrapheTabSimulForm::pointNear(double x) const
{
    // The first element strictly within 1 of x.
    qsizetype k = std::max<qsizetype>(0, qsizetype(std::floor(x - 1.0)) + 1);
    if (double(k) <= x - 1.0)
        ++k;
    // At x = 2.4 k is 2, the lower of the two candidates; at x = -1 it is held at 0 and fails the
    // second test.
    if (k >= qsizetype(m_shown.size()) || !(double(k) < x + 1.0))
        return std::nullopt;
    return QPointF(double(k), m_shown[size_t(k)]);
}

void TGrapheTabSimulForm::mouseOverPlot(double x)
{
    if (m_shown.empty())
        return;
    showCursor(x, Qt::red, x);
    setTimeLabel(x);
}

void TGrapheTabSimulForm::mouseEntered()
{
    hideCursor();
    setLabelsVisible(true);
}

void TGrapheTabSimulForm::mouseLeft()
{
    hideCursor();
    setLabelsVisible(false);
}

} // namespace tavilo::simulation
