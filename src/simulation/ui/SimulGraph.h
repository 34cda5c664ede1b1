#pragma once

#include "simulation/ui/GraphOptionsGroup.h"

#include <QColor>
#include <QWidget>

#include <optional>

class QLabel;
class QSplitter;
class QToolButton;

namespace tavilo::charts {
class SignalChart;
}

namespace tavilo::simulation {

// What the channel graphs and the array graphs of the simulation page share:
// a black name panel (the caption in the curve colour, the cursor's labels
// "A = " and "t = " at its bottom, hidden until the mouse comes in, and a
// small panel in the curve colour with the "Couleur ..." button and, for a
// channel graph, "Enregistrer sous..."), a splitter, and a black chart of one
// curve, "Courbe". The cursor and its point square are drawn on the chart's
// overlay: moving the mouse never draws a curve again.
class SimulGraph : public QWidget
{
    Q_OBJECT

public:
    const QString &caption() const { return m_caption; }
    charts::SignalChart *chart() const { return m_chart; }

    // The caption's colour, the curve's and the button panel's.
    void setColour(const QColor &colour);
    void applyOptions(const GraphOptions &options);

    int namePanelWidth() const;
    void setNamePanelWidth(int width);

    // The cursor line at x in `colour`, over the first point strictly closer
    // to x than the graph's own tolerance: when there is one, its square
    // moves there and the labels show "A = " its value and "t = " `time`.
    // Returns whether a point was found.
    bool showCursor(double x, const QColor &colour, double time);
    void hideCursor();
    void setLabelsVisible(bool visible);
    void setTimeLabel(double time);

Q_SIGNALS:
    // The user moved the splitter between the name panel and the chart.
    void namePanelResized(int width);

protected:
    SimulGraph(const QString &caption, const QColor &colour, bool withSave, QWidget *parent,
               Qt::WindowFlags flags = {});

    // The first point (x, value) whose x lies strictly within the graph's
    // tolerance of x.
    virtual std::optional<QPointF> pointNear(double x) const = 0;
    virtual void save() {}

    // The mouse over the chart's plotting rectangle (x in the chart's
    // units), coming into the chart, leaving it.
    virtual void mouseOverPlot(double x) = 0;
    virtual void mouseEntered() = 0;
    virtual void mouseLeft() = 0;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void chooseColour();

    QString m_caption;
    QColor m_colour;
    QWidget *m_namePanel;
    QLabel *m_captionLabel;
    QLabel *m_valueLabel;
    QLabel *m_timeLabel;
    QWidget *m_buttons;
    QSplitter *m_splitter;
    charts::SignalChart *m_chart;
    std::optional<QPointF> m_square; // the point the cursor's square is on
    // The name panel's width until the splitter is first laid out (a
    // splitter without a size cannot keep it).
    int m_wantedPanelWidth;
    bool m_splitterSized = false;
};

} // namespace tavilo::simulation
