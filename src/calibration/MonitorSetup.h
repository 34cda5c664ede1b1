#pragma once

#include "calibration/Conversions.h"

#include <QList>
#include <QString>

namespace tavilo::document {
class TXMLROOTType;
}

namespace tavilo::calibration {

enum class SignalKind { Analog, Digital };

// One input line: an EAN or an ENUM of the document.
struct MonitoredInput
{
    SignalKind kind = SignalKind::Analog;
    int element = 0; // position in the document's EAN or ENUM list
    QString name;
    int number = 0;  // hardware number (column 4 of the channel table)
    // Analog only.
    int gain = 1;
    QString unit;
    AnalogRange range;
    CalibrationPoints calibration;

    // The bit mask of a digital input in parameter 3: 2^(number - 1).
    quint32 bitMask() const;
};

// One output line: a SAN or an SNUM of the document.
struct MonitoredOutput
{
    SignalKind kind = SignalKind::Analog;
    int element = 0; // position in the document's SAN or SNUM list
    QString name;
    int number = 0;
    AnalogRange range; // analog only
};

// What the monitoring shows and drives: every EAN then every ENUM, every SAN
// then every SNUM, in document order; read once when the window opens.
struct MonitorSetup
{
    QList<MonitoredInput> inputs;
    QList<MonitoredOutput> outputs;
    bool singleEnded = true; // SEDIFF of CTRLEAN is "SE"

    QList<int> digitalOutputNumbers() const;
};

// Throws (document errors) when a channel's attributes cannot be read.
MonitorSetup monitorSetup(const document::TXMLROOTType &root);

// The line's label: channel name + " - n°" + hardware number.
QString lineLabel(const QString &name, int number);

// Writes the four reference values of the analog input at `element` of the
// EAN list (AMIN, AMAX, UMIN, UMAX). Refuses, writing nothing, reference
// points whose volts are equal: no value could be read through them.
void writeCalibration(const document::TXMLROOTType &root, int element, const CalibrationPoints &points);

} // namespace tavilo::calibration
