#pragma once

#include "hardware/ChannelRules.h"
#include "hardware/ChannelSettings.h"

#include <QStringList>

namespace tavilo::document {
class TXMLROOTType;
}

namespace tavilo::settings {
struct Configuration;
}

namespace tavilo::edits {

// What the hardware editor does to the channels of the document. Every
// operation:
// - checks its settings first and throws tavilo::Error with the message to
//   show when one is invalid, leaving the document as it was;
// - writes the channel elements at once;
// - then keeps the trial types consistent: a fresh channel table is built
//   and the channel is renamed in every trial type (RenameChannel), which
//   rewrites the bindings and expands the code again. The process, the
//   description directory and the system type are those of `configuration`.
// Each operation is all-or-nothing: when the last step fails (a code
// expansion error in any trial type), the exception reaches the caller and
// the document is exactly as it was before, modified flag included.

// A new channel is appended to its list with every attribute, a buffer size
// (TAILLETAMPON) of 1000, and for an analog input the electrical and
// physical range of the current input range (CTRLEAN AMPLITUDE). Returns the
// index of the new channel in its list.
int addChannel(const document::TXMLROOTType &root, const hardware::AnalogInputSettings &settings,
               const settings::Configuration &configuration);
int addChannel(const document::TXMLROOTType &root, const hardware::AnalogOutputSettings &settings,
               const settings::Configuration &configuration);
int addChannel(const document::TXMLROOTType &root, const hardware::DigitalInputSettings &settings,
               const settings::Configuration &configuration);
int addChannel(const document::TXMLROOTType &root, const hardware::DigitalOutputSettings &settings,
               const settings::Configuration &configuration);
int addChannel(const document::TXMLROOTType &root, const hardware::InternalChannelSettings &settings,
               const settings::Configuration &configuration);

// Writes every setting back to the channel at `index` of its list (the
// range, buffer size and an internal channel's value are kept), then renames
// it from its old name to the new one, also when the name is unchanged, so
// that code depending on its frequency, number or type follows.
void modifyChannel(const document::TXMLROOTType &root, int index, const hardware::AnalogInputSettings &settings,
                   const settings::Configuration &configuration);
void modifyChannel(const document::TXMLROOTType &root, int index, const hardware::AnalogOutputSettings &settings,
                   const settings::Configuration &configuration);
void modifyChannel(const document::TXMLROOTType &root, int index, const hardware::DigitalInputSettings &settings,
                   const settings::Configuration &configuration);
void modifyChannel(const document::TXMLROOTType &root, int index, const hardware::DigitalOutputSettings &settings,
                   const settings::Configuration &configuration);
void modifyChannel(const document::TXMLROOTType &root, int index,
                   const hardware::InternalChannelSettings &settings, const settings::Configuration &configuration);

struct DeletionResult
{
    bool deleted = false;
    QStringList messages; // to show one after the other when the deletion was refused
};

// Deletes the channel at `index` of its kind's list and removes every
// reference to it. An analog output or internal channel that a stimulus of
// any trial type drives is not deleted: the result carries the two
// messages to show instead.
DeletionResult deleteChannel(const document::TXMLROOTType &root, hardware::ChannelKind kind, int index,
                             const settings::Configuration &configuration);

// Writes the shared frequency of the digital channels, then renames every
// digital input and then every digital output to its own name, so that
// their code follows the new period.
void setDigitalFrequency(const document::TXMLROOTType &root, double frequency,
                         const settings::Configuration &configuration);

} // namespace tavilo::edits
