/*
 * Supplies the declaration that LancerIHM hands to the dialog for a linear function: one input of
 * any kind, one real output, and a gain and an offset that start at 1 and 0, so that an untouched
 * dialog passes the input through unchanged.
 */
#include "functionlibraries/FunctionDeclaration.h"

namespace tavilo::functionlibraries {

const FunctionDeclaration &functionDeclaration()
{
    static const FunctionDeclaration declaration{
        .name = "GainOffset",
        .summary = "la sortie vaut l'entrée multipliée par le gain, plus le décalage. La sortie est une sortie "
                   "analogique ou un canal interne calculé réel (ni entier, ni paramètre).",
        .inputs = {{"Entrée", AnyChannel}},
        .outputs = {{"Sortie", RealResultChannel}},
        .parameters = {{.label = "Gain", .defaultValue = "1"}, {.label = "Décalage", .defaultValue = "0"}},
    };
    return declaration;
}

} // namespace tavilo::functionlibraries
