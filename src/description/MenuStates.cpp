#include "description/MenuStates.h"

#include "description/Blocks.h"

namespace tavilo::description {

using namespace document;

TrialTypeMenuState trialTypeMenuState(bool trialTypeCurrent, bool trialTypeCopied)
{
    TrialTypeMenuState state;
    state.rename = state.remove = state.copy = state.globalView = trialTypeCurrent;
    state.replace = trialTypeCurrent && trialTypeCopied;
    return state;
}

BlockMenuState blockMenuState(const TXMLBLOCType &block, bool blockCopied)
{
    BlockMenuState state;
    if (block.isNull())
        return state;
    const QString kind = block.GENRE();
    const bool begin = kind == QLatin1String("DEBUT");
    const bool end = kind == QLatin1String("FIN");
    state.define = state.include = !begin && !end;
    state.insertBefore = !begin;
    // The tree node must have a next sibling: the last sub-block of a block
    // has none (a sub-block is added after it with "Inclure un Bloc").
    state.insertAfter = !end && bool(block.dom().next_sibling("BLOC"));
    state.addFunction = state.copy = true;
    state.paste = blockCopied;
    state.remove = canDeleteBlock(block);
    return state;
}

FunctionMenuState functionMenuState(bool blockSelected, const TXMLFONCTIONType &function)
{
    FunctionMenuState state;
    state.addFunction = blockSelected;
    if (!function.isNull()) {
        state.edit = state.remove = state.addFunction = true;
        state.assign = function.GENRE() != QLatin1String("S");
    }
    return state;
}

} // namespace tavilo::description
