#pragma once

#include "pages/ProgramEvents.h"

#include <QString>

class QToolButton;
class QWidget;

namespace tavilo::pages {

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

// The help button of a page or a dialog ("AideBitBtn"): a question mark.
// With a page number, a click asks for that help page through
// ProgramEvents::helpPageRequested; without, the holder connects it.
QToolButton *makeHelpButton(QWidget *parent, int page = -1);

} // namespace tavilo::pages
