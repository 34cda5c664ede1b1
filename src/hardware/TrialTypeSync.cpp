/*
 * Brings the trial types back in line after a channel edit, in three steps. The caller takes a
 * table before its edit, changes the document, then has the channel renamed against a fresh table.
 * Comparing the two tables decides whether everything must be expanded again.
 */
#include "hardware/TrialTypeSync.h"

#include "codegen/DescriptionFile.h"
#include "codegen/TrialTypeExpansion.h"
#include "document/XMLClasses.h"
#include "shell/Configuration.h"

namespace tavilo::hardware {

std::optional<TInfoCanaux> tableBeforeChange(const document::TXMLROOTType &root)
{
    try {
        return root.BuildChannelTable();
    } catch (const Error &) {
        return std::nullopt;
    }
}

// Rows are matched by name, so a channel added, removed or renamed between the tables is skipped:
// index 3 becoming 4 counts only under the same name.
bool dataIndicesMoved(const TInfoCanaux &before, const TInfoCanaux &after)
{
    const QStringList &names = after.column(TInfoCanaux::Name);
    const QStringList &indices = after.column(TInfoCanaux::DataIndex);
    for (int row = 0; row < after.rowCount(); ++row) {
        const int previous = before.indexOf(names[row]);
        if (previous >= 0 && before.cell(TInfoCanaux::DataIndex, previous) != indices[row])
            return true;
    }
    return false;
}

void renameInTrialTypes(const document::TXMLROOTType &root, const std::optional<TInfoCanaux> &before,
                        const QString &oldName, const QString &newName, const QString &deviceType)
{
    const TInfoCanaux table = root.BuildChannelTable();
    codegen::DescriptionCache cache;
    root.ST().RenameChannel(oldName, newName, table, deviceType, &cache);

    // A channel added or removed already expanded every function again.
    const bool everythingExpanded =
        oldName.isEmpty() != newName.isEmpty() && (deviceType.isEmpty() || newName.isEmpty());
    // Without an earlier table nothing can be compared, so everything is expanded again.
    if (!everythingExpanded && (!before || dataIndicesMoved(*before, table)))
        codegen::expandAllTrialTypes(root, shell::programConfiguration().RepFichiersInf, table, cache);
}

} // namespace tavilo::hardware
