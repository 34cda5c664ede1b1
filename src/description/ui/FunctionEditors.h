#pragma once

#include "document/XMLClasses.h"

#include <QString>

#include <functional>

class QWidget;

namespace tavilo::description {

// How the description page has a function's own editor run ("Editer ...",
// the edit icon, and for an Action or a Traitement "Affecter" and the pin
// icon). Each editor works on the function in place and returns whether it
// changed it; the page then lays the panel out again and regenerates the
// function's code. An editor that fails throws tavilo::Error, leaving the
// function as it was; the page shows the message.
//   stimulus: the stimulus editor, for a Stimulus;
//   library: the dialog of function library `library`, through the exchange
//            document, for an Action or a Traitement. `library` is the
//            function's FICHIER for an edit and the chosen library for an
//            assignment; FICHIER takes it only once the library has run.
struct FunctionEditors
{
    using Editor = std::function<bool(QWidget *parent, document::TXMLFONCTIONType &function)>;
    using LibraryEditor =
        std::function<bool(QWidget *parent, document::TXMLFONCTIONType &function, const QString &library)>;
    Editor stimulus;
    LibraryEditor library;
};

// The library editor of the program: the library of the function's genre
// in the configured Actions or Traitements directory, called through the
// exchange document of the configured functions directory, with the
// program's application object.
FunctionEditors::LibraryEditor functionLibraryEditor();

// Editors that tell the user plainly that the function's editor is not
// available yet, and change nothing.
FunctionEditors unavailableFunctionEditors();

} // namespace tavilo::description
