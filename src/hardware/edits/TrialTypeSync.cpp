#include "hardware/edits/TrialTypeSync.h"

#include "codegen/DescriptionFile.h"
#include "codegen/TrialTypeExpansion.h"
#include "document/XMLClasses.h"
#include "hardware/ChannelTable.h"
#include "hardware/edits/ChannelRenaming.h"
#include "platform/Error.h"

namespace tavilo::edits {

using hardware::TInfoCanaux;

std::optional<TInfoCanaux> tableBeforeChange(const document::TXMLROOTType &root,
                                             const settings::Configuration &configuration)
{
    try {
        return hardware::BuildChannelTable(root, configuration);
    } catch (const Error &) {
        return std::nullopt;
    }
}

bool dataIndicesMoved(const TInfoCanaux &before, const TInfoCanaux &after)
{
    // Rows are matched by where they come from (the kind of channel, its
    // place among the channels of that kind, the row's place among its
    // rows), not by name: names repeat (two channels of one name, the six
    // rows of each sensor of a Bird port), and a name looked up would find
    // another row than the one being compared.
    const QStringList &indices = after.column(TInfoCanaux::DataIndex);
    const QStringList &previousIndices = before.column(TInfoCanaux::DataIndex);
    for (int row = 0; row < after.rowCount(); ++row) {
        const int previous = before.indexOf(after.origin(row));
        if (previous >= 0 && previousIndices[previous] != indices[row])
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
