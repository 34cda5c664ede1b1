/*
 * Brings trial types back in step after a channel edit. The caller takes a channel table before
 * changing the document and hands it back for the rename, which builds a fresh table and compares
 * data indices. A full expansion follows when indices moved or there was no earlier table, unless
 * the edit itself already caused one.
 */
#include "edits/TrialTypeSync.h"

#include "codegen/DescriptionFile.h"
#include "codegen/TrialTypeExpansion.h"
#include "document/XMLClasses.h"
#include "edits/ChannelRenaming.h"
#include "hardware/ChannelTable.h"
#include "platform/Error.h"

namespace tavilo::edits {

using hardware::TInfoCanaux;

std::optional<TInfoCanaux> tableBeforeChange(const document::TXMLROOTType &root,
                                             const settings::Configuration &configuration)
{
    try {
        return hardware::BuildChannelTable(root, configuration);
    } catch (const Error &) {
        // No table is not an error here: renameInTrialTypes then expands as if the indices had
        // moved.
        return std::nullopt;
    }
}

bool dataIndicesMoved(const TInfoCanaux &before, const TInfoCanaux &after)
{
    const QStringList &names = after.column(TInfoCanaux::Name);
    const QStringList &indices = after.column(TInfoCanaux::DataIndex);
    for (int row = 0; row < after.rowCount(); ++row) {
        // Rows are matched by name, so a channel under a new name is skipped. If ai1 and ai2 held
        // 0 and 1 and ai1 goes, ai2 now at 0 counts as moved.
        const int previous = before.indexOf(names[row]);
        if (previous >= 0 && before.cell(TInfoCanaux::DataIndex, previous) != indices[row])
            return true;
    }
    return false;
}

void renameInTrialTypes(const document::TXMLROOTType &root, const std::optional<TInfoCanaux> &before,
                        const QString &oldName, const QString &newName,
                        const settings::Configuration &configuration, const QString &deviceType)
{
    const TInfoCanaux table = hardware::BuildChannelTable(root, configuration);
    const codegen::ExpansionSettings settings = codegen::expansionSettings(configuration);
    codegen::DescriptionCache cache;
    RenameChannel(root.ST(), oldName, newName, table, settings, deviceType, &cache);

    // A channel added or removed already expanded every function again.
    const bool everythingExpanded =
        oldName.isEmpty() != newName.isEmpty() && (deviceType.isEmpty() || newName.isEmpty());
    if (!everythingExpanded && (!before || dataIndicesMoved(*before, table)))
        codegen::expandAllTrialTypes(root, settings, table, cache);
}

} // namespace tavilo::edits
