#pragma once

#include "document/XmlNode.h"

#include <iterator>

namespace tavilo::document {

QString listIndexMessage(int index, int count);

// A repeated element seen as a list: the children of one parent element that
// carry the item name, in document order, whatever other children lie between
// them. The list is a view, not a container: it holds no state beyond the
// parent element and the item name.
//
// Items(i) walks the children, so a loop over Items(0..Count-1) is quadratic;
// iterate with a range-for instead when the list may be long.
template <class Item>
class XmlNodeList
{
public:
    XmlNodeList(pugi::xml_node parent, DomState *state, const char *itemName)
        : m_parent(parent)
        , m_state(state)
        , m_itemName(itemName)
    {
    }

    const char *itemName() const { return m_itemName; }
    XmlNode owner() const { return XmlNode(m_parent, m_state); }

    int Count() const
    {
        int count = 0;
        for (pugi::xml_node n = m_parent.child(m_itemName); n; n = n.next_sibling(m_itemName))
            ++count;
        return count;
    }

    bool isEmpty() const { return !m_parent.child(m_itemName); }

    Item Items(int index) const
    {
        if (index >= 0) {
            int i = 0;
            for (pugi::xml_node n = m_parent.child(m_itemName); n; n = n.next_sibling(m_itemName)) {
                if (i++ == index)
                    return Item(n, m_state);
            }
        }
        throw DocumentError(listIndexMessage(index, Count()), owner().path());
    }

    // A new item without attributes, appended as the last child of the parent.
    Item Add()
    {
        touch();
        return Item(m_parent.append_child(m_itemName), m_state);
    }

    // A new item without attributes at child position `position` of the parent,
    // counted over all its child nodes whatever their names.
    Item Insert(int position)
    {
        const pugi::xml_node before = childAt(position);
        touch();
        if (!before)
            return Item(m_parent.append_child(m_itemName), m_state);
        return Item(m_parent.insert_child_before(m_itemName, before), m_state);
    }

    // A deep copy of `source` (from this or any other DOM) appended at the end,
    // or inserted at child position `position` of the parent.
    Item AddCopy(const XmlNode &source)
    {
        touch();
        return Item(m_parent.append_copy(source.dom()), m_state);
    }

    Item InsertCopy(int position, const XmlNode &source)
    {
        const pugi::xml_node before = childAt(position);
        touch();
        if (!before)
            return Item(m_parent.append_copy(source.dom()), m_state);
        return Item(m_parent.insert_copy_before(source.dom(), before), m_state);
    }

    void Delete(int index)
    {
        const Item item = Items(index);
        m_parent.remove_child(item.dom());
        touch();
    }

    void Clear()
    {
        pugi::xml_node n = m_parent.child(m_itemName);
        if (!n)
            return;
        while (n) {
            const pugi::xml_node next = n.next_sibling(m_itemName);
            m_parent.remove_child(n);
            n = next;
        }
        touch();
    }

    // Removes that item; returns its former index, or -1 when it is not an
    // item of this list.
    int Remove(const XmlNode &item)
    {
        const int index = IndexOf(item);
        if (index >= 0) {
            m_parent.remove_child(item.dom());
            touch();
        }
        return index;
    }

    int IndexOf(const XmlNode &item) const
    {
        int i = 0;
        for (pugi::xml_node n = m_parent.child(m_itemName); n; n = n.next_sibling(m_itemName)) {
            if (n == item.dom())
                return i;
            ++i;
        }
        return -1;
    }

    class iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Item;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Item;

        iterator() = default;
        iterator(pugi::xml_node node, DomState *state, const char *name)
            : m_node(node)
            , m_state(state)
            , m_name(name)
        {
        }
        Item operator*() const { return Item(m_node, m_state); }
        iterator &operator++()
        {
            m_node = m_node.next_sibling(m_name);
            return *this;
        }
        iterator operator++(int)
        {
            iterator previous = *this;
            ++*this;
            return previous;
        }
        bool operator==(const iterator &other) const { return m_node == other.m_node; }

    private:
        pugi::xml_node m_node;
        DomState *m_state = nullptr;
        const char *m_name = nullptr;
    };

    iterator begin() const { return iterator(m_parent.child(m_itemName), m_state, m_itemName); }
    iterator end() const { return iterator(pugi::xml_node(), m_state, m_itemName); }

protected:
    pugi::xml_node childAt(int position) const
    {
        int i = 0;
        for (pugi::xml_node n = m_parent.first_child(); n; n = n.next_sibling()) {
            if (i++ == position)
                return n;
        }
        if (position != i)
            throw DocumentError(listIndexMessage(position, i), owner().path());
        return {};
    }

    void touch() const
    {
        if (m_state)
            m_state->modified = true;
    }

    pugi::xml_node m_parent;
    DomState *m_state = nullptr;
    const char *m_itemName = nullptr;
};

} // namespace tavilo::document
