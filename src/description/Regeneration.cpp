/*
 * Connects the description to code expansion. A block is expanded from its own node alone, while a
 * function also needs its number, the expansion settings and a channel table built from the root
 * of its document.
 */
#include "description/Regeneration.h"

#include "codegen/BlockCode.h"
#include "codegen/FunctionCode.h"
#include "codegen/FunctionNumber.h"
#include "hardware/ChannelTable.h"

namespace tavilo::description {

using namespace document;

TXMLROOTType rootOf(const XmlNode &node)
{
    // A declaration or a comment may come before the root element, so nodes of other types are
    // skipped.
    pugi::xml_node element = node.dom().root().first_child();
    while (element && element.type() != pugi::node_element)
        element = element.next_sibling();
    return {element, node.domState()};
}

hardware::TInfoCanaux channelTable(const TXMLROOTType &root, const settings::Configuration &configuration)
{
    return hardware::BuildChannelTable(root, configuration);
}

void regenerateBlock(TXMLBLOCType block)
{
    codegen::ExpandBlockCode(block);
}

void regenerateFunction(TXMLFONCTIONType function, const settings::Configuration &configuration)
{
    const qint64 number = codegen::functionNumber(function);
    const hardware::TInfoCanaux table = channelTable(rootOf(function), configuration);
    codegen::ExpandFunctionCode(function, number, codegen::expansionSettings(configuration), table);
}

} // namespace tavilo::description
