#pragma once

// One curve of a SignalChart: a uniformly sampled signal (sample k at
// x = start + k × step) and how it is drawn. The series keeps a view of the
// samples, never a copy: they stay with their owner (a curve of the model, a
// simulation buffer), who tells the chart when they change or grow.

#include "charts/SignalEnvelope.h"

#include <QColor>
#include <QString>

#include <span>

namespace tavilo::charts {

// The point symbols, in the order the graph options list them.
enum class PointStyle { Rectangle, Circle, Triangle, DownTriangle, Cross, DiagonalCross, Star };

struct SeriesStyle
{
    QColor colour = Qt::red;
    int penWidth = 1;
    bool stairs = false;        // hold each value until the next sample
    bool pointsVisible = false; // a symbol on each sample, when they are few enough to tell apart
    PointStyle pointStyle = PointStyle::Rectangle;
    int pointSize = 3;          // half-width of the symbol in pixels
    bool valuesVisible = false; // the value written above each sample, when few enough

    bool operator==(const SeriesStyle &) const = default;
};

class SignalSeries
{
public:
    SignalSeries(QString title, std::span<const float> samples, double start, double step);

    const QString &title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    const SeriesStyle &style() const { return m_style; }
    void setStyle(const SeriesStyle &style) { m_style = style; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }

    std::span<const float> samples() const { return m_samples; }
    qsizetype count() const { return qsizetype(m_samples.size()); }
    double start() const { return m_start; }
    double step() const { return m_step; }
    double x(qsizetype k) const { return m_start + double(k) * m_step; }
    double lastX() const { return m_samples.empty() ? m_start : x(count() - 1); }
    const SignalEnvelope &envelope() const { return m_envelope; }

    // New samples (or the same ones changed): the envelope is built again.
    void setSamples(std::span<const float> samples, double start, double step);
    // The same run, grown at its end (it may have moved in memory).
    void samplesAppended(std::span<const float> samples);

private:
    QString m_title;
    SeriesStyle m_style;
    bool m_visible = true;
    std::span<const float> m_samples;
    double m_start;
    double m_step;
    SignalEnvelope m_envelope;
};

} // namespace tavilo::charts
