/*
 * Builds a group of controls that starts from a chart's current options and sends every change
 * straight back to it. All controls share one handler, which reads the chart's options, overwrites
 * those the group shows and hands the result to setOptions. The group keeps no copy of its own:
 * the state is in the widgets and in the chart. Data flows one way after construction, so options
 * changed elsewhere do not show here.
 */
#include "stimuli/ui/ChartOptionsGroup.h"

#include "stimuli/ui/StimulusChart.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tavilo::stimuli {

// The handler keeps `chart` as a plain pointer, so the chart must live as long as the controls can
// send changes.
TChartOptionsGroup::TChartOptionsGroup(const QString &title, TStimulusChart *chart, QWidget *parent)
    : QGroupBox(title, parent)
{
    setObjectName(QStringLiteral("ChartOptions"));
    using Options = TStimulusChart::Options;
    const Options initial = chart->options();

    const auto check = [&](const QString &text, const char *name, bool checked) {
        auto *box = new QCheckBox(text, this);
        box->setObjectName(QLatin1String(name));
        box->setChecked(checked);
        return box;
    };
    QCheckBox *xAxis = check(QStringLiteral("Afficher axe abscisse"), "XAxisCheck", initial.xAxis);
    QCheckBox *yAxis = check(QStringLiteral("Afficher axe ordonnée"), "YAxisCheck", initial.yAxis);
    QCheckBox *grid = check(QStringLiteral("Afficher la Grille"), "GridCheck", initial.grid);
    QCheckBox *stairs = check(QStringLiteral("Courbes en escalier"), "StairsCheck", initial.stairs);
    auto *width = new QSpinBox(this);
    width->setObjectName(QStringLiteral("LineWidthSpin"));
    // A spin box brings its value into its range: a width of 25 would show as 20, and the next
    // change of any control would send that 20 to the chart.
    width->setRange(1, 20);
    width->setValue(initial.lineWidth);
    QCheckBox *points = check(QStringLiteral("Afficher les points"), "PointsCheck", initial.points);

    auto *pointGroup = new QWidget(this);
    auto *style = new QComboBox(pointGroup);
    style->setObjectName(QStringLiteral("PointStyleCombo"));
    style->addItems({QStringLiteral("Rectangle"), QStringLiteral("Cercle"), QStringLiteral("Triangle"),
                     QStringLiteral("Triangle bas"), QStringLiteral("Croix"), QStringLiteral("Croix diagonale"),
                     QStringLiteral("Etoile")});
    // The entries above must stay in the order of the PointStyle values: the index is cast from
    // the enumeration here and back to it in the handler.
    style->setCurrentIndex(int(initial.pointStyle));
    auto *size = new QSpinBox(pointGroup);
    size->setObjectName(QStringLiteral("PointSizeSpin"));
    size->setRange(2, 20);
    size->setValue(initial.pointSize);
    auto *values = new QCheckBox(QStringLiteral("Afficher les valeurs"), pointGroup);
    values->setObjectName(QStringLiteral("ValuesCheck"));
    values->setChecked(initial.values);
    auto *pointForm = new QFormLayout(pointGroup);
    pointForm->setContentsMargins(16, 0, 0, 0);
    pointForm->addRow(QStringLiteral("Type :"), style);
    pointForm->addRow(QStringLiteral("Taille :"), size);
    pointForm->addRow(values);
    // The marks' settings are usable only while points are shown; the handler keeps this up to
    // date.
    pointGroup->setEnabled(initial.points);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(xAxis);
    layout->addWidget(yAxis);
    layout->addWidget(grid);
    layout->addWidget(stairs);
    auto *widthForm = new QFormLayout;
    widthForm->addRow(QStringLiteral("Epaisseur du tracé :"), width);
    layout->addLayout(widthForm);
    layout->addWidget(points);
    layout->addWidget(pointGroup);

    // Every control rewrites the whole set of options from what it shows.
    const auto apply = [=] {
        // Starting from the chart's own options preserves those that have no control here.
        Options options = chart->options();
        options.xAxis = xAxis->isChecked();
        options.yAxis = yAxis->isChecked();
        options.grid = grid->isChecked();
        options.stairs = stairs->isChecked();
        options.lineWidth = width->value();
        options.points = points->isChecked();
        options.pointStyle = TStimulusChart::PointStyle(style->currentIndex());
        options.pointSize = size->value();
        options.values = values->isChecked();
        pointGroup->setEnabled(options.points);
        chart->setOptions(options);
    };
    // Connected only now that the initial values are in place, so filling the controls does not
    // call setOptions.
    for (QCheckBox *box : {xAxis, yAxis, grid, stairs, points, values})
        connect(box, &QCheckBox::toggled, this, apply);
    for (QSpinBox *spin : {width, size})
        connect(spin, &QSpinBox::valueChanged, this, apply);
    connect(style, &QComboBox::currentIndexChanged, this, apply);
}

} // namespace tavilo::stimuli
