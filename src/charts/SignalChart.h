#pragma once

// A chart of uniformly sampled signals that stays fluid with millions of
// samples per curve: the samples stay with their owner (SignalSeries keeps a
// view), each curve keeps min/max envelope levels, and a redraw reads only
// what fits the pixels (a minimum and a maximum per pixel column, or the
// samples themselves when there are few). The curves are drawn once into a
// cached image; the overlay (rubber band, markers, cursor line) is drawn over
// that image, so that moving the mouse never draws a curve again.
//
// Use:
//   - several series per chart (addSeries), each a view of its owner's
//     samples; setSeriesSamples after a change, samplesAppended as a live
//     buffer grows (redraws are then gathered, at most 25 per second);
//   - the visible window: automatic (every sample), a zoom (zoomTo, the
//     rubber band, undoZoom, resetZoom), a scroll (scrollBy, the right button)
//     or a strip of fixed width following the latest sample (setStripWidth);
//   - two mouse modes: Zoom (left drag: rectangle, drawn towards the top left:
//     back to the automatic view; right drag: scroll) and Cursor (no zoom;
//     presses and drags are reported with their values, for markers);
//   - markers (vertical lines with an optional point square and a label) and
//     one cursor line for linked cursors, all on the overlay.

#include "charts/ChartAxis.h"
#include "charts/SignalSeries.h"

#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace tavilo::charts {

struct ChartMarker
{
    double x = 0.0;
    QColor colour = Qt::red;
    int width = 3;
    // A square of `squareSize` pixels around this value point, when set.
    std::optional<QPointF> point;
    int squareSize = 5;
    QString label; // written near the top of the line, kept inside the chart
};

class SignalChart : public QWidget
{
    Q_OBJECT

public:
    enum class Mode { Zoom, Cursor };
    // Why the visible window or the plotting rectangle changed.
    enum class ViewChange { Zoom, Scroll, Resize, Data };
    Q_ENUM(ViewChange)

    explicit SignalChart(QWidget *parent = nullptr);
    ~SignalChart() override;

    // ----------------------------------------------------------- series
    int seriesCount() const { return int(m_series.size()); }
    // Returns the new series' index. The samples must stay valid until the
    // series is removed or given new samples.
    int addSeries(const QString &title, std::span<const float> samples, double start, double step,
                  const SeriesStyle &style);
    void removeSeries(int index);
    void clearSeries();
    const SignalSeries &series(int index) const { return *m_series[std::size_t(index)]; }
    void setSeriesStyle(int index, const SeriesStyle &style);
    void setSeriesTitle(int index, const QString &title);
    void setSeriesVisible(int index, bool visible);
    void setSeriesSamples(int index, std::span<const float> samples, double start, double step);
    // The same run grown at its end; the redraw waits for the next frame.
    void samplesAppended(int index, std::span<const float> samples);
    // The colour of series `index` when the caller has none of its own.
    static QColor defaultColour(int index);

    // ----------------------------------------------------------- view
    // The values shown: the zoom when there is one, else every sample (or
    // the strip), with the y range of the samples in the x range.
    PlotMapping mapping() const;
    QRectF plotRect() const;
    bool isZoomed() const { return !m_zooms.empty(); }
    void zoomTo(double xMin, double xMax, double yMin, double yMax);
    void undoZoom();  // back to the previous zoom, or to the automatic view
    void resetZoom(); // back to the automatic view
    // Shifts the visible window by pixels (a drag of the right button).
    void scrollBy(QPointF pixels);
    // 0 shows every sample; otherwise the last `width` x units.
    void setStripWidth(double width);

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);

    // ----------------------------------------------------------- appearance
    bool isAxisVisible(Qt::Orientation axis) const;
    void setAxisVisible(Qt::Orientation axis, bool visible);
    bool isGridVisible() const { return m_gridVisible; }
    void setGridVisible(bool visible);
    bool isLegendVisible() const { return m_legendVisible; }
    void setLegendVisible(bool visible);
    // The labels of the axes and of the series' values; formatAxisValue by default.
    void setLabelFormatter(std::function<QString(double)> format);
    QString formatValue(double value) const { return m_format(value); }

    // ----------------------------------------------------------- overlay
    void setMarker(int id, const ChartMarker &marker);
    void removeMarker(int id);
    void clearMarkers();
    bool hasMarker(int id) const { return m_markers.count(id) > 0; }
    // One vertical line at x (nullopt: none), for cursors linked across charts.
    void setCursorLine(std::optional<double> x);

    // The chart as shown, curves and overlay, at the given size.
    QImage render(QSize size);

Q_SIGNALS:
    void viewChanged(tavilo::charts::SignalChart::ViewChange change);
    // Cursor mode: a press, a drag and a release inside the plotting
    // rectangle, with the value under the mouse.
    void plotPressed(Qt::MouseButton button, QPointF value);
    void plotDragged(Qt::MouseButtons buttons, QPointF value);
    void plotReleased(Qt::MouseButton button, QPointF value);
    // Every mode: the mouse moved over the plotting rectangle.
    void mouseMovedOver(QPointF value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct View
    {
        double xMin, xMax, yMin, yMax;
    };

    PlotMapping mappingFor(QSize size) const;
    QRectF plotRectFor(QSize size) const;
    View automaticView() const;
    void invalidate(ViewChange change);
    void paintCurves(QPainter &painter, QSize size) const;
    void paintOverlay(QPainter &painter, const PlotMapping &mapping) const;
    void paintLegend(QPainter &painter, const QRectF &plot) const;

    std::vector<std::unique_ptr<SignalSeries>> m_series;
    std::vector<View> m_zooms; // the current zoom last
    double m_stripWidth = 0.0;
    Mode m_mode = Mode::Zoom;
    bool m_xAxisVisible = true;
    bool m_yAxisVisible = true;
    bool m_gridVisible = true;
    bool m_legendVisible = true;
    std::function<QString(double)> m_format;
    std::map<int, ChartMarker> m_markers;
    std::optional<double> m_cursorX;

    // The curves as last drawn, redrawn only when `m_stale`.
    mutable QPixmap m_cache;
    mutable bool m_stale = true;
    QTimer m_frameTimer; // gathers appended samples into one redraw

    // Mouse gestures.
    enum class Drag { None, Band, Scroll, Cursor };
    Drag m_drag = Drag::None;
    QPoint m_pressAt;
    QPoint m_mouseAt;
};

} // namespace tavilo::charts
