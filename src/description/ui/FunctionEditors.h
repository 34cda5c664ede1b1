#pragma once

#include "document/XMLClasses.h"

#include <functional>

class QWidget;

namespace tavilo::description {

// How the description page has a function's own editor run ("Editer ..."
// and the edit icon). Each editor works on the function in place and
// returns whether it changed it; the page then lays the panel out again
// and regenerates the function's code.
//   stimulus: the stimulus editor, for a Stimulus;
//   library: the function library's dialog through the exchange document,
//            for an Action or a Traitement.
struct FunctionEditors
{
    using Editor = std::function<bool(QWidget *parent, document::TXMLFONCTIONType &function)>;
    Editor stimulus;
    Editor library;
};

// Editors that tell the user plainly that the function's editor is not
// available yet, and change nothing.
FunctionEditors unavailableFunctionEditors();

} // namespace tavilo::description
