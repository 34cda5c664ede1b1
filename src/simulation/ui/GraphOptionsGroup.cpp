/*
 * Turns a GraphOptions value into chart styling and builds the controls that edit one. The group
 * keeps its own copy of the options: a change in a control writes one field of that copy and then
 * emits optionsChanged with the whole struct, so a listener need not know which control moved.
 * Controls get their starting values before their signals are connected, so building the group
 * emits nothing. applyGraphOptions pushes such a struct into a chart, through seriesStyle for each
 * curve.
 */
#include "simulation/ui/GraphOptionsGroup.h"

#include "charts/SignalChart.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace tavilo::simulation {

charts::SeriesStyle seriesStyle(const GraphOptions &options, const QColor &colour)
{
    charts::SeriesStyle style;
    style.colour = colour;
    style.penWidth = options.lineWidth;
    style.stairs = options.stairs;
    style.pointsVisible = options.points;
    style.pointStyle = options.pointStyle;
    // Half the symbol's width in whole pixels: 2 gives 1, 5 gives 2, 20 gives 10. The lower bound
    // keeps a width of 0 or 1 from becoming a size of 0.
    style.pointSize = std::max(1, options.pointSize / 2);
    // The value marks follow their own check box, points shown or not.
    style.valuesVisible = options.values;
    return style;
}

void applyGraphOptions(charts::SignalChart &chart, const GraphOptions &options)
{
    chart.setAxisVisible(Qt::Horizontal, options.xAxis);
    chart.setAxisVisible(Qt::Vertical, options.yAxis);
    chart.setGridVisible(options.grid);
    // GraphOptions carries no colour, so the one in the series' present style is read back before
    // that style is replaced whole.
    for (int s = 0; s < chart.seriesCount(); ++s)
        chart.setSeriesStyle(s, seriesStyle(options, chart.series(s).style().colour));
}

namespace {

// A spin box whose value is chosen with its arrows only.
QSpinBox *arrowSpin(int minimum, int maximum, int value, const char *name, QWidget *parent)
{
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(QLatin1String(name));
    // The range goes first because QSpinBox clamps: a value outside it ends at the nearer bound.
    spin->setRange(minimum, maximum);
    spin->setValue(value);
    // Only the inner line edit is made read-only. QSpinBox's own setReadOnly would stop the arrows
    // as well.
    if (auto *text = spin->findChild<QLineEdit *>())
        text->setReadOnly(true);
    return spin;
}

} // namespace

GraphOptionsGroup::GraphOptionsGroup(const QString &title, const Captions &captions, const GraphOptions &initial,
                                     QWidget *parent)
    : QGroupBox(title, parent)
    , m_options(initial)
{
    setObjectName(QStringLiteral("GraphOptions"));
    auto *layout = new QVBoxLayout(this);
    for (const auto &[check, caption] : captions.checks) {
        // Both tables are indexed by the value of Check, so they must keep the order of that enum:
        // Grid is 2 and gives "GridCheck" and GraphOptions::grid.
        static const char *const names[] = {"XAxisCheck", "YAxisCheck", "GridCheck", "StairsCheck"};
        bool GraphOptions::*const fields[] = {&GraphOptions::xAxis, &GraphOptions::yAxis, &GraphOptions::grid,
                                              &GraphOptions::stairs};
        bool GraphOptions::*const field = fields[int(check)];
        auto *box = new QCheckBox(caption, this);
        box->setObjectName(QLatin1String(names[int(check)]));
        box->setChecked(m_options.*field);
        layout->addWidget(box);
        // The member pointer is captured by value, so each box goes on writing its own field after
        // the loop has moved on.
        connect(box, &QCheckBox::toggled, this, [this, field](bool on) {
            m_options.*field = on;
            Q_EMIT optionsChanged(m_options);
        });
    }

    QSpinBox *width = arrowSpin(1, 20, m_options.lineWidth, "LineWidthSpin", this);
    auto *widthForm = new QFormLayout;
    widthForm->addRow(QStringLiteral("Epaisseur du tracé :"), width);
    layout->addLayout(widthForm);

    auto *points = new QCheckBox(captions.points, this);
    points->setObjectName(QStringLiteral("PointsCheck"));
    points->setChecked(m_options.points);
    auto *pointGroup = new QWidget(this);
    pointGroup->setObjectName(QStringLiteral("PointGroup"));
    auto *shape = new QComboBox(pointGroup);
    shape->setObjectName(QStringLiteral("PointStyleCombo"));
    // The index stands for the enumerator's value, here and in the handler that casts it back, so
    // the items must stay in the order of charts::PointStyle.
    shape->addItems({QStringLiteral("Rectangle"), QStringLiteral("Cercle"), QStringLiteral("Triangle"),
                     QStringLiteral("Triangle bas"), QStringLiteral("Croix"), QStringLiteral("Croix diagonale"),
                     QStringLiteral("Etoile")});
    shape->setCurrentIndex(int(m_options.pointStyle));
    QSpinBox *size = arrowSpin(2, 20, m_options.pointSize, "PointSizeSpin", pointGroup);
    auto *values = new QCheckBox(QStringLiteral("Afficher les valeurs"), pointGroup);
    values->setObjectName(QStringLiteral("ValuesCheck"));
    values->setChecked(m_options.values);
    auto *pointForm = new QFormLayout(pointGroup);
    pointForm->setContentsMargins(16, 0, 0, 0);
    pointForm->addRow(QStringLiteral("Type :"), shape);
    pointForm->addRow(QStringLiteral("Taille :"), size);
    pointForm->addRow(values);
    // Set by hand, since the handler that does this on a toggle is connected further down.
    pointGroup->setEnabled(m_options.points);
    layout->addWidget(points);
    layout->addWidget(pointGroup);

    // Called after the field is written, so that listeners receive the new value.
    const auto changed = [this] { Q_EMIT optionsChanged(m_options); };
    connect(width, &QSpinBox::valueChanged, this, [this, changed](int value) {
        m_options.lineWidth = value;
        changed();
    });
    connect(points, &QCheckBox::toggled, this, [this, changed, pointGroup](bool on) {
        m_options.points = on;
        // Disabling the parent disables type, size and values together; their settings stay in
        // m_options.
        pointGroup->setEnabled(on);
        changed();
    });
    connect(shape, &QComboBox::currentIndexChanged, this, [this, changed](int index) {
        m_options.pointStyle = charts::PointStyle(index);
        changed();
    });
    connect(size, &QSpinBox::valueChanged, this, [this, changed](int value) {
        m_options.pointSize = value;
        changed();
    });
    connect(values, &QCheckBox::toggled, this, [this, changed](bool on) {
        m_options.values = on;
        changed();
    });
}

} // namespace tavilo::simulation
