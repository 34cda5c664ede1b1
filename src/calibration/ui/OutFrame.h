#pragma once

#include "calibration/MonitorSetup.h"
#include "calibration/ui/LineFrame.h"

class QSlider;

namespace tavilo::calibration {

// An output line ("GrapheOut" + channel name) in the child window "Sorties":
// a track bar over the channel's range for an analog output, "ON" and "OFF"
// for a digital one. The value shown is the one last asked for.
class TOutFrame : public LineFrame
{
    Q_OBJECT

public:
    static constexpr int TrackBarSteps = 1000;

    // `output`: the line's position among the outputs, as the loop counts them.
    TOutFrame(int output, const MonitoredOutput &channel, QWidget *parent = nullptr);

    const MonitoredOutput &channel() const { return m_channel; }
    double value() const { return m_value; }

    // The digital outputs' state word read on the first refresh; a value the
    // user asked for before it came is kept.
    void setStateWord(quint32 state);
    // Adds the current value to the chart at `time`.
    void addPoint(double time);

Q_SIGNALS:
    // A value to write: the raw value of an analog output, 0 or 1 for a
    // digital one.
    void outputRequested(int output, int value);

private:
    void trackBarMoved(int position);
    void setDigital(int value);

    const int m_output;
    MonitoredOutput m_channel;
    double m_value = 0;
    bool m_chosen = false; // the user set the value
    QSlider *m_trackBar = nullptr;
};

} // namespace tavilo::calibration
