#pragma once

#include "document/XMLClasses.h"
#include "platform/RandomGenerator.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace tavilo::organisation {

// Spreading trial types over the trials of a session. `types` is the
// selected list S, in the order its names were chosen; only the trial type
// (NOMST) of a trial is ever written. Every draw comes from the generator
// passed in, so one seed reproduces a distribution exactly.

enum class SelectionOrder {
    List,           // S[0], S[1], ... S[K-1], S[0], ...
    Random,         // at random, no type used up to the quota L/K or beyond
    RandomNoRepeat, // the same, never the same type twice in a row of the list
};

enum class PacketOrder {
    List,   // packets of P trials of S[0], then S[1], ...
    Random, // packets of a type drawn at random, under the quota N/K
};

// The trials a position list names, as 0-based positions, in the order
// given. "1;3;5;7;10-20" in a 15-trial session names 1, 3, 5, 7 and 10 to 15.
// Numbers outside 1..trialCount are ignored, a range a-b with b < a names
// nothing, a trial may be named several times. Throws
// platform::ConversionError (the standard integer message) for an item or a
// range bound that is not a whole number, empty items included, and Error
// when the list names more trials than the session holds.
QList<int> parsePositionList(const QString &text, int trialCount);

// The packet size typed by the user; throws platform::ConversionError.
int parsePacketSize(const QString &text);

// The index into S that each listed trial (or, for packets, each trial of
// the session) receives, entry by entry.
QList<int> listOrderAssignment(int count, int typeCount);
QList<int> randomAssignment(int count, int typeCount, platform::RandomGenerator &random);
// Throws Error when no arrangement without two identical neighbours exists
// (a single trial type for two trials or more) or when a name is selected
// twice, rather than redrawing for ever.
QList<int> noRepeatAssignment(const QStringList &types, int count,
                              platform::RandomGenerator &random);
QList<int> packetListAssignment(int trialCount, int typeCount, int packetSize);
QList<int> packetRandomAssignment(int trialCount, int typeCount, int packetSize,
                                  platform::RandomGenerator &random);

// The distribution dialog's "Appliquer" on each of its two pages. Nothing
// happens with an empty S or, for packets, a size that is not above 0; the
// result says whether the trials were given their types. Every check is
// made before the first trial is written.
bool distributeBySelection(document::TXMLSESSIONType session, const QStringList &types,
                           const QString &positionList, SelectionOrder order,
                           platform::RandomGenerator &random);
bool distributeByPackets(document::TXMLSESSIONType session, const QStringList &types,
                         const QString &packetSize, PacketOrder order,
                         platform::RandomGenerator &random);

// One entry per trial type of the document, in document order, with the
// number of trials of the session that name it exactly.
QList<QPair<QString, int>> trialTypeStatistics(const document::TXMLROOTType &root,
                                               const document::TXMLSESSIONType &session);

} // namespace tavilo::organisation
