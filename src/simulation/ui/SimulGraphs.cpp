/*
 * Keeps the graphs of the ticked channels and feeds them from the runner it observes. show puts an
 * ordinary channel in a stack inside the scroll area, and a whole array in a graph of its own
 * outside that stack. attach chooses the runner, setup then gives the channel graphs their display
 * period and window, and stepsTaken passes each batch of steps to the graphs by channel name.
 * Options and run settings are stored as well as applied, so that a graph added later receives
 * them too.
 */
#include "simulation/ui/SimulGraphs.h"

#include "pages/UserPrompts.h"
#include "platform/Numbers.h"
#include "simulation/SimulationRunner.h"
#include "simulation/ui/GrapheSimulFrame.h"
#include "simulation/ui/GrapheTabSimulForm.h"

#include <QEvent>
#include <QHash>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace tavilo::simulation {

namespace {

// Below this a graph cannot show its name panel and a curve; more graphs
// than fit at this height make the graph area scroll.
constexpr int SmallestGraphHeight = 60;

} // namespace

SimulGraphs::SimulGraphs(QScrollArea *area, QWidget *page)
    : QObject(page)
    , m_area(area)
    , m_page(page)
    , m_stack(new QWidget(area))
    , m_stackLayout(new QVBoxLayout(m_stack))
{
    m_stack->setObjectName(QStringLiteral("GraphStack"));
    m_stackLayout->setContentsMargins(0, 0, 0, 0);
    m_stackLayout->setSpacing(0);
    // This stretch stays the last item of the layout and takes the height the graphs leave free;
    // show inserts new graphs in front of it.
    m_stackLayout->addStretch();
    m_area->setWidget(m_stack);
    m_area->viewport()->installEventFilter(this);
}

SimulGraphs::~SimulGraphs()
{
    // Stops the runner from calling an observer that no longer exists. The channel graphs are not
    // deleted here because they are children of m_stack, which destroys them.
    attach(nullptr);
    qDeleteAll(m_arrayGraphs);
}

void SimulGraphs::show(const Channel &channel, const QColor &colour)
{
    if (has(channel.name))
        return;
    if (channel.wholeArray) {
        auto *graph = new TGrapheTabSimulForm(channel.name, colour, channel.dataIndex, channel.arraySize,
                                              channel.period, m_page);
        graph->applyOptions(m_options);
        m_arrayGraphs << graph;
        graph->show();
        return;
    }
    auto *graph = new TGrapheSimulFrame(channel.name, colour, channel.feg, channel.period, m_stack);
    graph->applyOptions(m_options);
    // A new graph takes the panel width of the first one, so that the curves start at the same x
    // down the stack.
    if (!m_channelGraphs.isEmpty())
        graph->setNamePanelWidth(m_channelGraphs.front()->namePanelWidth());
    // Links go both ways and are made before the graph joins the list, so it is never linked to
    // itself.
    for (TGrapheSimulFrame *other : std::as_const(m_channelGraphs)) {
        other->link(graph);
        graph->link(other);
    }
    // One splitter moves them all.
    connect(graph, &SimulGraph::namePanelResized, this, [this, graph](int width) {
        // Setting the others' widths goes through QSplitter::setSizes, which does not emit
        // splitterMoved, so the graphs do not answer one another endlessly.
        for (TGrapheSimulFrame *other : std::as_const(m_channelGraphs)) {
            if (other != graph)
                other->setNamePanelWidth(width);
        }
    });
    m_channelGraphs << graph;
    m_stackLayout->insertWidget(m_stackLayout->count() - 1, graph);
    // A graph added after setup has run would otherwise miss it, so it is set up here with the
    // stored period and window.
    if (m_runStarted)
        setupGraph(graph);
    layout();
}

void SimulGraphs::hide(const QString &name)
{
    if (TGrapheSimulFrame *graph = channelGraph(name)) {
        removeChannelGraph(graph);
        layout();
    }
    if (TGrapheTabSimulForm *graph = arrayGraph(name)) {
        m_arrayGraphs.removeAll(graph);
        delete graph;
    }
}

bool SimulGraphs::has(const QString &name) const
{
    return channelGraph(name) || arrayGraph(name);
}

void SimulGraphs::removeChannelGraph(TGrapheSimulFrame *graph)
{
    m_channelGraphs.removeAll(graph);
    // The others must drop their link before the graph is deleted, or they would keep a pointer to
    // a destroyed widget.
    for (TGrapheSimulFrame *other : std::as_const(m_channelGraphs))
        other->unlink(graph);
    delete graph;
}

void SimulGraphs::removeAll()
{
    while (!m_channelGraphs.isEmpty())
        removeChannelGraph(m_channelGraphs.back());
    qDeleteAll(m_arrayGraphs);
    m_arrayGraphs.clear();
}

void SimulGraphs::retime(const QString &name, int feg, int period)
{
    if (TGrapheSimulFrame *graph = channelGraph(name))
        graph->setTiming(feg, period);
}

void SimulGraphs::clear()
{
    for (TGrapheSimulFrame *graph : std::as_const(m_channelGraphs))
        graph->clearPoints();
    for (TGrapheTabSimulForm *graph : std::as_const(m_arrayGraphs))
        graph->clearPoints();
}

void SimulGraphs::setup(double displayPeriod, double windowWidth)
{
    m_displayPeriod = displayPeriod;
    m_windowWidth = windowWidth;
    // Stays true until attach is called again, even with the same runner.
    m_runStarted = true;
    for (TGrapheSimulFrame *graph : std::as_const(m_channelGraphs))
        setupGraph(graph);
}

void SimulGraphs::setupGraph(TGrapheSimulFrame *graph)
{
    const ChannelGraphPoints::SetupResult result = graph->setup(m_displayPeriod, m_windowWidth);
    // The two conditions are tested separately, so one graph can raise both warnings.
    if (result.bufferEmpty)
        pages::warn(m_page, QStringLiteral("Attention taille Buffer Graphe nulle"));
    if (result.windowEmpty)
        pages::warn(m_page, QStringLiteral("Attention taille Buffer Visu nulle"));
}

void SimulGraphs::bringUpToDate()
{
    for (TGrapheSimulFrame *graph : std::as_const(m_channelGraphs)) {
        if (graph->points().bringUpToDate())
            graph->pointsChanged();
    }
}

void SimulGraphs::layout()
{
    // Also keeps the division below from having a zero divisor.
    if (m_channelGraphs.isEmpty())
        return;
    // The graphs share the visible height equally. Eight graphs in 300 pixels would get 37.5 each,
    // rounded to 38 and raised to 60; the resulting 480 pixels no longer fit, so the area scrolls.
    const int height = int(platform::roundHalfEven(double(m_area->viewport()->height()) / m_channelGraphs.size()));
    for (TGrapheSimulFrame *graph : std::as_const(m_channelGraphs))
        graph->setFixedHeight(std::max(SmallestGraphHeight, height));
}

void SimulGraphs::setOptions(const GraphOptions &options)
{
    m_options = options;
    for (TGrapheSimulFrame *graph : std::as_const(m_channelGraphs))
        graph->applyOptions(options);
    for (TGrapheTabSimulForm *graph : std::as_const(m_arrayGraphs))
        graph->applyOptions(options);
}

void SimulGraphs::attach(SimulationRunner *runner)
{
    // The old runner is still used here, so attach must be called with its successor or nullptr
    // before that runner is destroyed.
    if (m_runner)
        m_runner->removeObserver(this);
    m_runner = runner;
    // Graphs shown from now on wait for the next setup rather than taking the settings of the
    // previous run.
    m_runStarted = false;
    if (runner)
        runner->addObserver(this);
}

void SimulGraphs::stepsTaken(const StepBatch &batch)
{
    for (int c = 0; c < batch.channels().size(); ++c) {
        const QString &name = batch.channels()[c];
        if (TGrapheSimulFrame *graph = channelGraph(name)) {
            ChannelGraphPoints &points = graph->points();
            bool changed = false;
            for (int step = 0; step < batch.stepCount(); ++step) {
                // add stands on the left of the || so that it runs for every accepted step; the
                // other way round, the first change would stop later points from being stored. The
                // redraw then happens once per batch.
                if (points.accepts(batch.index(step)))
                    changed = points.add(batch.time(step), batch.value(step, c)) || changed;
            }
            if (changed)
                graph->pointsChanged();
        } else if (TGrapheTabSimulForm *array = arrayGraph(name)) {
            // Only the last sampled step of the batch can be seen.
            int last = -1;
            for (int step = 0; step < batch.stepCount(); ++step) {
                if (array->points().accepts(batch.index(step)))
                    last = step;
            }
            // No step of this batch was sampled, so the array graph keeps what it shows.
            if (last < 0)
                continue;
            // The buffer is a member reused between calls, resized to this channel's element count
            // before the values are converted to float.
            m_elements.resize(size_t(batch.elementCount(c)));
            for (int e = 0; e < batch.elementCount(c); ++e)
                m_elements[size_t(e)] = float(batch.value(last, c, e));
            array->plot(m_elements);
        }
    }
}

// The caption serves as the key. show refuses a name already present among either kind of graph,
// so at most one can match; nullptr means that the channel is not shown.
TGrapheSimulFrame *SimulGraphs::channelGraph(const QString &caption) const
{
    for (TGrapheSimulFrame *graph : m_channelGraphs) {
        if (graph->caption() == caption)
            return graph;
    }
    return nullptr;
}

TGrapheTabSimulForm *SimulGraphs::arrayGraph(const QString &name) const
{
    for (TGrapheTabSimulForm *graph : m_arrayGraphs) {
        if (graph->caption() == name)
            return graph;
    }
    return nullptr;
}

bool SimulGraphs::eventFilter(QObject *watched, QEvent *event)
{
    // The viewport's height sets the height of the graphs, so each resize has to share it out
    // again.
    if (watched == m_area->viewport() && event->type() == QEvent::Resize)
        layout();
    return QObject::eventFilter(watched, event);
}

} // namespace tavilo::simulation
