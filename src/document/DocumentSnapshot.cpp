/*
 * Copies a document's outermost element with all it contains, and later writes the differences
 * back into the live DOM. restoreNode compares the two trees level by level, repairs the nodes
 * that match in place and replaces only the run of children that does not. The snapshot keeps a
 * handle on the live element, so the document must not be loaded again or closed between
 * construction and restore().
 */
#include "document/DocumentSnapshot.h"

#include <cstring>
#include <vector>

namespace tavilo::document {

namespace {

bool sameText(const char *a, const char *b)
{
    return std::strcmp(a, b) == 0;
}

// Two nodes stand for the same place when they are of the same type and,
// for elements, of the same name.
bool sameKind(const pugi::xml_node &a, const pugi::xml_node &b)
{
    return a.type() == b.type() && (a.type() != pugi::node_element || sameText(a.name(), b.name()));
}

// Order counts: the same attributes in another order are unequal, and restoreNode then writes them
// again in the saved order.
bool sameAttributes(const pugi::xml_node &current, const pugi::xml_node &saved)
{
    pugi::xml_attribute a = current.first_attribute();
    pugi::xml_attribute b = saved.first_attribute();
    for (; a && b; a = a.next_attribute(), b = b.next_attribute()) {
        if (!sameText(a.name(), b.name()) || !sameText(a.value(), b.value()))
            return false;
    }
    return !a && !b;
}

std::vector<pugi::xml_node> childrenOf(const pugi::xml_node &node)
{
    std::vector<pugi::xml_node> children;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        children.push_back(child);
    return children;
}

// Nesting is bounded by the load (MaxNestingDepth), and so is this recursion.
void restoreNode(pugi::xml_node current, const pugi::xml_node &saved)
{
    if (!sameText(current.value(), saved.value()))
        current.set_value(saved.value());
    if (!sameAttributes(current, saved)) {
        while (const pugi::xml_attribute attribute = current.first_attribute())
            current.remove_attribute(attribute);
        for (const pugi::xml_attribute attribute : saved.attributes())
            current.append_attribute(attribute.name()).set_value(attribute.value());
    }

    const std::vector<pugi::xml_node> now = childrenOf(current);
    const std::vector<pugi::xml_node> before = childrenOf(saved);
    // The children that match from the front and from the back keep their
    // identity; the run between them is replaced.
    size_t front = 0;
    // With children a, b, x, c now and a, b, c saved, front stops at 2 and back at 1: only x is
    // removed and nothing is inserted.
    while (front < now.size() && front < before.size() && sameKind(now[front], before[front]))
        ++front;
    size_t back = 0;
    // Taking front off both sizes keeps a child from being matched from both ends. With one child
    // now and two saved of the same kind, front is 1 and back stays 0.
    while (back < now.size() - front && back < before.size() - front
           && sameKind(now[now.size() - 1 - back], before[before.size() - 1 - back]))
        ++back;

    for (size_t i = 0; i < front; ++i)
        restoreNode(now[i], before[i]);
    for (size_t i = 0; i < back; ++i)
        restoreNode(now[now.size() - 1 - i], before[before.size() - 1 - i]);
    for (size_t i = front; i < now.size() - back; ++i)
        current.remove_child(now[i]);
    // Moves on to each copy just inserted, so the copies keep their saved order. It is null only
    // when nothing matched from the front, and the first copy then goes before the children kept
    // at the back.
    pugi::xml_node previous = front > 0 ? now[front - 1] : pugi::xml_node();
    for (size_t i = front; i < before.size() - back; ++i) {
        previous = previous ? current.insert_copy_after(before[i], previous) : current.prepend_copy(before[i]);
    }
}

// The outermost element above `node`.
pugi::xml_node documentElementOf(pugi::xml_node node)
{
    while (node.parent() && node.parent().type() == pugi::node_element)
        node = node.parent();
    return node;
}

} // namespace

DocumentSnapshot::DocumentSnapshot(const XmlNode &anyElement)
    : m_root(documentElementOf(anyElement.dom()))
    , m_state(anyElement.domState())
    , m_modified(m_state && m_state->modified)
    , m_copy(std::make_unique<pugi::xml_document>())
{
    // Nodes beside the outermost element, such as the XML declaration, are not copied, and
    // restore() leaves them alone.
    m_copy->append_copy(m_root);
}

DocumentSnapshot::~DocumentSnapshot() = default;

void DocumentSnapshot::restore()
{
    restoreNode(m_root, m_copy->document_element());
    // The repair works on the DOM directly, so the flag has to be put back separately.
    if (m_state)
        m_state->modified = m_modified;
}

} // namespace tavilo::document
