// The one place where the main window's frames are chosen: each subsystem's
// page is plugged in here; nothing else in the shell changes.

#include "shell/ui/ProgramPages.h"

#include "calibration/ui/CalibMonitorForm.h"
#include "codegen/ui/ExecFrame.h"
#include "description/ui/DescriptFrame.h"
#include "execoptions/ui/OptionsExecFrame.h"
#include "hardware/ui/ConfigHardFrame.h"
#include "hardware/ui/ParamGeneFrame.h"
#include "inspection/ui/InspectFrame.h"
#include "organisation/ui/OrgaFrame.h"
#include "shell/Configuration.h"
#include "simulation/ui/SimulFrame.h"
#include "stimuli/ui/EditStimulusFunction.h"

#include <QEventLoop>
#include <QPointer>

namespace tavilo::shell {

PageFactories programPages()
{
    PageFactories pages;
    pages.generalParameters = [](QWidget *parent) { return new hardware::ParamGeneFrame(parent); };
    pages.hardware = [](QWidget *parent) { return new hardware::ConfigHardFrame(parent); };
    // The editors of the functions: the stimulus editor for a Stimulus, the
    // function's library for an Action or a Traitement.
    description::FunctionEditors editors = description::unavailableFunctionEditors();
    editors.library = description::functionLibraryEditor();
    editors.stimulus = [](QWidget *parent, document::TXMLFONCTIONType &function) {
        return stimuli::editStimulusFunction(parent, function, programConfiguration());
    };
    pages.description = [editors](QWidget *parent) { return new description::DescriptFrame(editors, parent); };
    pages.organisation = [](QWidget *parent) { return new organisation::OrgaFrame(parent); };
    pages.simulation = [](QWidget *parent) { return new simulation::SimulFrame(parent); };
    pages.executionOptions = [](QWidget *parent) { return new execoptions::OptionsExecFrame(parent); };
    pages.execution = [](QWidget *parent) {
        auto *page = new codegen::TExecFrame(parent);
        // "Calib. && Monitor.": the calibration and monitoring window, waited
        // for until it closes (it deletes itself), so that the page keeps its
        // refresh suspended meanwhile.
        page->setCalibrationWindow([](QWidget *over) {
            if (QPointer<calibration::TCalibMonitorForm> window = calibration::openCalibrationMonitor(over)) {
                QEventLoop loop;
                QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
                loop.exec();
            }
        });
        return page;
    };
    pages.inspection = [](QWidget *parent) { return new inspection::TInspectFrame(parent); };
    return pages;
}

} // namespace tavilo::shell
