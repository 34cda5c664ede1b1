#pragma once

#include "charts/SignalSeries.h"

#include <QGroupBox>
#include <QList>
#include <QPair>

namespace tavilo::charts {
class SignalChart;
}

namespace tavilo::simulation {

// How the simulation's charts are drawn: the page's graph options (every
// channel and array graph) and the generator window's (its chart).
struct GraphOptions
{
    bool xAxis = false;
    bool yAxis = false;
    bool grid = true;
    bool stairs = true;
    int lineWidth = 1;
    bool points = false;
    charts::PointStyle pointStyle = charts::PointStyle::Rectangle;
    int pointSize = 2; // the symbol's width and height in pixels
    bool values = false;

    bool operator==(const GraphOptions &) const = default;
};

// The style of a curve of that colour drawn with these options.
charts::SeriesStyle seriesStyle(const GraphOptions &options, const QColor &colour);
// Axes and grid of the chart, and the style of every series (each keeps its
// colour).
void applyGraphOptions(charts::SignalChart &chart, const GraphOptions &options);

// The controls of the options: four check boxes (axes, grid, stairs) in the
// order and with the captions each window gives, "Epaisseur du tracé :",
// the points check box and the group it enables ("Type :", "Taille :",
// "Afficher les valeurs"). Each control applies at once.
class GraphOptionsGroup : public QGroupBox
{
    Q_OBJECT

public:
    enum class Check { XAxis, YAxis, Grid, Stairs };
    struct Captions
    {
        QList<QPair<Check, QString>> checks;
        QString points;
    };

    GraphOptionsGroup(const QString &title, const Captions &captions, const GraphOptions &initial,
                      QWidget *parent = nullptr);

    const GraphOptions &options() const { return m_options; }

Q_SIGNALS:
    void optionsChanged(const tavilo::simulation::GraphOptions &options);

private:
    GraphOptions m_options;
};

} // namespace tavilo::simulation
