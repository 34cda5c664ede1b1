#pragma once

#include "document/XMLClasses.h"

namespace tavilo::description {

// Which commands of the description page are available, recomputed each
// time one of its menus opens. The operations refuse what is disabled here,
// so the command-line companion follows the same rules.

struct TrialTypeMenuState
{
    bool create = true; // "Nouvelle Séquence Type"
    bool rename = false;
    bool remove = false;
    bool copy = false;
    bool replace = false; // "Remplacer cette Séquence Type par la Séquence Type copiée"
    bool globalView = false;
};

// Replacing needs a trial type to replace as well as a copy.
TrialTypeMenuState trialTypeMenuState(bool trialTypeCurrent, bool trialTypeCopied);

struct BlockMenuState
{
    bool define = false;
    bool insertBefore = false;
    bool insertAfter = false;
    bool include = false;
    bool addFunction = false; // the three "Ajouter ..." items
    bool copy = false;
    bool paste = false;
    bool remove = false;
};

// `block` is the current block, a null node when none is selected.
BlockMenuState blockMenuState(const document::TXMLBLOCType &block, bool blockCopied);

struct FunctionMenuState
{
    bool edit = false;
    bool assign = false; // the "Affecter" submenu and the pin icon
    bool addFunction = false;
    bool remove = false;
};

// `function` is the function under the mouse (or the current one for the
// main menu), a null node when none.
FunctionMenuState functionMenuState(bool blockSelected, const document::TXMLFONCTIONType &function);

} // namespace tavilo::description
