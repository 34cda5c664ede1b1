#pragma once

#include "document/XmlNode.h"

#include <memory>

namespace tavilo::document {

// A copy of a whole document taken before an operation that writes in many
// places (a channel change expands every trial type again): when the
// operation fails half-way, restore() puts the document back exactly as it
// was, its modified flag included.
//
// The restore works in place: it gives back their attributes and text to the
// elements that are still there and only replaces the runs of children that
// the operation added or removed, so the views that pages hold on untouched
// elements (the trial type on screen, its blocks) stay valid.
class DocumentSnapshot
{
public:
    // Any element of the document will do.
    explicit DocumentSnapshot(const XmlNode &anyElement);
    ~DocumentSnapshot();
    DocumentSnapshot(const DocumentSnapshot &) = delete;
    DocumentSnapshot &operator=(const DocumentSnapshot &) = delete;

    void restore();

private:
    pugi::xml_node m_root;
    DomState *m_state;
    bool m_modified;
    std::unique_ptr<pugi::xml_document> m_copy;
};

// Runs `change`; if it throws, the document of `anyElement` is restored and
// the exception goes on to the caller. The all-or-nothing form of every
// operation that rewrites the trial types.
template <class Change>
decltype(auto) allOrNothing(const XmlNode &anyElement, Change &&change)
{
    DocumentSnapshot snapshot(anyElement);
    try {
        return change();
    } catch (...) {
        snapshot.restore();
        throw;
    }
}

} // namespace tavilo::document
