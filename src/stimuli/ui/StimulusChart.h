#pragma once

#include <QColor>
#include <QList>
#include <QPoint>
#include <QRectF>
#include <QWidget>

#include <optional>

namespace tavilo::stimuli {

class TStimulus;

// The chart of the stimulus editor: the selected stimuli as staircase (or
// straight) lines over time, with axes, grid, optional point marks and
// values. Stimuli are small, so it draws every sample it can; when a trace
// has more samples than pixels it draws the minimum and maximum of each
// pixel column instead, so a long signal stays fast and keeps its peaks.
//
// Zoom: drag a rectangle towards the bottom right; dragging towards the top
// left, or a double click, shows everything again. The right button drags
// the view; the wheel zooms the time axis around the pointer.
class TStimulusChart : public QWidget
{
    Q_OBJECT

public:
    enum class PointStyle { Rectangle, Cercle, Triangle, TriangleBas, Croix, CroixDiagonale, Etoile };

    struct Options
    {
        bool xAxis = true;
        bool yAxis = true;
        bool grid = true;
        bool stairs = true;
        bool points = false;
        PointStyle pointStyle = PointStyle::Rectangle;
        int pointSize = 2;
        bool values = false;
        int lineWidth = 1;
        QColor background = Qt::white;
    };

    struct Trace
    {
        const TStimulus *stimulus = nullptr;
        QColor color;
    };

    explicit TStimulusChart(QWidget *parent = nullptr);

    const Options &options() const { return m_options; }
    void setOptions(const Options &options);

    // The traces shown; the stimuli must outlive them (or be replaced).
    void setTraces(const QList<Trace> &traces);
    const QList<Trace> &traces() const { return m_traces; }
    // The samples changed: redraw, keeping the zoom.
    void refresh() { update(); }
    void resetZoom();

    // Draws the chart into any device (the screen, a printer page).
    void draw(QPainter &painter, const QRect &area) const;

    QSize sizeHint() const override { return {600, 400}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QRectF dataBounds() const;
    QRectF view() const;
    QRect plotArea(const QRect &area) const;

    Options m_options;
    QList<Trace> m_traces;
    std::optional<QRectF> m_zoom; // data coordinates; none: everything
    enum class Drag { None, Zoom, Pan } m_drag = Drag::None;
    QPoint m_dragStart;
    QPoint m_dragNow;
    QRectF m_panStartView;
};

} // namespace tavilo::stimuli
