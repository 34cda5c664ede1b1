/*
 * Draws one chart with a tool bar and a marker strip, and keeps three lists in step: the owned
 * curves, the chart's series and the entries of the curve combo box share one index. Curves enter
 * and leave through addCurve and removeCurve, which update the three together and then reset the
 * markers. Presses and drags reported by the chart go to placeMarker, which reads the current
 * curve and refreshes the caption and labels. The chart views the samples held by the curves, so a
 * series has to go before its curve. The current curve serves the markers, while the combo box
 * choice serves the spectrum.
 */
#include "inspection/ui/GrapheInspectFrame.h"

#include "charts/SignalChart.h"
#include "inspection/Curve.h"
#include "inspection/Spectrum.h"
#include "inspection/ui/DataFileList.h"
#include "inspection/ui/GraphOptionsInspectForm.h"
#include "inspection/ui/InspectTFDFrameForm.h"
#include "pages/CommandGuard.h"
#include "pages/FadeIn.h"
#include "pages/UserPrompts.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace tavilo::inspection {

namespace {

// Indexes into m_markers and m_markerLabels; the chart is given the same markers one higher, as 1
// and 2.
constexpr int M1 = 0;
constexpr int M2 = 1;

enum class Glyph { Zoom, Cursor, Previous, Next, Options, None };

// Small drawn glyphs keep the bar narrow enough for several stacked charts;
// the button's text is its tooltip.
QIcon glyphIcon(Glyph glyph)
{
    QPixmap pixmap(20, 20);
    // A new pixmap has undefined content, so it is cleared before drawing.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 40, 40), 1.6));
    switch (glyph) {
    case Glyph::Zoom:
        painter.drawEllipse(QPointF(8, 8), 5.5, 5.5);
        painter.drawLine(QPointF(12, 12), QPointF(18, 18));
        painter.drawLine(QPointF(5.5, 8), QPointF(10.5, 8));
        painter.drawLine(QPointF(8, 5.5), QPointF(8, 10.5));
        break;
    case Glyph::Cursor:
        painter.setPen(QPen(Qt::red, 2));
        painter.drawLine(QPointF(6, 2), QPointF(6, 18));
        painter.setPen(QPen(Qt::blue, 2));
        painter.drawLine(QPointF(14, 2), QPointF(14, 18));
        break;
    case Glyph::Previous:
    case Glyph::Next: {
        // One triangle serves both directions by exchanging the sides of tip and base: Previous
        // gives (4,10), (15,4), (15,16) and Next gives (16,10), (5,4), (5,16).
        const double tip = glyph == Glyph::Previous ? 4 : 16;
        const double back = glyph == Glyph::Previous ? 15 : 5;
        painter.setBrush(QColor(40, 40, 40));
        painter.drawPolygon(QPolygonF{{tip, 10}, {back, 4}, {back, 16}});
        break;
    }
    case Glyph::Options:
        for (const int y : {5, 10, 15})
            painter.drawLine(QPointF(3, y), QPointF(17, y));
        // The white fill covers the line behind the knobs, which would otherwise run through the
        // circles.
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPointF(7, 5), 2, 2);
        painter.drawEllipse(QPointF(13, 10), 2, 2);
        painter.drawEllipse(QPointF(9, 15), 2, 2);
        break;
    case Glyph::None:
        break;
    }
    return QIcon(pixmap);
}

QToolButton *toolButton(const QString &text, const char *name, Glyph glyph, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(text);
    button->setObjectName(QLatin1String(name));
    if (glyph == Glyph::None) {
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    } else {
        button->setIcon(glyphIcon(glyph));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    button->setAutoRaise(true);
    return button;
}

} // namespace

// Members are initialised in the order of their declaration in the class, so the marker panel
// exists before the caption and strip that take it as parent, and the strip before its labels.
TGrapheInspectFrame::TGrapheInspectFrame(QWidget *parent)
    : QFrame(parent)
    , m_chart(new charts::SignalChart(this))
    , m_curveList(new QComboBox(this))
    , m_zoomMode(toolButton(QStringLiteral("Mode Zoom"), "ZoomModeSB", Glyph::Zoom, this))
    , m_cursorModeButton(toolButton(QStringLiteral("Mode curseur"), "CursorModeSB", Glyph::Cursor, this))
    , m_markerPanel(new QWidget(this))
    , m_caption(new QLabel(m_markerPanel))
    , m_markerStrip(new QWidget(m_markerPanel))
    , m_markerLabels{new QLabel(m_markerStrip), new QLabel(m_markerStrip)}
{
    setFrameShape(QFrame::StyledPanel);
    setAcceptDrops(true);
    m_chart->setObjectName(QStringLiteral("Chart"));
    m_curveList->setObjectName(QStringLiteral("channelsCB"));
    m_curveList->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_caption->setObjectName(QStringLiteral("MarkerCaption"));
    // Set before the loop below, which copies these colours into the labels' style sheets.
    m_markers[M1].colour = Qt::red;
    m_markers[M2].colour = Qt::blue;
    const char *labelNames[] = {"M1Label", "M2Label"};
    for (int m : {M1, M2}) {
        m_markerLabels[std::size_t(m)]->setObjectName(QLatin1String(labelNames[m]));
        m_markerLabels[std::size_t(m)]->setStyleSheet(
            QStringLiteral("color: %1;").arg(m_markers[std::size_t(m)].colour.name()));
    }
    m_markerPanel->setObjectName(QStringLiteral("MarkerPanel"));

    m_zoomMode->setCheckable(true);
    m_cursorModeButton->setCheckable(true);
    m_zoomMode->setChecked(true);
    // A button group is exclusive by default, so checking one mode unchecks the other.
    auto *modes = new QButtonGroup(this);
    modes->addButton(m_zoomMode);
    modes->addButton(m_cursorModeButton);
    QToolButton *previous = toolButton(QStringLiteral("Signal précédent"), "PreviousSB", Glyph::Previous, this);
    QToolButton *next = toolButton(QStringLiteral("Signal suivant"), "NextSB", Glyph::Next, this);
    QToolButton *options = toolButton(QStringLiteral("Options du graphe"), "OptionsSB", Glyph::Options, this);
    QToolButton *spectrum = toolButton(QStringLiteral("TFD"), "computeTFDSB", Glyph::None, this);
    spectrum->setToolTip(QStringLiteral("Transformée de Fourier discrète de la courbe choisie"));

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 0, 0);
    for (QToolButton *button : {m_zoomMode, m_cursorModeButton, previous, next, options})
        bar->addWidget(button);
    bar->addSpacing(12);
    bar->addWidget(new QLabel(QStringLiteral("Calcul spectre de :"), this));
    bar->addWidget(m_curveList);
    bar->addWidget(spectrum);
    bar->addStretch();

    // The caption, then a strip as wide as the chart where each marker's
    // label stands at the marker's place.
    m_markerStrip->setObjectName(QStringLiteral("MarkerStrip"));
    m_markerStrip->setFixedHeight(fontMetrics().height() + 2);
    auto *markerLayout = new QVBoxLayout(m_markerPanel);
    markerLayout->setContentsMargins(0, 0, 0, 0);
    markerLayout->setSpacing(0);
    markerLayout->addWidget(m_caption);
    markerLayout->addWidget(m_markerStrip);
    // Hidden until setCursorMode(true) shows it. The strip has no layout, because
    // updateMarkerPanel moves its labels by hand.
    m_markerPanel->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addLayout(bar);
    layout->addWidget(m_markerPanel);
    layout->addWidget(m_chart, 1);

    // clicked comes from a click and not from setChecked, so setCursorMode can set both buttons
    // without being called again.
    connect(m_zoomMode, &QToolButton::clicked, this, [this] { setCursorMode(false); });
    connect(m_cursorModeButton, &QToolButton::clicked, this, [this] { setCursorMode(true); });
    connect(previous, &QToolButton::clicked, this, &TGrapheInspectFrame::previousSignal);
    connect(next, &QToolButton::clicked, this, &TGrapheInspectFrame::nextSignal);
    connect(options, &QToolButton::clicked, this, &TGrapheInspectFrame::showGraphOptions);
    connect(spectrum, &QToolButton::clicked, this, &TGrapheInspectFrame::computeSpectrum);
    // A marker is remembered by its pixel, which no longer stands for the same x after a scroll or
    // a resize. The readings are kept, so the caption still shows the last measures.
    connect(m_chart, &charts::SignalChart::viewChanged, this, [this](charts::SignalChart::ViewChange change) {
        if (change == charts::SignalChart::ViewChange::Scroll || change == charts::SignalChart::ViewChange::Resize)
            forgetMarkers();
    });
    connect(m_chart, &charts::SignalChart::plotPressed, this, [this](Qt::MouseButton button, QPointF value) {
        if (button == Qt::LeftButton)
            placeMarker(M1, value.x());
        else if (button == Qt::RightButton)
            placeMarker(M2, value.x());
    });
    // A drag reports the set of buttons held, hence the flag tests. With both held, the left one
    // wins and M1 alone moves.
    connect(m_chart, &charts::SignalChart::plotDragged, this, [this](Qt::MouseButtons buttons, QPointF value) {
        if (buttons & Qt::LeftButton)
            placeMarker(M1, value.x());
        else if (buttons & Qt::RightButton)
            placeMarker(M2, value.x());
    });
}

// Members are destroyed before the base class deletes the child widgets. Without the explicit
// delete, m_curves would free the samples while the chart still refers to them.
TGrapheInspectFrame::~TGrapheInspectFrame()
{
    // The chart views the curves' samples: it goes first.
    delete m_chart;
}

// Compares addresses; a null pointer or a curve of another chart gives −1.
int TGrapheInspectFrame::indexOf(const TCurve *curve) const
{
    for (std::size_t i = 0; i < m_curves.size(); ++i) {
        if (m_curves[i].get() == curve)
            return int(i);
    }
    return -1;
}

const TCurve *TGrapheInspectFrame::currentCurve() const
{
    return m_current >= 0 ? m_curves[std::size_t(m_current)].get() : nullptr;
}

// The curve must not be null and its rate must not be zero, as the sample step is 1 / rate: a rate
// of 1000 puts the points 0.001 apart, starting at 0. The returned pointer stays valid until the
// curve is removed, since a growing vector moves the owning pointers and not the curves.
TCurve *TGrapheInspectFrame::addCurve(std::unique_ptr<TCurve> curve)
{
    charts::SeriesStyle style;
    if (m_chart->seriesCount() > 0) {
        style = m_chart->series(0).style();
    } else {
        style.stairs = true;
        style.penWidth = 2;
    }
    // The count is taken before the series is added, so it equals the new series' index: the third
    // curve gets default colour 2.
    style.colour = charts::SignalChart::defaultColour(m_chart->seriesCount());
    TCurve *added = curve.get();
    m_curves.push_back(std::move(curve));
    m_chart->addSeries(added->title(), added->values(), 0.0, 1.0 / added->rate(), style);
    m_curveList->addItem(added->title());
    m_curveList->setCurrentIndex(m_curveList->count() - 1);
    setCurrent(int(m_curves.size()) - 1);
    // Comes after setCurrent, which reads the new curve at markers still drawn; those readings are
    // dropped here too.
    resetMarkers();
    return added;
}

void TGrapheInspectFrame::removeCurve(const TCurve *curve)
{
    const int index = indexOf(curve);
    if (index < 0)
        return;
    // The series goes first, while the samples it views still exist; the erase below destroys the
    // curve.
    m_chart->removeSeries(index);
    m_curveList->removeItem(index);
    m_curves.erase(m_curves.begin() + index);
    // Removing the current curve makes the last one current, or gives −1 when none is left.
    // Otherwise the same curve stays current: with curve 1 of three current, removing curve 0
    // gives 1 − 1 = 0.
    if (m_current >= int(m_curves.size()) || m_current == index)
        m_current = int(m_curves.size()) - 1;
    else if (m_current > index)
        --m_current;
    resetMarkers();
}

void TGrapheInspectFrame::curveReloaded(const TCurve *curve)
{
    const int index = indexOf(curve);
    if (index < 0)
        return;
    m_chart->setSeriesSamples(index, curve->values(), 0.0, 1.0 / curve->rate());
    forgetMarkers();
}

// An invalid colour means that the curve is not in this chart; setCurveColour ignores such a
// colour.
QColor TGrapheInspectFrame::curveColour(const TCurve *curve) const
{
    const int index = indexOf(curve);
    return index < 0 ? QColor() : m_chart->series(index).style().colour;
}

void TGrapheInspectFrame::setCurveColour(const TCurve *curve, const QColor &colour)
{
    const int index = indexOf(curve);
    if (index < 0 || !colour.isValid())
        return;
    charts::SeriesStyle style = m_chart->series(index).style();
    style.colour = colour;
    m_chart->setSeriesStyle(index, style);
}

void TGrapheInspectFrame::setCurrent(int index)
{
    // Set before the loop, because placeMarker reads the curve through currentCurve().
    m_current = index;
    // The markers keep their places and read the new curve there.
    for (int m : {M1, M2}) {
        if (m_markers[std::size_t(m)].pixel >= 0)
            placeMarker(m, m_chart->mapping().pixelToX(m_markers[std::size_t(m)].pixel));
    }
    // Puts the new title in the caption even when no marker is drawn and placeMarker has not run.
    updateMarkerPanel();
}

// The count is added before the modulo because −1 % count is negative in C++: from curve 0 of
// three, (0 − 1 + 3) % 3 = 2 wraps to the last.
void TGrapheInspectFrame::previousSignal()
{
    const int count = curveCount();
    if (count > 0)
        setCurrent((m_current - 1 + count) % count);
}

void TGrapheInspectFrame::nextSignal()
{
    const int count = curveCount();
    if (count > 0)
        setCurrent((m_current + 1) % count);
}

// Both buttons are set so that a call from code leaves them right as well. Leaving cursor mode
// takes the markers off the chart but keeps their readings, which the panel shows again on return.
void TGrapheInspectFrame::setCursorMode(bool cursor)
{
    m_cursorMode = cursor;
    m_zoomMode->setChecked(!cursor);
    m_cursorModeButton->setChecked(cursor);
    m_chart->setMode(cursor ? charts::SignalChart::Mode::Cursor : charts::SignalChart::Mode::Zoom);
    if (!cursor)
        forgetMarkers();
    m_markerPanel->setVisible(cursor);
    updateMarkerPanel();
}

void TGrapheInspectFrame::placeMarker(int which, double x)
{
    Marker &marker = m_markers[std::size_t(which)];
    const charts::PlotMapping mapping = m_chart->mapping();
    // The rounded pixel is what setCurrent later turns back into an x. Without a current curve the
    // marker is still set, with its reading unchanged.
    marker.pixel = int(std::lround(mapping.xToPixel(x)));
    const TCurve *curve = currentCurve();
    if (curve)
        readMarker(marker.reading, *curve, x);
    charts::ChartMarker shown;
    shown.x = x;
    shown.colour = marker.colour;
    // Where no point lies within a sample period the square and the label
    // stay those of the last point found.
    if (marker.reading.hasPoint)
        shown.point = QPointF(marker.reading.time, marker.reading.value);
    m_chart->setMarker(which + 1, shown);
    updateMarkerPanel();
}

void TGrapheInspectFrame::forgetMarkers()
{
    for (Marker &marker : m_markers)
        marker.pixel = -1;
    m_chart->clearMarkers();
}

// For a change in the set of curves: unlike forgetMarkers, it also drops the readings, which could
// describe a curve that is gone.
void TGrapheInspectFrame::resetMarkers()
{
    forgetMarkers();
    for (Marker &marker : m_markers)
        marker.reading = {};
    updateMarkerPanel();
}

void TGrapheInspectFrame::updateMarkerPanel()
{
    const TCurve *curve = currentCurve();
    const QString title = curve ? curve->title() : QString();
    const bool measured = m_markers[M1].reading.hasPoint || m_markers[M2].reading.hasPoint;
    m_caption->setText(measured ? markerCaption(title, m_markers[M1].reading, m_markers[M2].reading) : title);
    for (int m : {M1, M2}) {
        const Marker &marker = m_markers[std::size_t(m)];
        QLabel *label = m_markerLabels[std::size_t(m)];
        label->setText(marker.reading.label);
        // The label takes the size of its new text first, because its width limits the position
        // below.
        label->adjustSize();
        if (marker.pixel >= 0) {
            // At the marker's x, kept inside the chart's width.
            const int x = m_chart->x() - m_markerStrip->x() + marker.pixel;
            // With a strip 600 wide and a label 80 wide, x = 570 becomes 520. The inner max covers
            // a label wider than the strip, as std::clamp needs a lower bound no greater than the
            // upper one.
            label->move(std::clamp(x, 0, std::max(0, m_markerStrip->width() - label->width())), 0);
        }
    }
}

void TGrapheInspectFrame::showGraphOptions()
{
    TGraphOptionsInspectForm dialog(m_chart, window());
    pages::execFadingIn(&dialog);
    forgetMarkers();
}

void TGrapheInspectFrame::computeSpectrum()
{
    const int index = m_curveList->currentIndex();
    if (index < 0 || index >= curveCount())
        return;
    const TCurve &curve = *m_curves[std::size_t(index)];
    if (curve.isEmpty()) {
        pages::inform(this, emptySpectrumMessage(curve.title()));
        return;
    }
    pages::runCommand(this, [&] {
        // Override cursors are stacked, so this call needs its own restore; the catch gives the
        // cursor back before passing the error on.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        Spectrum spectrum;
        try {
            // Qualified because the member function of the same name hides the free one.
            spectrum = inspection::computeSpectrum(curve.values(), curve.rate(), 0.0);
        } catch (...) {
            QApplication::restoreOverrideCursor();
            throw;
        }
        // this-> is needed because the variable window already hides the member function inside
        // its own initialiser.
        auto *window = new TInspectTFDFrameForm(curve.title(), std::move(spectrum), this->window());
        QApplication::restoreOverrideCursor();
        window->show();
    });
}

void TGrapheInspectFrame::dragEnterEvent(QDragEnterEvent *event)
{
    if (droppedDataFileRow(event->mimeData()) >= 0)
        event->acceptProposedAction();
}

// The frame does not load the file itself: it announces the row, and the page loads the file into
// this chart.
void TGrapheInspectFrame::dropEvent(QDropEvent *event)
{
    const int row = droppedDataFileRow(event->mimeData());
    if (row < 0)
        return;
    event->acceptProposedAction();
    Q_EMIT fileDropped(row);
}

} // namespace tavilo::inspection
