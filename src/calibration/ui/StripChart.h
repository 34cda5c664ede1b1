#pragma once

#include "calibration/Conversions.h"

#include <QWidget>

#include <deque>

namespace tavilo::calibration {

// A small scrolling chart of the last ten seconds of one line: time in
// seconds along the bottom ("(secondes)"), the value in red. Adding points
// does not repaint: the window repaints its charts at its own pace.
class StripChart : public QWidget
{
    Q_OBJECT

public:
    static constexpr double Window = 10; // seconds shown

    explicit StripChart(QWidget *parent = nullptr);

    // Once the time reaches ten seconds, the points older than the window are
    // dropped as new ones come, so the chart scrolls.
    void addPoint(double time, double value);
    void clear();
    int pointCount() const { return int(m_points.size()); }

    // A fixed vertical scale, or one that follows the points shown.
    void setScale(const ChartScale &scale);
    void setAutoScale(bool on);
    bool autoScale() const { return m_autoScale; }
    // The vertical scale in use.
    ChartScale shownScale() const;

    QSize sizeHint() const override { return {320, 120}; }
    QSize minimumSizeHint() const override { return {160, 90}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::deque<QPointF> m_points;
    ChartScale m_scale{-1, 1};
    bool m_autoScale = false;
};

} // namespace tavilo::calibration
