// The one place where the main window's frames are chosen. A page that is
// built replaces its placeholder here; nothing else in the shell changes.

#include "shell/ui/ProgramPages.h"

#include "execoptions/ui/OptionsExecFrame.h"
#include "hardware/ui/ConfigHardFrame.h"
#include "hardware/ui/ParamGeneFrame.h"
#include "organisation/ui/OrgaFrame.h"
#include "shell/ui/PendingExecutionPage.h"
#include "shell/ui/PlaceholderPage.h"

namespace tavilo::shell {

namespace {

PageFactories::Factory placeholder(const QString &title)
{
    return [title](QWidget *parent) { return new PlaceholderPage(title, parent); };
}

} // namespace

PageFactories programPages()
{
    PageFactories pages;
    pages.generalParameters = [](QWidget *parent) { return new hardware::ParamGeneFrame(parent); };
    pages.hardware = [](QWidget *parent) { return new hardware::ConfigHardFrame(parent); };
    pages.description = placeholder(QStringLiteral("Description des séquences types"));
    pages.organisation = [](QWidget *parent) { return new organisation::OrgaFrame(parent); };
    pages.simulation = placeholder(QStringLiteral("Simulation"));
    pages.executionOptions = [](QWidget *parent) { return new execoptions::OptionsExecFrame(parent); };
    pages.execution = [](QWidget *parent) { return new PendingExecutionPage(parent); };
    pages.inspection = placeholder(QStringLiteral("Inspection des données"));
    return pages;
}

} // namespace tavilo::shell
