#pragma once

#include "calibration/Conversions.h"

#include <QFrame>

#include <optional>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QToolButton;

namespace tavilo::calibration {

class StripChart;

// What an input line and an output line share: the channel label, the value,
// a button that shows or hides the line's ten-second chart, and the chart
// with its "Echelle automatique" box. Readings are kept as they come; the
// value and the chart are repainted by refreshDisplay(), at the window's pace.
class LineFrame : public QFrame
{
    Q_OBJECT

public:
    QLabel *nameLabel() const { return m_label; }
    StripChart *chart() const { return m_chart; }

    // Lines of one child window align their values on the widest label.
    void setLabelWidth(int width);
    // Shows the latest value and repaints the chart when something came.
    void refreshDisplay();

protected:
    LineFrame(const QString &objectName, const QString &label, QWidget *parent);

    // Where a kind of line adds its own controls, after the value.
    QHBoxLayout *controls() const { return m_controls; }

    // A new value at `time` on the line's clock: `text` is shown, `value`
    // (when there is one) goes to the chart.
    void setReading(double time, const QString &text, std::optional<double> value);
    // The scale the chart keeps while "Echelle automatique" is off.
    void setChartScale(const ChartScale &scale);
    void clearChart();

private:
    QLabel *m_label;
    QLabel *m_value;
    QHBoxLayout *m_controls;
    QToolButton *m_chartButton;
    QWidget *m_chartArea;
    StripChart *m_chart;
    QCheckBox *m_autoScale;
    QString m_text;
    bool m_changed = false;
};

} // namespace tavilo::calibration
