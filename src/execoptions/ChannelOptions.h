#pragma once

#include "document/XMLClasses.h"
#include "hardware/InfoCanaux.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tavilo::settings {
struct Configuration;
}

namespace tavilo::execoptions {

// What a trial type records and shows during a run: the channels it may
// configure, their recording and display marks, their transfer buffers, and
// the copy of its whole configuration onto other trial types. Channel names
// are compared without regard to case, as the code expansion prunes them.

// The channels a trial type can record, display or size: the outputs of its
// Transfert functions and of its stimuli, sorted without regard to case,
// each name once (its first spelling).
QStringList configurableChannels(const document::TXMLSTType &trialType);

// One row of the channel grid.
struct ChannelRow
{
    QString name;
    std::optional<int> bufferSize; // none when the channel table has no such row
    bool recorded = false;         // in LISTECANAUXENREG
    bool displayed = false;        // in LISTECANAUXVISU
};

// One row per configurable channel, in that order; sizes from `table`.
QList<ChannelRow> channelRows(const document::TXMLSTType &trialType, const hardware::TInfoCanaux &table);

// Which of the two lists a membership change touches.
enum class MembershipLists { Recorded, Displayed, Both };

// For each channel: in each touched list, appended when its flag is true and
// it is absent, removed when its flag is false and it is present. Every
// channel must be configurable; otherwise tavilo::Error is thrown before
// anything changes.
void SetMembership(document::TXMLSTType trialType, const QStringList &channels, bool recorded, bool displayed,
                   MembershipLists lists);

// The transfer buffer of configurable channels of `trialType` (see
// edits::setBufferSize); a channel that the trial type does not configure
// or a size below 1 throws tavilo::Error before anything changes.
void SetBufferSize(const document::TXMLROOTType &root, const document::TXMLSTType &trialType,
                   const QStringList &channels, int size, const settings::Configuration &configuration);

// Copies the configuration of `from` onto `to`: the full-screen and status
// bar flags, the recording and display lists without the channels `to`
// does not configure, and deep copies of the graphs whose curve channels
// `to` does not configure are blanked ("temps" and "fréquence" stay). A
// trial type applied to itself is left as it is.
void ApplyConfiguration(const document::TXMLSTType &from, document::TXMLSTType to);

// The trial type named `name` (exactly); tavilo::Error when there is none.
document::TXMLSTType trialTypeNamed(const document::TXMLROOTType &root, const QString &name);

} // namespace tavilo::execoptions
