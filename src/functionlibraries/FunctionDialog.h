#pragma once

#include "functionlibraries/ExchangeFile.h"
#include "functionlibraries/FunctionDeclaration.h"

class QCoreApplication;
class QWidget;

namespace tavilo::functionlibraries {

// The dialog of a function library, built from its declaration and filled
// from the exchange document: a channel chooser per input and output (only
// the channels of the kinds it accepts; none is allowed), a field per
// parameter checked as it is typed (OK stays disabled while one is refused,
// the reason shown below), and the function's duration in milliseconds when
// it has one. OK puts the choices into `exchange` and returns true; Cancel
// changes nothing.
//
// Widget names, for the tests that drive it: "Entree1"..., "Sortie1"...
// (combo boxes), "Parametre1"... (line edits, or combo boxes for a choice
// or a value-or-channel), "VoiesTransferees" (the checked channel list),
// "Duree" (label), "Probleme" (label), "Boutons" (button box).
bool editFunction(QWidget *parent, const FunctionDeclaration &declaration, ExchangeFile &exchange);

// What LancerIHM does: finds the exchange document through the
// application's FunctionsDirectoryProperty, shows the dialog and, on OK,
// writes the document back. Reading or writing problems are shown in a
// message box; the document is then left as it was. Without a widget
// application (a program without windows) nothing is shown.
void runFunctionLibrary(QCoreApplication *application, const FunctionDeclaration &declaration);

} // namespace tavilo::functionlibraries
