#pragma once

#include "adwin/DeviceModel.h"

#include <QString>

#include <optional>

namespace tavilo::calibration {

// The electrical range of the analog inputs or outputs and its raw values,
// as the acquisition system's device model has them.
using adwin::AnalogRange;
using adwin::MaxRaw;
using adwin::rawToVolts;

// The range of the AMPLITUDE of CTRLEAN or CTRLSAN: "-10-10V" (the default
// for an unknown text), "-5-5V" or "0-10V".
AnalogRange analogRange(const QString &amplitude);

// The two reference points of an analog input: AMIN and AMAX volts stand for
// UMIN and UMAX units.
struct CalibrationPoints
{
    double amin = 0;
    double amax = 0;
    double umin = 0;
    double umax = 0;
};

// UMIN + (UMAX - UMIN) * (V - AMIN) / (AMAX - AMIN); nothing when AMAX equals
// AMIN, which no value can be read through.
std::optional<double> calibratedValue(double volts, const CalibrationPoints &points);

// An analog output value in volts as the raw value written to the device:
// Trunc((value - lower) / span * 65535), kept within 0 to 65535.
int outputRaw(double value, const AnalogRange &range);

// Values as the lines show them: analog "#0.0000" (four decimals, the
// workstation's decimal separator), digital "0".
QString formatAnalog(double value);
QString formatDigital(int value);

// The vertical scale of a line's chart.
struct ChartScale
{
    double minimum = 0;
    double maximum = 0;
};
// Digital lines: -1 to 2.
ChartScale digitalScale();
// Analog lines: from one unit below the lower to one unit above the higher of
// the two values (AMIN/AMAX in volts, UMIN/UMAX calibrated, the range limits
// for an output).
ChartScale analogScale(double first, double second);

} // namespace tavilo::calibration
