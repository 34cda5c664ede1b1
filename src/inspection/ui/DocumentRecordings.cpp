/*
 * Gathers the open document's root and the values derived from it into one struct; the root is
 * stored first because the channel table, feg and file-name options are all read from that field.
 */
#include "inspection/ui/DocumentRecordings.h"

#include "hardware/ChannelTable.h"
#include "shell/Configuration.h"
#include "shell/CurrentDocument.h"

namespace tavilo::inspection {

DocumentRecordings documentRecordings()
{
    DocumentRecordings recordings;
    recordings.root = shell::currentDocument().root();
    recordings.table = hardware::BuildChannelTable(recordings.root, shell::programConfiguration());
    recordings.feg = recordings.root.EXPERIENCE().FEG();
    recordings.options = fileNameOptions(recordings.root);
    recordings.experiments = shell::programConfiguration().RepManips;
    return recordings;
}

} // namespace tavilo::inspection
