#pragma once

#include <QString>

// Pages drawn on their own, outside the main window, in states the tour does
// not reach: each loads its document as the program's current document.
namespace tavilo::screenshots {

// Each tab of the hardware editor, with the second channel of each kind
// selected, and each channel dialog as "Ajouter ..." opens it, then the
// first internal channel as a double click opens it.
void saveHardwareSheet(const QString &directory, const QString &documentPath);

// The execution page after "Génération" and "Compilation" of every trial
// type of the document (in a temporary experiments folder), and the
// run-subject dialog with the first subject and the second session chosen.
void saveExecutionSheet(const QString &directory, const QString &documentPath);

// The simulation page on the example experiment (its "Test" lengthened to
// 1000 s so that it still runs when drawn): ready, running, and in the error
// state of a function whose Pascal code does not compile.
void saveSimulationSheet(const QString &directory);

} // namespace tavilo::screenshots
