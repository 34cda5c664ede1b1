#pragma once

#include "hardware/InfoCanaux.h"

#include <QString>

#include <optional>

namespace tavilo::document {
class TXMLROOTType;
}

namespace tavilo::hardware {

// The table before a change, when it could be built (a document being
// repaired may not yield one).
std::optional<TInfoCanaux> tableBeforeChange(const document::TXMLROOTType &root);

// Keeps the trial types consistent after a channel change already written
// to the document: builds a fresh channel table and renames `oldName` to
// `newName` in every trial type (with `deviceType` for a serial sensor).
// The rename expands again only the functions bound to the channel unless a
// channel was added or removed; when the change moved the data index of any
// other channel (an internal array that grew, a serial port written after
// another), every block and function is expanded again as well, so that no
// stored code keeps a stale DATA_ or PAR_ number.
void renameInTrialTypes(const document::TXMLROOTType &root, const std::optional<TInfoCanaux> &before,
                        const QString &oldName, const QString &newName, const QString &deviceType = {});

// Whether a channel present in both tables changed its data index.
bool dataIndicesMoved(const TInfoCanaux &before, const TInfoCanaux &after);

} // namespace tavilo::hardware
