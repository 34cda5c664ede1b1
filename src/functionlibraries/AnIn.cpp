/*
 * Declares a function with one analogue input and no parameters; the declaration is built on the
 * first call, then shared.
 */
#include "functionlibraries/FunctionDeclaration.h"

namespace tavilo::functionlibraries {

const FunctionDeclaration &functionDeclaration()
{
    static const FunctionDeclaration declaration{
        .name = "AnIn",
        .summary = "lit l'entrée analogique tout de suite, sans attendre sa période d'acquisition.",
        .inputs = {{"Entrée analogique", "EAN"}},
    };
    return declaration;
}

} // namespace tavilo::functionlibraries
