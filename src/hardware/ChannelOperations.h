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

// What the hardware editor does to the document. Every operation:
// - checks its settings first and throws tavilo::Error with the message to
//   show when one is invalid, leaving the document as it was;
// - writes the channel elements at once;
// - then keeps the trial types consistent: a fresh channel table is built
//   and the channel is renamed in every trial type (RenameChannel), which
//   rewrites the bindings and expands the code again. The description
//   directory and the system type are those of shell::programConfiguration().
// A failure of that last step (a code expansion error) reaches the caller as
// an exception; the channel change itself stays written.

// A new channel is appended to its list with every attribute, a buffer size
// (TAILLETAMPON) of 1000, and for an analog input the electrical and
// physical range of the current input range (CTRLEAN AMPLITUDE). Returns the
// index of the new channel in its list.
int addChannel(const document::TXMLROOTType &root, const AnalogInputSettings &settings);
int addChannel(const document::TXMLROOTType &root, const AnalogOutputSettings &settings);
int addChannel(const document::TXMLROOTType &root, const DigitalInputSettings &settings);
int addChannel(const document::TXMLROOTType &root, const DigitalOutputSettings &settings);
int addChannel(const document::TXMLROOTType &root, const InternalChannelSettings &settings);

// Writes every setting back to the channel at `index` of its list (the
// range, buffer size and an internal channel's value are kept), then renames
// it from its old name to the new one, also when the name is unchanged, so
// that code depending on its frequency, number or type follows.
void modifyChannel(const document::TXMLROOTType &root, int index, const AnalogInputSettings &settings);
void modifyChannel(const document::TXMLROOTType &root, int index, const AnalogOutputSettings &settings);
void modifyChannel(const document::TXMLROOTType &root, int index, const DigitalInputSettings &settings);
void modifyChannel(const document::TXMLROOTType &root, int index, const DigitalOutputSettings &settings);
void modifyChannel(const document::TXMLROOTType &root, int index, const InternalChannelSettings &settings);

struct DeletionResult
{
    bool deleted = false;
    QStringList messages; // to show one after the other when the deletion was refused
};

// Deletes the channel at `index` of its kind's list and removes every
// reference to it. An analog output or internal channel that a stimulus of
// any trial type drives is not deleted: the result carries the two
// messages to show instead.
DeletionResult deleteChannel(const document::TXMLROOTType &root, ChannelKind kind, int index);

// The settings a dialog shows for an existing channel.
AnalogInputSettings analogInputSettings(const document::TXMLROOTType &root, int index);
AnalogOutputSettings analogOutputSettings(const document::TXMLROOTType &root, int index);
DigitalInputSettings digitalInputSettings(const document::TXMLROOTType &root, int index);
DigitalOutputSettings digitalOutputSettings(const document::TXMLROOTType &root, int index);
InternalChannelSettings internalChannelSettings(const document::TXMLROOTType &root, int index);

// Writes the shared frequency of the digital channels, then renames every
// digital input and then every digital output to its own name, so that
// their code follows the new period.
void setDigitalFrequency(const document::TXMLROOTType &root, double frequency);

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
