/*
 * Maps the pages of the main window to help page numbers and those numbers to files, and builds
 * the button that asks for one. The button only emits a signal with its number, so it needs no
 * knowledge of who shows the help.
 */
#include "pages/HelpPages.h"

#include "platform/Paths.h"
#include "shell/Configuration.h"

#include <QStyle>
#include <QToolButton>

namespace tavilo::pages {

namespace {

// Indexed by HelpPage: the order here must follow the enum, or a page opens another page's help.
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
    // Reached only for a value outside the enumerators; the switch has no default case.
    return HelpIndex;
}

QString helpFilePath(int page)
{
    // Also keeps the array index in range: -1 and HelpPageCount both become the index page.
    if (page < 0 || page >= HelpPageCount)
        page = HelpIndex;
    return platform::withTrailingSeparator(shell::programConfiguration().RepRacine) + QStringLiteral("Aide/Docs/")
           + QLatin1String(kFiles[page]);
}

QToolButton *makeHelpButton(QWidget *parent, int page)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("AideBitBtn"));
    button->setIcon(button->style()->standardIcon(QStyle::SP_MessageBoxQuestion));
    button->setAutoRaise(true);
    button->setToolTip(QStringLiteral("Aide"));
    // A negative number leaves the click unconnected, for the holder to handle.
    if (page >= 0) {
        QObject::connect(button, &QToolButton::clicked, button,
                         [page] { Q_EMIT ProgramEvents::instance().helpPageRequested(page); });
    }
    return button;
}

} // namespace tavilo::pages
