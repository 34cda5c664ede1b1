/*
 * Walks trial types, their blocks and the nested blocks, regenerating the code of each block and
 * function and counting them. A block is expanded before its children, and one description cache
 * is shared along the whole walk. Errors are not caught here, so a failure reaches the caller
 * without any counts.
 */
#include "codegen/TrialTypeExpansion.h"

#include "codegen/BlockCode.h"
#include "codegen/DescriptionFile.h"
#include "codegen/FunctionNumber.h"

#include <cstring>

namespace tavilo::codegen {

using namespace document;

namespace {

void expandBlock(TXMLBLOCType block, const ExpansionSettings &settings, const hardware::TInfoCanaux &table,
                 DescriptionCache &cache, ExpansionCounts &counts)
{
    // The block's own code comes first; its functions and nested blocks follow.
    ExpandBlockCode(block);
    ++counts.blocks;
    // Functions and nested blocks in the order they stand in the document.
    for (pugi::xml_node child = block.dom().first_child(); child; child = child.next_sibling()) {
        // Text and comment nodes can stand between the elements and are skipped.
        if (child.type() != pugi::node_element)
            continue;
        if (std::strcmp(child.name(), "FONCTION") == 0) {
            TXMLFONCTIONType function(child, block.domState());
            ExpandFunctionCode(function, functionNumber(function), settings, table, &cache);
            ++counts.functions;
        } else if (std::strcmp(child.name(), "BLOC") == 0) {
            // The recursion passes the same `counts`, so nested blocks add to the trial type's
            // total at any depth.
            expandBlock(TXMLBLOCType(child, block.domState()), settings, table, cache, counts);
        }
    }
}

} // namespace

ExpansionCounts expandTrialType(TXMLSTType trialType, const ExpansionSettings &settings,
                                const hardware::TInfoCanaux &table, DescriptionCache &cache)
{
    ExpansionCounts counts;
    for (TXMLBLOCType block : trialType.BLOC())
        expandBlock(block, settings, table, cache, counts);
    return counts;
}

ExpansionCounts expandAllTrialTypes(const TXMLROOTType &root, const ExpansionSettings &settings,
                                    const hardware::TInfoCanaux &table, DescriptionCache &cache)
{
    // Sums the counts per trial type: 2 blocks with 5 functions and 1 block with 3 give 3 and 8.
    ExpansionCounts total;
    for (TXMLSTType trialType : root.ST()) {
        const ExpansionCounts counts = expandTrialType(trialType, settings, table, cache);
        total.blocks += counts.blocks;
        total.functions += counts.functions;
    }
    return total;
}

} // namespace tavilo::codegen
