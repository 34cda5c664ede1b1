/*
 * Declares a comparison with a 0 or 1 result for the dialog that LancerIHM opens: one input, one
 * output and a threshold. The threshold may name a channel, which is why the parameter carries its
 * own accepted kinds.
 */
#include "functionlibraries/FunctionDeclaration.h"

namespace tavilo::functionlibraries {

const FunctionDeclaration &functionDeclaration()
{
    static const FunctionDeclaration declaration{
        .name = "Seuil",
        .summary = "la sortie vaut 1 tant que l'entrée dépasse le seuil, 0 sinon. Le seuil est une valeur ou "
                   "une voie.",
        .inputs = {{"Entrée", AnyChannel}},
        .outputs = {{"Sortie (0 ou 1)", WritableChannel}},
        .parameters = {{.label = "Seuil", .type = ParameterType::RealOrChannel, .kinds = AnyChannel}},
    };
    return declaration;
}

} // namespace tavilo::functionlibraries
