#pragma once

// The stimulus editor as the description page opens it, in one call.

#include <QString>

#include <memory>

class QWidget;

namespace tavilo::document {
class TXMLFONCTIONType;
}

namespace tavilo::settings {
struct Configuration;
}

namespace tavilo::stimuli {

class TStimuliForm;

// "Editer ..." of a Stimulus function (GENRE "S"): hides the window of
// `parent`, opens the stimulus editor modally on a copy of the function
// (its FICHIER, SORTIE and DUREE), shows the window again when the editor
// closes, then writes back into the function its FICHIER, its outputs (one
// SORTIE per channel with a stimulus in the file, inputs untouched) and its
// DUREE (the set's duration). Nothing is written when the editor could not
// open (an unreadable stimulus file: the error was shown) or when nothing
// changed, and the document is marked modified only by real changes.
//
// A relative FICHIER is taken from the folder of `documentPath` (the open
// document's file), or from the configured experiments folder (RepManips)
// for a document never saved. Returns whether the function changed; the
// caller then lays its panel out again and expands the function's code.
bool editStimulusFunction(QWidget *parent, const document::TXMLFONCTIONType &function,
                          const settings::Configuration &configuration, const QString &documentPath);

// The same, for the document open in the program (shell::currentDocument()).
bool editStimulusFunction(QWidget *parent, const document::TXMLFONCTIONType &function,
                          const settings::Configuration &configuration);

// The editor window on that function, not yet opened (TStimuliForm::openSet)
// nor shown: for callers that show it themselves (the screenshot tour). It
// writes nothing back.
std::unique_ptr<TStimuliForm> createStimulusEditor(QWidget *parent, const document::TXMLFONCTIONType &function,
                                                   const settings::Configuration &configuration,
                                                   const QString &documentPath);

} // namespace tavilo::stimuli
