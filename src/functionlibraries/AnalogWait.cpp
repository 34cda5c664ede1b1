/*
 * Declares a function that takes one analogue input and two parameters, a comparison and a
 * threshold. The declaration is built once, on the first call, and returned by reference.
 */
#include "functionlibraries/FunctionDeclaration.h"

namespace tavilo::functionlibraries {

const FunctionDeclaration &functionDeclaration()
{
    // The default ">" is the key of the first choice; each choice pairs an operator with its
    // French wording. "Seuil" sets nothing but its label.
    static const FunctionDeclaration declaration{
        .name = "AnalogWait",
        .summary = "attend que l'entrée analogique remplisse la condition sur le seuil.",
        .inputs = {{"Entrée analogique", "EAN"}},
        .parameters = {{.label = "Condition",
                        .type = ParameterType::Choice,
                        .defaultValue = ">",
                        .choices = {{">", "supérieure au seuil"},
                                    {">=", "supérieure ou égale au seuil"},
                                    {"<", "inférieure au seuil"},
                                    {"<=", "inférieure ou égale au seuil"},
                                    {"=", "égale au seuil"},
                                    {"<>", "différente du seuil"}}},
                       {.label = "Seuil"}},
    };
    return declaration;
}

} // namespace tavilo::functionlibraries
