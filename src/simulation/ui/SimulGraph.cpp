/*
 * Lays out a name panel and a chart side by side in a splitter and drives the cursor drawn over
 * the chart. Mouse moves arrive through the chart's signal, entering and leaving through an event
 * filter, and both go to virtual handlers that subclasses implement. showCursor asks the subclass
 * for a nearby point through pointNear and keeps it in m_square until another is found or
 * hideCursor forgets it. The panel's width waits in m_wantedPanelWidth until resizeEvent finds
 * room to apply it; from then on the splitter holds it.
 */
#include "simulation/ui/SimulGraph.h"

#include "charts/SignalChart.h"
#include "pages/UserPrompts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavilo::simulation {

namespace {

constexpr int NamePanelWidth = 97;
// The key of the cursor's marker on the chart: showCursor and hideCursor must use the same one, or
// the line would stay after the mouse has gone.
constexpr int CursorMarker = 1;
// The square around the cursor's point: 5 pixels from its centre to each side.
constexpr int SquareSize = 8;

QToolButton *panelButton(QStyle::StandardPixmap icon, const QString &hint, const char *name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setIconSize(QSize(14, 14));
    return button;
}

// A plain child widget does not fill itself with its palette's Window colour unless
// autoFillBackground is on, so both settings are needed.
void paint(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void setTextColour(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace

SimulGraph::SimulGraph(const QString &caption, const QColor &colour, bool withSave, QWidget *parent,
                       Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_caption(caption)
    , m_colour(colour)
    , m_namePanel(new QWidget(this))
    , m_captionLabel(new QLabel(caption, m_namePanel))
    , m_valueLabel(new QLabel(QStringLiteral("A = 0.0"), m_namePanel))
    , m_timeLabel(new QLabel(QStringLiteral("t = 0.0"), m_namePanel))
    , m_buttons(new QWidget(m_namePanel))
    , m_splitter(new QSplitter(Qt::Horizontal, this))
    , m_chart(new charts::SignalChart(this))
    , m_wantedPanelWidth(NamePanelWidth)
{
    m_namePanel->setObjectName(QStringLiteral("NamePanel"));
    paint(m_namePanel, Qt::black);
    m_captionLabel->setObjectName(QStringLiteral("CaptionLabel"));
    QFont bold = m_captionLabel->font();
    bold.setBold(true);
    m_captionLabel->setFont(bold);
    m_captionLabel->setWordWrap(true);
    m_valueLabel->setObjectName(QStringLiteral("ValueLabel"));
    m_timeLabel->setObjectName(QStringLiteral("TimeLabel"));
    for (QLabel *label : {m_valueLabel, m_timeLabel}) {
        setTextColour(label, QColor(230, 230, 230));
        label->hide();
    }

    m_buttons->setObjectName(QStringLiteral("ButtonPanel"));
    auto *buttons = new QHBoxLayout(m_buttons);
    buttons->setContentsMargins(1, 1, 1, 1);
    buttons->setSpacing(1);
    QToolButton *colourButton =
        panelButton(QStyle::SP_DesktopIcon, QStringLiteral("Couleur ..."), "ColourButton", m_buttons);
    buttons->addWidget(colourButton);
    connect(colourButton, &QToolButton::clicked, this, &SimulGraph::chooseColour);
    if (withSave) {
        QToolButton *saveButton =
            panelButton(QStyle::SP_DialogSaveButton, QStringLiteral("Enregistrer sous..."), "SaveButton", m_buttons);
        buttons->addWidget(saveButton);
        // save is virtual, so the click reaches the subclass's override although the connection
        // names the base method.
        connect(saveButton, &QToolButton::clicked, this, &SimulGraph::save);
    }
    buttons->addStretch();

    auto *panel = new QVBoxLayout(m_namePanel);
    panel->setContentsMargins(4, 2, 2, 2);
    panel->setSpacing(1);
    panel->addWidget(m_captionLabel);
    panel->addWidget(m_buttons);
    // The stretch takes the spare height, which holds the value and time labels at the bottom of
    // the panel.
    panel->addStretch();
    panel->addWidget(m_valueLabel);
    panel->addWidget(m_timeLabel);
    m_namePanel->setMinimumWidth(20);

    m_chart->setObjectName(QStringLiteral("Chart"));
    m_chart->setBackground(Qt::black);
    m_chart->setLegendVisible(false);
    m_chart->setCursor(Qt::CrossCursor);
    m_chart->setMinimumHeight(40);
    m_chart->installEventFilter(this);

    m_splitter->setObjectName(QStringLiteral("Splitter"));
    m_splitter->addWidget(m_namePanel);
    m_splitter->addWidget(m_chart);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setChildrenCollapsible(false);
    connect(m_splitter, &QSplitter::splitterMoved, this, [this] { Q_EMIT namePanelResized(namePanelWidth()); });
    connect(m_chart, &charts::SignalChart::mouseMovedOver, this,
            [this](QPointF value) { mouseOverPlot(value.x()); });

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);
    // Comes last because it paints the caption and the button panel, which must exist by then.
    setColour(colour);
}

void SimulGraph::setColour(const QColor &colour)
{
    m_colour = colour;
    setTextColour(m_captionLabel, colour);
    paint(m_buttons, colour);
    // Recolours the series the chart holds now, changing a copy of each style so that its other
    // settings survive. With no series yet, only the caption and the button panel change.
    for (int s = 0; s < m_chart->seriesCount(); ++s) {
        charts::SeriesStyle style = m_chart->series(s).style();
        style.colour = colour;
        m_chart->setSeriesStyle(s, style);
    }
}

void SimulGraph::applyOptions(const GraphOptions &options)
{
    applyGraphOptions(*m_chart, options);
}

void SimulGraph::chooseColour()
{
    const QColor chosen = pages::prompts().colour(this, QStringLiteral("Couleur ..."), m_colour);
    // An invalid colour means that none was chosen, and the present one stays.
    if (chosen.isValid())
        setColour(chosen);
}

int SimulGraph::namePanelWidth() const
{
    return m_splitterSized ? m_splitter->sizes().value(0) : m_wantedPanelWidth;
}

void SimulGraph::setNamePanelWidth(int width)
{
    m_wantedPanelWidth = width;
    if (!m_splitterSized)
        return;
    // The two widths keep their sum: with 600 pixels in all, a width of 97 leaves the chart 503. A
    // width of 600 or more still requests 1 pixel for the chart, never zero or a negative size.
    const int total = m_splitter->sizes().value(0) + m_splitter->sizes().value(1);
    m_splitter->setSizes({width, std::max(1, total - width)});
}

void SimulGraph::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Once the splitter has room the panel takes its width; afterwards the
    // chart alone follows the graph's width.
    if (!m_splitterSized && m_splitter->width() > m_wantedPanelWidth + m_chart->minimumWidth()) {
        // Set before the call, since setNamePanelWidth merely stores the width while the flag is
        // false. It is never reset, so later resizes do not undo a width the user has dragged.
        m_splitterSized = true;
        setNamePanelWidth(m_wantedPanelWidth);
    }
}

bool SimulGraph::showCursor(double x, const QColor &colour, double time)
{
    const std::optional<QPointF> point = pointNear(x);
    if (point) {
        m_square = point;
        m_valueLabel->setText(QStringLiteral("A = ") + m_chart->formatValue(point->y()));
        setTimeLabel(time);
    }
    // The marker is placed even when no point was found: the line follows x while the square and
    // both labels keep the last point. If x = 2.0 finds a point and x = 2.4 finds none, the line
    // moves to 2.4 and the square stays where it was.
    charts::ChartMarker marker;
    marker.x = x;
    marker.colour = colour;
    marker.width = 1;
    marker.point = m_square;
    marker.squareSize = SquareSize;
    m_chart->setMarker(CursorMarker, marker);
    return point.has_value();
}

void SimulGraph::hideCursor()
{
    // Without this, the next cursor would start with a square on the old point whenever its own x
    // has no point near it.
    m_square.reset();
    m_chart->removeMarker(CursorMarker);
}

void SimulGraph::setLabelsVisible(bool visible)
{
    m_valueLabel->setVisible(visible);
    m_timeLabel->setVisible(visible);
}

void SimulGraph::setTimeLabel(double time)
{
    m_timeLabel->setText(QStringLiteral("t = ") + m_chart->formatValue(time));
}

bool SimulGraph::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_chart) {
        if (event->type() == QEvent::Enter)
            mouseEntered();
        else if (event->type() == QEvent::Leave)
            mouseLeft();
    }
    // The mouse events are observed, not consumed: the base filter's result lets the chart handle
    // them as well.
    return QWidget::eventFilter(watched, event);
}

} // namespace tavilo::simulation
