#pragma once

#include "hardware/ChannelRules.h"

#include <QList>
#include <QStringList>

namespace tavilo::document {
class TXMLROOTType;
}

namespace tavilo::settings {
struct Configuration;
}

namespace tavilo::hardware {

// The headings of a kind's grid.
QStringList channelGridHeadings(ChannelKind kind);

// One row of texts per channel of the kind, in document order, matching
// the headings.
QList<QStringList> channelRows(const document::TXMLROOTType &root, ChannelKind kind);

// How many channels of the kind the document holds.
int channelCount(const document::TXMLROOTType &root, ChannelKind kind);

// The names that channel `index` of the kind may not take: those of every
// other row of the channel table (serial sensor values included). -1 for a
// channel being added.
QStringList namesTakenBesides(const document::TXMLROOTType &root, const settings::Configuration &configuration,
                              ChannelKind kind, int index);

} // namespace tavilo::hardware
