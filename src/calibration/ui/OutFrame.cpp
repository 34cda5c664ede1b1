/*
 * Lets the user drive one output and charts the value last asked for. The track bar or the ON and
 * OFF buttons store the value, mark it as chosen and emit outputRequested(); the label text and
 * the chart follow at the next addPoint(). A state word can set the starting value of a digital
 * output as long as the user has not chosen one.
 */
#include "calibration/ui/OutFrame.h"

#include <QHBoxLayout>
#include <QSlider>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace tavilo::calibration {

TOutFrame::TOutFrame(int output, const MonitoredOutput &channel, QWidget *parent)
    : LineFrame(QStringLiteral("GrapheOut") + channel.name, lineLabel(channel.name, channel.number), parent)
    , m_output(output)
    , m_channel(channel)
{
    if (channel.kind == SignalKind::Analog) {
        const AnalogRange &range = channel.range;
        m_trackBar = new QSlider(Qt::Horizontal, this);
        m_trackBar->setObjectName(QStringLiteral("TrackBar"));
        m_trackBar->setRange(0, TrackBarSteps);
        m_trackBar->setMinimumWidth(140);
        m_trackBar->setToolTip(QStringLiteral("%1 V à %2 V").arg(range.lower).arg(range.upper));
        // It starts at 0 V when the range holds it, without writing anything.
        m_value = std::clamp(0.0, range.lower, range.upper);
        // With a range of -10 to 10 V and a span of 20, 0 V gives 10 / 20 × 1000 = position 500.
        // The position is set before the connect below, so placing the slider requests no output.
        m_trackBar->setValue(int(std::lround((m_value - range.lower) / range.span() * TrackBarSteps)));
        controls()->addWidget(m_trackBar);
        connect(m_trackBar, &QSlider::valueChanged, this, &TOutFrame::trackBarMoved);
        setChartScale(analogScale(range.lower, range.upper));
        // Passing no value gives the label its first text while the chart stays empty until
        // addPoint().
        setReading(0, formatAnalog(m_value), std::nullopt);
    } else {
        for (const int value : {1, 0}) {
            auto *button = new QToolButton(this);
            button->setText(value ? QStringLiteral("ON") : QStringLiteral("OFF"));
            button->setObjectName(button->text() + QStringLiteral("Button"));
            button->setToolTip(QStringLiteral("Mettre la sortie à %1").arg(value));
            controls()->addWidget(button);
            // The lambda copies `value`, so each button keeps its own 1 or 0 after the loop ends.
            connect(button, &QToolButton::clicked, this, [this, value] { setDigital(value); });
        }
        setChartScale(digitalScale());
        setReading(0, formatDigital(0), std::nullopt);
    }
}

void TOutFrame::trackBarMoved(int position)
{
    const AnalogRange &range = m_channel.range;
    // Inverse of the constructor's formula: position 750 on a -10 to 10 V range gives -10 + 20 ×
    // 750 / 1000 = 5 V.
    m_value = range.lower + range.span() * position / TrackBarSteps;
    m_chosen = true;
    Q_EMIT outputRequested(m_output, outputRaw(m_value, range));
}

void TOutFrame::setDigital(int value)
{
    m_value = value;
    m_chosen = true;
    Q_EMIT outputRequested(m_output, value);
}

void TOutFrame::setStateWord(quint32 state)
{
    // The number must lie in 1 to 32 because shifting a 32-bit word by a negative count, or by 32
    // or more, is undefined.
    if (m_channel.kind != SignalKind::Digital || m_chosen || m_channel.number < 1 || m_channel.number > 32)
        return;
    // Channels count from 1 and bits from 0: channel 3 reads bit 2, so a state of 4 gives 1.
    m_value = (state >> (m_channel.number - 1)) & 1u;
}

void TOutFrame::addPoint(double time)
{
    const bool analog = m_channel.kind == SignalKind::Analog;
    setReading(time, analog ? formatAnalog(m_value) : formatDigital(int(m_value)), m_value);
}

} // namespace tavilo::calibration
