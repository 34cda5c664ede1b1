#pragma once

#include "charts/SignalChart.h"
#include "simulation/GraphPoints.h"
#include "simulation/ui/SimulGraph.h"

#include <QList>

namespace tavilo::simulation {

// A channel graph of the simulation page: the strip chart of one scalar
// channel, or of one element of an internal array, in simulated time. It
// takes the steps its channel is sampled at, gathers B points and shows them
// at once, in a window of the last V + 1 (ChannelGraphPoints); the chart is
// told once per batch of steps and redraws at most 25 times a second.
//
// The channel graphs of a page are linked: the cursor of the graph under
// the mouse (a red line with a square on its point) shows at the same time
// on the others (a yellow line and square, each with its own values), and
// a zoom, its undoing and a scroll are carried to them.
class TGrapheSimulFrame : public SimulGraph
{
    Q_OBJECT

public:
    // `caption` the channel-list item's name (X[2] for an element); the
    // object name is the caption without brackets + "GrapheSimulFrame".
    TGrapheSimulFrame(const QString &caption, const QColor &colour, int feg, int period, QWidget *parent = nullptr);
    ~TGrapheSimulFrame() override;

    static QString identifier(const QString &caption);

    ChannelGraphPoints &points() { return m_points; }
    const ChannelGraphPoints &points() const { return m_points; }
    // The row's new timing (a refresh from the document): the points go.
    void setTiming(int feg, int period);
    // Sizes the buffer and the window (see ChannelGraphPoints::setup).
    ChannelGraphPoints::SetupResult setup(double displayPeriod, double windowWidth);
    // Clear: every point goes; the next accepted Index is 1.
    void clearPoints();
    // The points changed (added, brought up to date): the chart follows.
    void pointsChanged();

    void link(TGrapheSimulFrame *other);
    void unlink(TGrapheSimulFrame *other);

protected:
    std::optional<QPointF> pointNear(double x) const override;
    void save() override;
    void mouseOverPlot(double x) override;
    void mouseEntered() override;
    void mouseLeft() override;

private:
    void viewChanged(charts::SignalChart::ViewChange change);
    void showSeries();

    ChannelGraphPoints m_points;
    int m_shownGeneration = -1;
    QList<TGrapheSimulFrame *> m_linked;
};

} // namespace tavilo::simulation
