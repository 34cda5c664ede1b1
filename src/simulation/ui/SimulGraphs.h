#pragma once

#include "simulation/StepBatch.h"
#include "simulation/ui/GraphOptionsGroup.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

class QScrollArea;
class QVBoxLayout;

namespace tavilo::simulation {

class SimulationRunner;
class TGrapheSimulFrame;
class TGrapheTabSimulForm;

// The graphs of the simulation page: a channel graph, stacked with the
// others in the graph area, for each ticked scalar channel or array element;
// an array graph window for each ticked whole array. It watches the runner's
// steps (one call per batch, never per step) and feeds each graph the steps
// its channel is sampled at.
class SimulGraphs : public QObject, public StepObserver
{
    Q_OBJECT

public:
    // What a graph takes from the channel's row of the channel table.
    struct Channel
    {
        QString name;
        bool wholeArray = false; // array flag "1" and no "[" in the name
        int feg = 1;
        int period = 1;
        int dataIndex = 0;
        int arraySize = 0;
    };

    // `area` the page's graph area; `page` the parent of the array graphs.
    SimulGraphs(QScrollArea *area, QWidget *page);
    ~SimulGraphs() override;

    // A ticked item: its graph is created (with the options of the page and
    // the colour given), and set up at once when a run is under way.
    void show(const Channel &channel, const QColor &colour);
    // An unticked (or removed) item: its graph goes.
    void hide(const QString &name);
    bool has(const QString &name) const;
    // Every graph goes (the page is cleared).
    void removeAll();
    // Refresh from the document: the channel graph of `name` takes the
    // row's timing and is emptied.
    void retime(const QString &name, int feg, int period);

    // Clear on every graph (a library was loaded).
    void clear();
    // The first run of a runner: every channel graph is set up with the
    // display period U and the window width W (seconds), with the warnings
    // of an empty buffer or window. Graphs ticked afterwards during the run
    // are set up with the same values.
    void setup(double displayPeriod, double windowWidth);
    // Pause, end of the run: the gathered points are shown.
    void bringUpToDate();
    // Equal heights in the graph area (nothing when there is no graph).
    void layout();
    void setOptions(const GraphOptions &options);

    // The runner whose steps are shown (nullptr: none).
    void attach(SimulationRunner *runner);
    void stepsTaken(const StepBatch &batch) override;

    TGrapheSimulFrame *channelGraph(const QString &caption) const;
    TGrapheTabSimulForm *arrayGraph(const QString &name) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupGraph(TGrapheSimulFrame *graph);
    void removeChannelGraph(TGrapheSimulFrame *graph);

    QScrollArea *m_area;
    QWidget *m_page;
    QWidget *m_stack;
    QVBoxLayout *m_stackLayout;
    QList<TGrapheSimulFrame *> m_channelGraphs;
    QList<TGrapheTabSimulForm *> m_arrayGraphs;
    GraphOptions m_options;
    QPointer<SimulationRunner> m_runner;
    bool m_runStarted = false;
    double m_displayPeriod = 1.0;
    double m_windowWidth = 1.0;
    std::vector<float> m_elements; // scratch for one array's values
};

} // namespace tavilo::simulation
