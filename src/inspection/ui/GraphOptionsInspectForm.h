#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QSpinBox;

namespace tavilo::charts {
class SignalChart;
}

namespace tavilo::inspection {

// "Options du graphe" of an inspection chart or of a spectrum chart. It is
// filled from the chart and its first curve; each change applies at once,
// to the chart (axes, grids) or to every curve (stairs, pen width, points,
// values).
class TGraphOptionsInspectForm : public QDialog
{
    Q_OBJECT

public:
    explicit TGraphOptionsInspectForm(charts::SignalChart *chart, QWidget *parent = nullptr);

private:
    void applyToCurves();

    charts::SignalChart *m_chart;
    QCheckBox *m_xAxis;
    QCheckBox *m_yAxis;
    QCheckBox *m_grids;
    QCheckBox *m_stairs;
    QSpinBox *m_penWidth;
    QCheckBox *m_points;
    QGroupBox *m_pointGroup;
    QComboBox *m_pointStyle;
    QSpinBox *m_pointSize;
    QCheckBox *m_values;
    bool m_filling = false;
};

} // namespace tavilo::inspection
