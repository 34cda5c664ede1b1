#pragma once

// What the graphs of the simulation display hold, without their widgets.
//
// A channel graph takes the steps its channel is sampled at (Index 1, 1 + d,
// 1 + 2d, ...), gathers B of them before showing them at once (B = U × f:
// the display period U in simulated seconds) and shows the last V + 1
// (V = W × f: the visible window W). So the chart is drawn once per U
// seconds of simulated time whatever the speed, and holds a bounded window.
//
// An array graph plots the elements of a whole internal array, element k at
// x = k − 1, at the steps its array is sampled at.

#include <QtGlobal>

#include <span>
#include <vector>

namespace tavilo::simulation {

// The steps a channel is sampled at: Index 1, 1 + d, 1 + 2d, ...
class SampledSteps
{
public:
    explicit SampledSteps(int period = 1) { setPeriod(period); }
    void setPeriod(int period);
    int period() const { return m_period; }

    // True for the next sampled Index, which then moves on by the period.
    // Steps come in order, an Index possibly repeated (a library that stays
    // in INIT); a graph that joins a run under way, whose next Index has
    // gone, takes the first sampled step (1 + k × period) from there on.
    bool accepts(qint32 index);
    // Back to Index 1.
    void restart() { m_next = 1; }

private:
    int m_period = 1;
    qint64 m_next = 1;
};

class ChannelGraphPoints
{
public:
    // f = feg / period points per second, one every `period` steps.
    ChannelGraphPoints(int feg, int period);

    // The channel's timing changed: the points go (as Clear); B and V stay.
    void setTiming(int feg, int period);
    int period() const { return m_steps.period(); }
    double rate() const { return m_rate; }
    // 1 / f: the time between two points.
    double step() const { return m_steps.period() / double(m_feg); }

    // B := Trunc(U × f + 0.5), V := Trunc(W × f + 0.5); the gathered points
    // are dropped. Returns whether B, then V, came out 0 (the page warns).
    struct SetupResult
    {
        bool bufferEmpty = false;
        bool windowEmpty = false;
    };
    SetupResult setup(double displayPeriod, double windowWidth);
    bool isSetUp() const { return m_setUp; }
    int bufferSize() const { return m_bufferSize; }
    int visibleSize() const { return m_visibleSize; }

    // Whether the step of this Index is one the channel is sampled at.
    bool accepts(qint32 index) { return m_steps.accepts(index); }

    // One accepted point. Once B points are gathered they all join the
    // window, whose oldest points leave beyond V + 1. Without a buffer
    // (B = 0) each point joins at once. Returns whether the window changed.
    bool add(double time, double value);
    // The gathered points join the window now (a pause, the end of a run),
    // so that they are not shown twice later.
    bool bringUpToDate();
    int pendingCount() const { return int(m_pending.size()); }
    // The window and the gathered points go; the next accepted Index is 1.
    void clear();

    // The points shown, oldest first: at most V + 1.
    std::span<const float> window() const;
    // The time of the window's first point (0 when it is empty).
    double windowStart() const;

    // For a chart that keeps a view of the points rather than a copy: a run
    // whose last points are the window, preceded by points that left it
    // (dropped in bulk now and then, so that the cost per point stays
    // constant). The run only grows at its end until `runGeneration`
    // changes (points dropped from its front, or cleared).
    std::span<const float> run() const { return m_run; }
    double runStart() const { return m_runStart; }
    int runGeneration() const { return m_runGeneration; }

private:
    void flush();
    void join(double time, float value);

    int m_feg = 1;
    SampledSteps m_steps;
    double m_rate = 1.0;
    bool m_setUp = false;
    int m_bufferSize = 0;
    int m_visibleSize = 0;
    std::vector<float> m_pending;
    double m_pendingStart = 0.0;
    std::vector<float> m_run;
    double m_runStart = 0.0;
    int m_runGeneration = 0;
};

class ArrayGraphPoints
{
public:
    // The array's row: data index b (its elements at b + 1 .. b + S), size
    // S, sampled every `period` steps.
    ArrayGraphPoints(int dataIndex, int size, int period);

    bool accepts(qint32 index) { return m_steps.accepts(index); }
    void clear() { m_steps.restart(); }

    // How many elements are plotted out of `available` handed over: at most
    // S, and only those within the 1024 data slots (b + S may pass them when
    // the array grew in the document while its graph stayed open).
    int plottedCount(int available) const;
    int size() const { return m_size; }
    int dataIndex() const { return m_dataIndex; }

private:
    int m_dataIndex;
    int m_size;
    SampledSteps m_steps;
};

} // namespace tavilo::simulation
