/*
 * Edits the look of a signal chart while the dialog is open. The constructor loads the controls
 * from the chart and only then connects them, so loading does not write back. The axis and grid
 * boxes act on the chart directly; the curve controls all go through applyToCurves, which writes
 * their combined state to every series.
 */
#include "inspection/ui/GraphOptionsInspectForm.h"

#include "charts/SignalChart.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tavilo::inspection {

namespace {

QCheckBox *checkBox(const QString &text, const char *name, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

} // namespace

// The chart must not be null and has to exist for as long as the dialog can react to input,
// because the handlers keep using the pointer.
TGraphOptionsInspectForm::TGraphOptionsInspectForm(charts::SignalChart *chart, QWidget *parent)
    : QDialog(parent)
    , m_chart(chart)
    , m_xAxis(checkBox(QStringLiteral("Afficher les axes des Abscisses"), "xAxisCB", this))
    , m_yAxis(checkBox(QStringLiteral("Afficher les axes des Ordonnées"), "yAxisCB", this))
    , m_grids(checkBox(QStringLiteral("Afficher les Grilles"), "gridsCB", this))
    , m_stairs(checkBox(QStringLiteral("Courbes en escalier"), "stairsCB", this))
    , m_penWidth(new QSpinBox(this))
    , m_points(checkBox(QStringLiteral("Afficher les points "), "pointsCB", this))
    , m_pointGroup(new QGroupBox(this))
    , m_pointStyle(new QComboBox(this))
    , m_pointSize(new QSpinBox(this))
    , m_values(checkBox(QStringLiteral("Afficher les valeurs"), "valuesCB", this))
{
    setObjectName(QStringLiteral("GraphOptionsInspectForm"));
    setWindowTitle(QStringLiteral("Options du graphe"));
    m_penWidth->setObjectName(QStringLiteral("penWidthSE"));
    // setValue clamps to this range: a curve of width 12 is shown as 10, and a later change to a
    // curve control writes 10 back.
    m_penWidth->setRange(1, 10);
    m_pointStyle->setObjectName(QStringLiteral("pointStyleCB"));
    // The order must follow the PointStyle values, because the index is cast to that enum and
    // back.
    m_pointStyle->addItems({QStringLiteral("Rectangle"), QStringLiteral("Cercle"), QStringLiteral("Triangle"),
                            QStringLiteral("Triangle bas"), QStringLiteral("Croix"),
                            QStringLiteral("Croix diagonale"), QStringLiteral("Etoile")});
    m_pointSize->setObjectName(QStringLiteral("pointSizeSE"));
    m_pointSize->setRange(1, 20);

    auto *pointForm = new QFormLayout(m_pointGroup);
    pointForm->addRow(QStringLiteral("Type :"), m_pointStyle);
    pointForm->addRow(QStringLiteral("Taille :"), m_pointSize);
    pointForm->addRow(m_values);

    auto *widthForm = new QFormLayout;
    widthForm->addRow(QStringLiteral("Epaisseur du tracé :"), m_penWidth);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Fermer"));
    // The Close button emits rejected. It leads to accept because each change is already on the
    // chart, so closing has nothing to cancel.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    for (QWidget *widget : {static_cast<QWidget *>(m_xAxis), static_cast<QWidget *>(m_yAxis),
                            static_cast<QWidget *>(m_grids), static_cast<QWidget *>(m_stairs)})
        layout->addWidget(widget);
    layout->addLayout(widthForm);
    layout->addWidget(m_points);
    layout->addWidget(m_pointGroup);
    layout->addWidget(buttons);

    {
        const QScopedValueRollback guard(m_filling, true);
        m_xAxis->setChecked(chart->isAxisVisible(Qt::Horizontal));
        m_yAxis->setChecked(chart->isAxisVisible(Qt::Vertical));
        m_grids->setChecked(chart->isGridVisible());
        // The first series stands for all of them; without series the curve controls keep their
        // initial state.
        if (chart->seriesCount() > 0) {
            const charts::SeriesStyle &style = chart->series(0).style();
            m_stairs->setChecked(style.stairs);
            m_penWidth->setValue(style.penWidth);
            m_points->setChecked(style.pointsVisible);
            m_pointStyle->setCurrentIndex(int(style.pointStyle));
            m_pointSize->setValue(style.pointSize);
            m_values->setChecked(style.valuesVisible);
        }
        // Set by hand because the connection that keeps the group in step with m_points is made
        // only afterwards.
        m_pointGroup->setEnabled(m_points->isChecked());
    }

    connect(m_xAxis, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_filling)
            m_chart->setAxisVisible(Qt::Horizontal, on);
    });
    connect(m_yAxis, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_filling)
            m_chart->setAxisVisible(Qt::Vertical, on);
    });
    connect(m_grids, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_filling)
            m_chart->setGridVisible(on);
    });
    connect(m_points, &QCheckBox::toggled, m_pointGroup, &QWidget::setEnabled);
    for (QCheckBox *box : {m_stairs, m_points, m_values})
        connect(box, &QCheckBox::toggled, this, &TGraphOptionsInspectForm::applyToCurves);
    for (QSpinBox *box : {m_penWidth, m_pointSize})
        connect(box, &QSpinBox::valueChanged, this, &TGraphOptionsInspectForm::applyToCurves);
    connect(m_pointStyle, &QComboBox::currentIndexChanged, this, &TGraphOptionsInspectForm::applyToCurves);
}

// Takes each series' style, replaces six fields and stores it again, so that anything else in the
// style survives. One change spreads all six values: with curves of width 1 and 3, ticking the
// stairs box gives both width 1, the value loaded from the first.
void TGraphOptionsInspectForm::applyToCurves()
{
    if (m_filling)
        return;
    for (int i = 0; i < m_chart->seriesCount(); ++i) {
        charts::SeriesStyle style = m_chart->series(i).style();
        style.stairs = m_stairs->isChecked();
        style.penWidth = m_penWidth->value();
        style.pointsVisible = m_points->isChecked();
        style.pointStyle = charts::PointStyle(m_pointStyle->currentIndex());
        style.pointSize = m_pointSize->value();
        style.valuesVisible = m_values->isChecked();
        m_chart->setSeriesStyle(i, style);
    }
}

} // namespace tavilo::inspection
