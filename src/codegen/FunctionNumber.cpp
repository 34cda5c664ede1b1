/*
 * Computes a function's positional number by climbing from its element towards ROOT, adding one
 * decimal digit position per level of blocks.
 */
#include "codegen/FunctionNumber.h"

#include "document/XMLClasses.h"

#include <cstring>

namespace tavilo::codegen {

namespace {

// 1-based place of an element among the element children of its parent.
qint64 elementPlace(pugi::xml_node element)
{
    qint64 place = 1;
    for (pugi::xml_node s = element.previous_sibling(); s; s = s.previous_sibling()) {
        if (s.type() == pugi::node_element)
            ++place;
    }
    return place;
}

// Also true for a null node, so the climb ends on a detached fragment that has no ROOT.
bool isRootOrOutside(pugi::xml_node node)
{
    return !node || node.type() != pugi::node_element || std::strcmp(node.name(), "ROOT") == 0;
}

// Eighteen decimal places still fit in 64 bits.
constexpr int MaxDepth = 18;

} // namespace

qint64 functionNumber(const document::TXMLFONCTIONType &function)
{
    pugi::xml_node block = function.dom().parent();
    qint64 number = elementPlace(function.dom());
    if (isRootOrOutside(block))
        return number;
    pugi::xml_node parent = block.parent();
    qint64 weight = 10;
    int depth = 1;
    while (!isRootOrOutside(parent)) {
        if (++depth > MaxDepth) {
            throw Error(QStringLiteral("La fonction \"%1\" est imbriquée dans trop de blocs pour être "
                                       "numérotée.")
                            .arg(QString::fromUtf8(function.dom().attribute("TITRE").value())));
        }
        // A function third in its block, itself second in its parent, gives 3 + 10 * 2 = 23. The
        // topmost block, directly under ROOT, ends the loop before its own place is added.
        number += weight * elementPlace(block);
        block = parent;
        parent = parent.parent();
        weight *= 10;
    }
    return number;
}

} // namespace tavilo::codegen
