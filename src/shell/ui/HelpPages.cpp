/*
 * Maps main window pages to help page numbers, and those numbers to file paths under the
 * configured root directory.
 */
#include "shell/ui/HelpPages.h"

#include "platform/Paths.h"
#include "shell/Configuration.h"

namespace tavilo::shell {

namespace {

// Indexed by HelpPage, so the order must follow that enum: HelpHardware is 2 and gives
// "parametres-hardware.html".
const char *const kFiles[HelpPageCount] = {
    "index.html",      "resume.html",     "parametres-hardware.html", "description.html",
    "organisation.html", "simulation.html", "options-execution.html",  "execution.html",
    "inspection.html", "configuration.html",
};

} // namespace

int helpPageFor(PageId page)
{
    switch (page) {
    case PageId::Summary:
        return HelpSummary;
    case PageId::Hardware:
        return HelpHardware;
    case PageId::Description:
        return HelpDescription;
    case PageId::Organisation:
        return HelpOrganisation;
    case PageId::Simulation:
        return HelpSimulation;
    case PageId::ExecutionOptions:
        return HelpExecutionOptions;
    case PageId::Execution:
        return HelpExecution;
    case PageId::Inspection:
        return HelpInspection;
    }
    // Reached only for a value that none of the cases handles.
    return HelpIndex;
}

QString helpFilePath(int page)
{
    // With ten pages, 0 to 9 are accepted; -1 or 10 gives the index.
    if (page < 0 || page >= HelpPageCount)
        page = HelpIndex;
    return platform::withTrailingSeparator(programConfiguration().RepRacine) + QStringLiteral("Aide/Docs/")
           + QLatin1String(kFiles[page]);
}

} // namespace tavilo::shell
