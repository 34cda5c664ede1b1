#pragma once

#include <QWidget>

#include <functional>

namespace tavilo::shell {

// How the main window gets the frames it hosts. Each factory builds one frame
// (a QWidget that also implements DocumentPage) with the given parent. The
// main window creates them once, in this order, and drives them through
// DocumentPage only: plugging a page in is a change of programPages() alone.
struct PageFactories
{
    using Factory = std::function<QWidget *(QWidget *parent)>;

    Factory generalParameters; // ParamGeneFrame, top of the first "Protocole" tab
    Factory hardware;          // ConfigHardFrame, under it behind a splitter
    Factory description;       // DescriptFrame, second tab (may implement pages::DescriptionHooks)
    Factory organisation;      // OrgaFrame, third tab
    Factory simulation;        // SimulFrame, "Simulation (F5)"
    Factory executionOptions;  // OptionsExecFrame, "Options d'execution (F6)"
    Factory execution;         // ExecFrame, "Exécution (F7)" (implements pages::TrialTypeChecklist)
    Factory inspection;        // InspectFrame, "Inspection des données (F8)"
};

// The frames of the program.
PageFactories programPages();

} // namespace tavilo::shell
