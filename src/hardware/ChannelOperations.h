#pragma once

#include "hardware/ChannelRules.h"
#include "hardware/ChannelSettings.h"

#include <QStringList>

#include <optional>
#include <utility>

namespace tavilo::document {
class TXMLROOTType;
}

namespace tavilo::hardware {

// The channel settings stored in the document and the shared analog
// settings. Adding, changing and deleting channels keeps the trial types
// consistent and lives above the code expansion (hardware/edits/ChannelEdits.h).

// The settings a dialog shows for an existing channel.
AnalogInputSettings analogInputSettings(const document::TXMLROOTType &root, int index);
AnalogOutputSettings analogOutputSettings(const document::TXMLROOTType &root, int index);
DigitalInputSettings digitalInputSettings(const document::TXMLROOTType &root, int index);
DigitalOutputSettings digitalOutputSettings(const document::TXMLROOTType &root, int index);
InternalChannelSettings internalChannelSettings(const document::TXMLROOTType &root, int index);

// ---------------------------------------------------------------- ranges

// The analog ranges as offered ("±10V", "±5V", "0-10V") and as stored
// ("-10-10V", "-5-5V", "0-10V"), in this order.
const QStringList &offeredAnalogRanges();
const QStringList &storedAnalogRanges();
// The limits of a stored range, in volts; nothing for an unknown text.
std::optional<std::pair<double, double>> analogRangeLimits(const QString &storedRange);

// The shared settings; existing channels keep their own ranges. Unknown
// texts are refused with an error.
void setAnalogInputRange(const document::TXMLROOTType &root, const QString &storedRange);
void setAnalogOutputRange(const document::TXMLROOTType &root, const QString &storedRange);
void setAnalogInputWiring(const document::TXMLROOTType &root, const QString &wiring); // "SE" or "DIFF"

} // namespace tavilo::hardware
