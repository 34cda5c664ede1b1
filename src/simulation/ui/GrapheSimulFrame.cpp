/*
 * Draws the strip chart of one channel and keeps it in step with the graphs linked to it.
 * ChannelGraphPoints holds the samples, and pointsChanged hands them to the chart, either as a new
 * run or as an extension of the run it already has. Mouse moves, zooms and scrolls on one graph
 * are repeated on those in m_linked, a list of plain pointers that does not own them. A flag
 * common to all these graphs stops a carried view change from being carried back.
 */
#include "simulation/ui/GrapheSimulFrame.h"

#include "charts/SignalChart.h"
#include "pages/UserPrompts.h"
#include "platform/Error.h"
#include "platform/SampleFile.h"

#include <cmath>

namespace tavilo::simulation {

namespace {

const QColor CursorColour = Qt::red;
const QColor LinkedCursorColour = Qt::yellow;

// A change of view carried from one graph to the others must not be carried
// back by them.
bool carrying = false;

// The caption without its brackets (X2 for X[2]).
QString plainName(const QString &caption)
{
    QString name = caption;
    return name.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
}

} // namespace

TGrapheSimulFrame::TGrapheSimulFrame(const QString &caption, const QColor &colour, int feg, int period,
                                     QWidget *parent)
    : SimulGraph(caption, colour, true, parent)
    , m_points(feg, period)
{
    setObjectName(identifier(caption));
    // The only series, created empty; the calls in pointsChanged address it as number 0.
    chart()->addSeries(QStringLiteral("Courbe"), {}, 0.0, m_points.step(), seriesStyle(GraphOptions(), colour));
    connect(chart(), &charts::SignalChart::viewChanged, this, &TGrapheSimulFrame::viewChanged);
}

TGrapheSimulFrame::~TGrapheSimulFrame()
{
    // This reaches only the graphs in its own list, so links have to be made in both directions
    // for no pointer to this graph to remain.
    for (TGrapheSimulFrame *other : std::as_const(m_linked))
        other->m_linked.removeAll(this);
}

QString TGrapheSimulFrame::identifier(const QString &caption)
{
    return plainName(caption) + QStringLiteral("GrapheSimulFrame");
}

void TGrapheSimulFrame::setTiming(int feg, int period)
{
    // B and V stay as the last Setup made them, in points.
    m_points.setTiming(feg, period);
    // The step may have changed with the timing, so the strip width is worked out again and the
    // run handed over anew.
    showSeries();
}

ChannelGraphPoints::SetupResult TGrapheSimulFrame::setup(double displayPeriod, double windowWidth)
{
    const ChannelGraphPoints::SetupResult result = m_points.setup(displayPeriod, windowWidth);
    showSeries();
    return result;
}

void TGrapheSimulFrame::clearPoints()
{
    m_points.clear();
    pointsChanged();
}

void TGrapheSimulFrame::showSeries()
{
    // The strip covers the window's V + 1 points (a hair more, so that
    // rounding never leaves its first point out); the points before it that
    // the run still holds stay outside.
    const int visible = m_points.visibleSize();
    // With 101 visible points and a step of 0.01 the strip is just over 1.01 wide. With none
    // visible it is half a step, and before a setup it is 0.
    const double strip = m_points.isSetUp() ? (visible > 0 ? visible + 1e-6 : 0.5) * m_points.step() : 0.0;
    chart()->setStripWidth(strip);
    // Forgets which run the chart has, so that pointsChanged passes the whole run with its start
    // and step instead of reporting an extension.
    m_shownGeneration = -1;
    pointsChanged();
}

void TGrapheSimulFrame::pointsChanged()
{
    // Within one generation the run has only grown, so start and step need not be passed again.
    if (m_points.runGeneration() != m_shownGeneration) {
        chart()->setSeriesSamples(0, m_points.run(), m_points.runStart(), m_points.step());
        m_shownGeneration = m_points.runGeneration();
    } else {
        chart()->samplesAppended(0, m_points.run());
    }
}

void TGrapheSimulFrame::link(TGrapheSimulFrame *other)
{
    // A duplicate would repeat each cursor move and zoom, and a graph linked to itself would draw
    // the yellow cursor over its own red one.
    if (other != this && !m_linked.contains(other))
        m_linked << other;
}

void TGrapheSimulFrame::unlink(TGrapheSimulFrame *other)
{
    m_linked.removeAll(other);
}

std::optional<QPointF> TGrapheSimulFrame::pointNear(double x) const
{
    const std::span<const float> window = m_points.window();
    const double start = m_points.windowStart();
    const double step = m_points.step();
    // The oldest point strictly within one period of x.
    qsizetype k = std::max<qsizetype>(0, qsizetype(std::floor((x - step - start) / step)) + 1);
    // Rounding in the division can leave k one point too low. With start 0, step 1 and x = 2.4, k
    // is floor(1.4) + 1 = 2, and point 2 is taken although point 3 is also within one period.
    while (k < qsizetype(window.size()) && start + double(k) * step <= x - step)
        ++k;
    // No point is near when the window is empty, when x is a period or more past the last point,
    // or when it is that far before the first.
    if (k >= qsizetype(window.size()) || !(start + double(k) * step < x + step))
        return std::nullopt;
    return QPointF(start + double(k) * step, window[size_t(k)]);
}

void TGrapheSimulFrame::save()
{
    const QString path = pages::prompts().saveFile(this, QStringLiteral("Enregistrer sous..."),
                                                   plainName(caption()) + QStringLiteral(".sau"),
                                                   QStringLiteral("Fichier binaire (*.sau)|*.sau"),
                                                   QStringLiteral("sau"));
    if (path.isEmpty())
        return;
    // Only the visible window is written, not the older points the run may still hold.
    const std::span<const float> window = m_points.window();
    if (window.empty()) {
        pages::inform(this, QStringLiteral("Aucun point dans le canal..."));
        return;
    }
    try {
        platform::writeSampleFile(path, window);
    } catch (const Error &error) {
        pages::showError(this, error.message());
    }
}

void TGrapheSimulFrame::mouseOverPlot(double x)
{
    if (m_points.window().empty())
        return;
    showCursor(x, CursorColour, x);
    setTimeLabel(x);
    // The linked graphs get the cursor but no time label, which belongs to the graph under the
    // mouse.
    for (TGrapheSimulFrame *other : std::as_const(m_linked))
        other->showCursor(x, LinkedCursorColour, x);
}

void TGrapheSimulFrame::mouseEntered()
{
    hideCursor();
    setLabelsVisible(true);
    for (TGrapheSimulFrame *other : std::as_const(m_linked)) {
        other->hideCursor();
        other->setLabelsVisible(true);
    }
}

void TGrapheSimulFrame::mouseLeft()
{
    hideCursor();
    setLabelsVisible(false);
    for (TGrapheSimulFrame *other : std::as_const(m_linked)) {
        other->hideCursor();
        other->setLabelsVisible(false);
    }
}

void TGrapheSimulFrame::viewChanged(charts::SignalChart::ViewChange change)
{
    // The calls below make the linked charts report a view change too; the flag ends those nested
    // calls here.
    if (carrying || (change != charts::SignalChart::ViewChange::Zoom && change != charts::SignalChart::ViewChange::Scroll))
        return;
    // The linked graphs show the same span of time over their own values.
    carrying = true;
    const charts::PlotMapping shown = chart()->mapping();
    hideCursor();
    for (TGrapheSimulFrame *other : std::as_const(m_linked)) {
        other->hideCursor();
        charts::SignalChart *linkedChart = other->chart();
        if (change == charts::SignalChart::ViewChange::Scroll) {
            linkedChart->scrollXTo(shown.xMin, shown.xMax);
        } else if (chart()->isZoomed()) {
            // The vertical range is passed back unchanged, so only the time span follows.
            const charts::PlotMapping own = linkedChart->mapping();
            linkedChart->zoomTo(shown.xMin, shown.xMax, own.yMin, own.yMax);
        } else {
            // A zoom change on a chart that is no longer zoomed means the zoom was undone.
            linkedChart->resetZoom();
        }
    }
    carrying = false;
}

} // namespace tavilo::simulation
