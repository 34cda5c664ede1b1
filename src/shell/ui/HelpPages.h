#pragma once

#include "shell/ui/ProgramEvents.h"

#include <QString>

namespace tavilo::shell {

// The help pages live in "Aide/Docs/" of the root directory, one per page of
// the main window. Pages ask for theirs with ProgramEvents::helpPageRequested
// and the number below.
enum HelpPage {
    HelpIndex = 0, // "index.html", the contents
    HelpSummary,
    HelpHardware,
    HelpDescription,
    HelpOrganisation,
    HelpSimulation,
    HelpExecutionOptions,
    HelpExecution,
    HelpInspection,
    HelpConfiguration, // the options dialog
    HelpPageCount
};

// The help page that explains a page of the main window.
int helpPageFor(PageId page);

// The file of help page `page` under the root directory; the index for an
// unknown number.
QString helpFilePath(int page);

} // namespace tavilo::shell
