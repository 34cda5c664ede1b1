#pragma once

namespace tavilo::pages {

// What the main window asks of every page it hosts. A page reads the current
// document (shell/CurrentDocument.h) and writes through to it at once; the
// main window decides when it loads, clears and refreshes.
class DocumentPage
{
public:
    virtual ~DocumentPage() = default;

    // A document was opened or created: fill every control from it.
    virtual void loadFromDocument() = 0;
    // The document was closed: empty every control. The document may
    // already be gone: do not read it here.
    virtual void clearPage() = 0;
    // The page is being shown: refresh it from the document.
    virtual void refreshOnShow() {}
    // A tick of the main window's refresh timer (grid headings and the like).
    virtual void refreshHeadings() {}
    // The program is about to end: stop what runs (a simulation) and release
    // what it holds. Called before the question about saving.
    virtual void programClosing() {}
};

} // namespace tavilo::pages
