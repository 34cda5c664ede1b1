/*
 * Turns raw readings into the text and chart value of one input line. Each reading passes through
 * addReading(), which picks volts, calibrated units or a digital state; a change of mode or of
 * reference points goes through applyScale(), so the chart's scale matches what is plotted.
 */
#include "calibration/ui/InFrame.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QToolButton>

namespace tavilo::calibration {

TInFrame::TInFrame(const MonitoredInput &input, QWidget *parent)
    : LineFrame(QStringLiteral("GrapheIn") + input.name, lineLabel(input.name, input.number), parent)
    , m_input(input)
{
    // A digital line leaves m_mode null, which showsCalibrated() reads as raw.
    if (input.kind == SignalKind::Analog) {
        m_mode = new QComboBox(this);
        m_mode->setObjectName(QStringLiteral("ValeursComboBox"));
        m_mode->addItems({QStringLiteral("val. brutes"), QStringLiteral("val. calibrées")});
        auto *calibrate = new QToolButton(this);
        calibrate->setObjectName(QStringLiteral("CalibrerButton"));
        calibrate->setText(QStringLiteral("Calibrer ..."));
        calibrate->setToolTip(QStringLiteral("Calibrer l'entrée à partir de deux points de référence"));
        controls()->addWidget(m_mode);
        controls()->addWidget(calibrate);
        // Connected after addItems(), which already moves the index from -1 to 0 and would trigger
        // this.
        connect(m_mode, &QComboBox::currentIndexChanged, this, [this] {
            // Volts and units do not share a scale: the chart starts over.
            clearChart();
            applyScale();
        });
        connect(calibrate, &QToolButton::clicked, this, [this] { Q_EMIT calibrationRequested(this); });
    }
    applyScale();
}

bool TInFrame::showsCalibrated() const
{
    return m_mode && m_mode->currentIndex() == 1;
}

void TInFrame::addReading(double time, double value)
{
    if (m_input.kind == SignalKind::Digital) {
        setReading(time, formatDigital(int(value)), value);
        return;
    }
    // Stored before the mode is looked at: calibration captures volts even while units are shown.
    m_volts = value;
    if (!showsCalibrated()) {
        setReading(time, formatAnalog(value), value);
        return;
    }
    const std::optional<double> units = calibratedValue(value, m_input.calibration);
    // Without a calibrated value the chart receives an empty optional, not a zero.
    setReading(time, units ? formatAnalog(*units) : QStringLiteral("non calibrée"), units);
}

void TInFrame::setCalibration(const CalibrationPoints &points)
{
    m_input.calibration = points;
    // Units already plotted came from the old points; plotted volts remain valid and are kept.
    if (showsCalibrated())
        clearChart();
    applyScale();
}

// With 0.5 V for 0 and 4.5 V for 100, calibrated mode passes 0 and 100, raw mode 0.5 and 4.5.
void TInFrame::applyScale()
{
    const CalibrationPoints &p = m_input.calibration;
    if (m_input.kind == SignalKind::Digital)
        setChartScale(digitalScale());
    else if (showsCalibrated())
        setChartScale(analogScale(p.umin, p.umax));
    else
        setChartScale(analogScale(p.amin, p.amax));
}

} // namespace tavilo::calibration
