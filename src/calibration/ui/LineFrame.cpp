/*
 * Lays out one line of a calibration window, with a name, a value, room for extra controls and a
 * button that unfolds a chart, and separates receiving a reading from showing it. setReading()
 * stores the text, feeds the chart and raises a flag; refreshDisplay() later turns that flag into
 * one label update and one chart repaint. When several readings come between two refreshes, the
 * label shows the last one, while the chart has received each one that carried a value.
 */
#include "calibration/ui/LineFrame.h"

#include "calibration/ui/StripChart.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavilo::calibration {

LineFrame::LineFrame(const QString &objectName, const QString &label, QWidget *parent)
    : QFrame(parent)
    , m_label(new QLabel(label, this))
    , m_value(new QLabel(this))
    , m_controls(new QHBoxLayout)
    , m_chartButton(new QToolButton(this))
    , m_chartArea(new QWidget(this))
    , m_chart(new StripChart(m_chartArea))
    , m_autoScale(new QCheckBox(QStringLiteral("Echelle automatique"), m_chartArea))
{
    setObjectName(objectName);
    setFrameShape(QFrame::StyledPanel);

    m_label->setObjectName(QStringLiteral("NomLabel"));
    m_value->setObjectName(QStringLiteral("ValeurLabel"));
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The minimum is measured on a sample text in the label's own font, so the controls after the
    // value do not shift as the number of digits changes.
    m_value->setMinimumWidth(m_value->fontMetrics().horizontalAdvance(QStringLiteral("-0000.0000")) + 8);
    m_value->setFrameShape(QFrame::Panel);
    m_value->setFrameShadow(QFrame::Sunken);

    m_chartButton->setObjectName(QStringLiteral("GrapheButton"));
    m_chartButton->setCheckable(true);
    m_chartButton->setAutoRaise(true);
    m_chartButton->setIcon(style()->standardIcon(QStyle::SP_ToolBarVerticalExtensionButton));
    m_chartButton->setToolTip(QStringLiteral("Afficher ou cacher le graphe des 10 dernières secondes"));

    m_chart->setObjectName(QStringLiteral("Graphe"));
    m_autoScale->setObjectName(QStringLiteral("EchelleAutoCheckBox"));
    auto *chartLayout = new QVBoxLayout(m_chartArea);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    chartLayout->setSpacing(2);
    chartLayout->addWidget(m_chart);
    chartLayout->addWidget(m_autoScale);
    // Starts hidden to match the unchecked button; from then on toggled() drives the visibility
    // and keeps the two in step.
    m_chartArea->hide();

    auto *row = new QHBoxLayout;
    row->addWidget(m_label);
    row->addWidget(m_value);
    // m_controls was created without a parent, so this call gives it an owner. Widgets that a
    // derived class adds later land between the value and the stretch.
    row->addLayout(m_controls);
    row->addStretch(1);
    row->addWidget(m_chartButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    layout->setSpacing(3);
    layout->addLayout(row);
    layout->addWidget(m_chartArea);

    connect(m_chartButton, &QToolButton::toggled, m_chartArea, &QWidget::setVisible);
    connect(m_autoScale, &QCheckBox::toggled, m_chart, &StripChart::setAutoScale);
}

void LineFrame::setLabelWidth(int width)
{
    m_label->setFixedWidth(width);
}

void LineFrame::setReading(double time, const QString &text, std::optional<double> value)
{
    m_text = text;
    // A reading without a value changes the label only and leaves no point on the chart.
    if (value)
        m_chart->addPoint(time, *value);
    m_changed = true;
}

void LineFrame::refreshDisplay()
{
    if (!m_changed)
        return;
    m_changed = false;
    m_value->setText(m_text);
    // Points still accumulate while the chart is folded, and showing it again makes Qt repaint it,
    // so nothing is needed here in that case.
    if (m_chartArea->isVisible())
        m_chart->update();
}

void LineFrame::setChartScale(const ChartScale &scale)
{
    m_chart->setScale(scale);
}

void LineFrame::clearChart()
{
    m_chart->clear();
}

} // namespace tavilo::calibration
