/*
 * Declares a function without inputs whose only parameter, at index 0, is the duration: 1 by
 * default, and 0 itself is excluded.
 */
#include "functionlibraries/FunctionDeclaration.h"

namespace tavilo::functionlibraries {

const FunctionDeclaration &functionDeclaration()
{
    static const FunctionDeclaration declaration{
        .name = "Duree",
        .summary = "termine l'essai quand sa durée est écoulée.",
        .parameters = {{.label = "Durée de l'essai (s)", .defaultValue = "1", .minimum = 0, .minimumExcluded = true}},
        .durationParameter = 0,
    };
    return declaration;
}

} // namespace tavilo::functionlibraries
