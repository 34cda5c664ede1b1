#pragma once

#include "calibration/MonitorSetup.h"
#include "calibration/ui/LineFrame.h"

class QComboBox;
class QToolButton;

namespace tavilo::calibration {

// An input line ("GrapheIn" + channel name) in the child window "Entrées".
// An analog line shows volts ("val. brutes", the default) or calibrated units
// ("val. calibrées") and offers "Calibrer ..."; a digital line shows 0 or 1.
class TInFrame : public LineFrame
{
    Q_OBJECT

public:
    TInFrame(const MonitoredInput &input, QWidget *parent = nullptr);

    const MonitoredInput &input() const { return m_input; }

    // A reading at `time` on the line's clock: volts for an analog input, 0
    // or 1 for a digital one.
    void addReading(double time, double value);
    // The volts of the latest reading of an analog line, whatever it shows.
    std::optional<double> latestVolts() const { return m_volts; }

    bool showsCalibrated() const;
    // New reference points (after "Calibrer ..."): the chart's scale follows.
    void setCalibration(const CalibrationPoints &points);

Q_SIGNALS:
    void calibrationRequested(tavilo::calibration::TInFrame *line);

private:
    void applyScale();

    MonitoredInput m_input;
    std::optional<double> m_volts;
    QComboBox *m_mode = nullptr; // "val. brutes", "val. calibrées"
};

} // namespace tavilo::calibration
