#pragma once

#include "hardware/ChannelRules.h"

#include <QList>
#include <QStringList>

namespace tavilo::document {
class TXMLROOTType;
}

namespace tavilo::hardware {

// The headings of a kind's grid.
QStringList channelGridHeadings(ChannelKind kind);

// One row of texts per channel of the kind, in document order, matching
// the headings.
QList<QStringList> channelRows(const document::TXMLROOTType &root, ChannelKind kind);

// How many channels of the kind the document holds.
int channelCount(const document::TXMLROOTType &root, ChannelKind kind);

} // namespace tavilo::hardware
