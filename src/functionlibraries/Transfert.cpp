/*
 * Declares a function with no fixed inputs, outputs or parameters: the user ticks channels of any
 * kind in a single list, which the ChannelList mode asks for.
 */
#include "functionlibraries/FunctionDeclaration.h"

namespace tavilo::functionlibraries {

const FunctionDeclaration &functionDeclaration()
{
    static const FunctionDeclaration declaration{
        .name = "Transfert",
        .summary = "envoie au PC les voies cochées, pour qu'elles soient enregistrées et affichées.",
        .outputMode = OutputMode::ChannelList,
        .listKinds = AnyChannel,
    };
    return declaration;
}

} // namespace tavilo::functionlibraries
