#pragma once

#include "document/XmlNode.h"

#include <memory>

namespace tavilo::document {

// A deep copy of one element kept outside any open document: the copied
// trial type or block waiting to be pasted, the session copied to subjects,
// the function handed to the stimulus editor. Views into it work like views
// into the document; its own modified flag is separate.
class XmlFragment
{
public:
    XmlFragment() = default;
    explicit XmlFragment(const XmlNode &source)
        : m_data(std::make_unique<Data>())
    {
        m_data->dom.append_copy(source.dom());
    }

    bool isEmpty() const { return !m_data || !m_data->dom.first_child(); }

    template <class Node>
    Node as() const
    {
        return Node(m_data ? m_data->dom.first_child() : pugi::xml_node(),
                    m_data ? &m_data->state : nullptr);
    }

private:
    struct Data
    {
        pugi::xml_document dom;
        DomState state;
    };
    std::unique_ptr<Data> m_data;
};

} // namespace tavilo::document
