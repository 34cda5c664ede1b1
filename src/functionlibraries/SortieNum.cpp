/*
 * Declares a function with no input that sets one digital output to a fixed level.
 */
#include "functionlibraries/FunctionDeclaration.h"

namespace tavilo::functionlibraries {

const FunctionDeclaration &functionDeclaration()
{
    // The default must be the first text of a choice pair ("1"), not the longer wording beside it
    // ("1 (active)").
    static const FunctionDeclaration declaration{
        .name = "SortieNum",
        .summary = "met la sortie numérique à la valeur choisie, sur son bit, à la période des sorties "
                   "numériques.",
        .outputs = {{"Sortie numérique", "SNUM"}},
        .parameters = {{.label = "Valeur",
                        .type = ParameterType::Choice,
                        .defaultValue = "1",
                        .choices = {{"1", "1 (active)"}, {"0", "0 (inactive)"}}}},
    };
    return declaration;
}

} // namespace tavilo::functionlibraries
