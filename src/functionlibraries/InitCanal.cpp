/*
 * Declares a function with no input that writes up to four chosen values to up to four chosen
 * outputs, for the dialog that LancerIHM opens.
 */
#include "functionlibraries/FunctionDeclaration.h"

namespace tavilo::functionlibraries {

const FunctionDeclaration &functionDeclaration()
{
    // Outputs and values are matched by rank alone, so the two lists must keep the same length and
    // order.
    static const FunctionDeclaration declaration{
        .name = "InitCanal",
        .summary = "donne à chaque sortie choisie (jusqu'à quatre, dans l'ordre) la valeur de même rang.",
        .outputs = {{"Sortie 1", WritableChannel},
                    {"Sortie 2", WritableChannel},
                    {"Sortie 3", WritableChannel},
                    {"Sortie 4", WritableChannel}},
        .parameters = {{.label = "Valeur de la sortie 1"},
                       {.label = "Valeur de la sortie 2"},
                       {.label = "Valeur de la sortie 3"},
                       {.label = "Valeur de la sortie 4"}},
        .outputMode = OutputMode::Leading,
    };
    return declaration;
}

} // namespace tavilo::functionlibraries
