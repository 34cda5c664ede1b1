#pragma once

#include "hardware/InfoCanaux.h"

#include <QString>

#include <optional>

namespace tavilo::document {
class TXMLROOTType;
}

namespace tavilo::settings {
struct Configuration;
}

namespace tavilo::edits {

// The table before a change, when it could be built (a document being
// repaired may not yield one).
std::optional<hardware::TInfoCanaux> tableBeforeChange(const document::TXMLROOTType &root,
                                                       const settings::Configuration &configuration);

// Keeps the trial types consistent after a channel change already written
// to the document: builds a fresh channel table and renames `oldName` to
// `newName` in every trial type (with `deviceType` for a serial sensor).
// The rename expands again only the functions bound to the channel unless a
// channel was added or removed; when the change moved the data index of any
// other channel (an internal array that grew, a serial port written after
// another), every block and function is expanded again as well, so that no
// stored code keeps a stale DATA_ or PAR_ number. The table, the function
// library and the system type come from `configuration`.
void renameInTrialTypes(const document::TXMLROOTType &root, const std::optional<hardware::TInfoCanaux> &before,
                        const QString &oldName, const QString &newName,
                        const settings::Configuration &configuration, const QString &deviceType = {});

// Whether a row present in both tables (the same row of the same channel
// element, known by its kind and its place) changed its data index.
bool dataIndicesMoved(const hardware::TInfoCanaux &before, const hardware::TInfoCanaux &after);

} // namespace tavilo::edits
