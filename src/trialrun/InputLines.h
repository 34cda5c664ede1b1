#pragma once

// The inputs of a document as the acquisition system sees them: the line an
// analog or digital input is wired to, and how a value in the channel's
// units becomes what that line carries and what the program reads back.

#include "adwin/DeviceModel.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavilo::document {
class TXMLROOTType;
}
namespace tavilo::hardware {
class TInfoCanaux;
}

namespace tavilo::trialrun {

struct InputLine
{
    enum class Kind { Analog, Digital };
    Kind kind = Kind::Analog;
    QString channel;
    int line = 0;    // NUMERO
    int period = 1;  // events between two samples of the channel
    // Analog: the gain code and the calibration (AMIN, AMAX volts stand for
    // UMIN, UMAX units), as the program's reading routine uses them.
    int gain = 1;
    double amin = 0, amax = 0, umin = 0, umax = 0;

    // What the line carries for a value in the channel's units: volts for
    // an analog input, the value itself for a digital one (high from 1).
    double signal(double units) const;
    // What the program reads back: the converter's level in units for an
    // analog input, 0 or 1 for a digital one.
    double quantised(double units, const adwin::AnalogRange &range) const;
};

// The analog and digital input of that name, or nothing (an output, an
// internal channel, a serial sensor's value, an unknown name).
std::optional<InputLine> inputLine(const document::TXMLROOTType &root, const hardware::TInfoCanaux &table,
                                   const QString &channel);

} // namespace tavilo::trialrun
