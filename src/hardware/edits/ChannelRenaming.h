#pragma once

#include "codegen/FunctionCode.h"
#include "document/XMLClasses.h"
#include "hardware/InfoCanaux.h"

#include <QString>

namespace tavilo::edits {

// Renames (or, with an empty new name, removes) a channel in every trial
// type and expands the affected code again with `table`, built after the
// change, and the function library and system type of `settings`. With a
// serial device type, every derived name of the sensor follows. Without a
// cache, one is kept for this call only.
void RenameChannel(const document::TXMLSTTypeList &trialTypes, const QString &oldName, const QString &newName,
                   const hardware::TInfoCanaux &table, const codegen::ExpansionSettings &settings,
                   const QString &deviceType = {}, codegen::DescriptionCache *cache = nullptr);

// In one trial type: the blocks' references, the first matching item of the
// recording and display lists and at most one curve per graph (a graph
// whose last curve a removal takes goes too); every reference is rewritten
// before the code is expanded again.
void ReplaceChannel(document::TXMLSTType trialType, const QString &oldName, const QString &newName,
                    const hardware::TInfoCanaux &table, const codegen::ExpansionSettings &settings,
                    codegen::DescriptionCache *cache = nullptr);

// In one block: its parameters and its functions' bindings, then its code is
// expanded again, nested blocks included.
void ReplaceChannel(document::TXMLBLOCType block, const QString &oldName, const QString &newName,
                    const hardware::TInfoCanaux &table, const codegen::ExpansionSettings &settings,
                    codegen::DescriptionCache *cache = nullptr);

} // namespace tavilo::edits
