/*
 * Shows one curve's spectrum in its own window, as two charts over the same frequency axis. The
 * constructor reorders the stored points by ascending frequency, gives each chart one series and
 * keeps the phase panel hidden until it is asked for. The modulus samples are set once; the phase
 * samples are rebuilt from the kept spectrum whenever another threshold is picked.
 */
#include "inspection/ui/InspectTFDFrameForm.h"

#include "charts/SignalChart.h"
#include "inspection/ui/GraphOptionsInspectForm.h"
#include "pages/FadeIn.h"
#include "platform/Numbers.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>

namespace tavilo::inspection {

namespace {

charts::SeriesStyle spectrumStyle(const QColor &colour)
{
    charts::SeriesStyle style;
    style.colour = colour;
    style.penWidth = 1;
    return style;
}

// A chart with its name and its "Options du graphe" button above it.
QWidget *chartPanel(const QString &name, charts::SignalChart *chart, QWidget *parent)
{
    auto *panel = new QWidget(parent);
    auto *options = new QPushButton(QStringLiteral("Options du graphe"), panel);
    // The chart is the connection's context, so the connection ends with it and the lambda cannot
    // run on a deleted chart. The dialog's parent is looked up at the click, once the panel sits
    // in its window.
    QObject::connect(options, &QPushButton::clicked, chart, [chart] {
        TGraphOptionsInspectForm dialog(chart, chart->window());
        pages::execFadingIn(&dialog);
    });
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("<b>%1</b>").arg(name), panel));
    bar->addStretch();
    bar->addWidget(options);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(chart, 1);
    chart->setParent(panel);
    return panel;
}

// One field of every point by ascending frequency, as the charts draw them:
// the negative half (after the first N div 2 + 1 points) first.
std::vector<float> ascending(const Spectrum &spectrum, float SpectrumPoint::*field)
{
    // With 8 points and a pointCount of 8, half is 5: indices 5, 6 and 7 come out first, then 0 to
    // 4. The min keeps the second loop inside the vector when fewer points are held.
    const std::size_t half = std::min(spectrum.points.size(), std::size_t(spectrum.pointCount / 2 + 1));
    std::vector<float> values;
    values.reserve(spectrum.points.size());
    for (std::size_t i = half; i < spectrum.points.size(); ++i)
        values.push_back(spectrum.points[i].*field);
    for (std::size_t i = 0; i < half; ++i)
        values.push_back(spectrum.points[i].*field);
    return values;
}

// Frequency of the first sample ascending() puts out: points[5] for a pointCount of 8. Without a
// negative half the samples begin at the first stored point, and the axis starts at 0.
double lowestFrequency(const Spectrum &spectrum)
{
    const std::size_t half = std::size_t(spectrum.pointCount / 2 + 1);
    return half < spectrum.points.size() ? spectrum.points[half].frequency : 0.0;
}

// A step of 0 would put all samples at one frequency, so 1 replaces a resolution that is not
// positive.
double frequencyStep(const Spectrum &spectrum)
{
    return spectrum.resolution() > 0 ? spectrum.resolution() : 1.0;
}

} // namespace

TInspectTFDFrameForm::TInspectTFDFrameForm(const QString &title, Spectrum spectrum, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
    , m_spectrum(std::move(spectrum))
    , m_modulusChart(new charts::SignalChart(this))
    , m_phaseChart(new charts::SignalChart(this))
    , m_threshold(new QComboBox(this))
{
    setObjectName(QStringLiteral("InspectTFDFrameForm"));
    // Closing destroys the object, so it must be created with new and not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    // The parameter has been moved from by now; only the member still holds the spectrum.
    setWindowTitle(QStringLiteral("TFD de ") + spectrumCaption(title, m_spectrum));
    m_modulusChart->setObjectName(QStringLiteral("ModuleChart"));
    m_phaseChart->setObjectName(QStringLiteral("PhaseChart"));
    m_threshold->setObjectName(QStringLiteral("SeuilCB"));
    m_threshold->addItems(ModulusThresholds);
    m_threshold->setCurrentIndex(DefaultModulusThreshold);

    m_modulus = ascending(m_spectrum, &SpectrumPoint::modulus);
    m_modulusChart->addSeries(QStringLiteral("module"), m_modulus, lowestFrequency(m_spectrum),
                              frequencyStep(m_spectrum), spectrumStyle(Qt::red));
    // m_phase is still empty: this creates series 0 with its style, which applyThreshold() then
    // fills by index. The order of the two calls matters.
    m_phaseChart->addSeries(QStringLiteral("phase"), m_phase, lowestFrequency(m_spectrum),
                            frequencyStep(m_spectrum), spectrumStyle(QColor(31, 119, 180)));
    applyThreshold();

    auto *show = new QPushButton(QStringLiteral("Montrer"), this);
    auto *hide = new QPushButton(QStringLiteral("Cacher"), this);
    show->setObjectName(QStringLiteral("MontrerButton"));
    hide->setObjectName(QStringLiteral("CacherButton"));
    connect(show, &QPushButton::clicked, this, [this] { setPhaseVisible(true); });
    connect(hide, &QPushButton::clicked, this, [this] { setPhaseVisible(false); });
    // Connected after the default index is set, so that choice does not run applyThreshold()
    // before the phase series exists.
    connect(m_threshold, &QComboBox::currentIndexChanged, this, &TInspectTFDFrameForm::applyThreshold);

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("Seuil de module : "), this));
    bar->addWidget(m_threshold);
    bar->addSpacing(16);
    bar->addWidget(new QLabel(QStringLiteral("Phase :"), this));
    bar->addWidget(show);
    bar->addWidget(hide);
    bar->addStretch();

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(chartPanel(QStringLiteral("Module"), m_modulusChart, splitter));
    m_phasePanel = chartPanel(QStringLiteral("Phase"), m_phaseChart, splitter);
    splitter->addWidget(m_phasePanel);
    m_phasePanel->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(splitter, 1);

    // The size comes before the centring, which reads rect(): at 760 by 520 its centre is (379,
    // 259), subtracted from the screen's centre.
    resize(760, 520);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TInspectTFDFrameForm::applyThreshold()
{
    const double threshold = platform::toReal(m_threshold->currentText());
    // Starts from m_spectrum each time, so a lower threshold brings back phases that a higher one
    // had set to 0.
    m_phase = ascending(withThreshold(m_spectrum, threshold), &SpectrumPoint::phase);
    m_phaseChart->setSeriesSamples(0, m_phase, lowestFrequency(m_spectrum), frequencyStep(m_spectrum));
}

void TInspectTFDFrameForm::setPhaseVisible(bool visible)
{
    m_phasePanel->setVisible(visible);
}

} // namespace tavilo::inspection
