#pragma once

#include "simulation/GraphPoints.h"
#include "simulation/ui/SimulGraph.h"

#include <QTimer>

#include <vector>

namespace tavilo::simulation {

// An array graph of the simulation page: a small window kept on top of the
// page that plots every element of a whole internal array against its
// element number (element k at x = k − 1) at the steps the array is sampled
// at. Its cursor is its own: no graph is linked to it.
class TGrapheTabSimulForm : public SimulGraph
{
    Q_OBJECT

public:
    // The array row's plain name, data index b, size S and period.
    TGrapheTabSimulForm(const QString &name, const QColor &colour, int dataIndex, int size, int period,
                        QWidget *page);

    ArrayGraphPoints &points() { return m_points; }
    // Plot: the elements replace the curve (only those that fit, see
    // ArrayGraphPoints::plottedCount); the chart follows at most 25 times a
    // second.
    void plot(const std::vector<float> &elements);
    // Clear: the curve empties; the next accepted Index is 1.
    void clearPoints();

protected:
    std::optional<QPointF> pointNear(double x) const override;
    void mouseOverPlot(double x) override;
    void mouseEntered() override;
    void mouseLeft() override;

private:
    void showElements();

    ArrayGraphPoints m_points;
    std::vector<float> m_elements;
    std::vector<float> m_shown; // what the chart keeps a view of
    QTimer m_frameTimer;
};

} // namespace tavilo::simulation
