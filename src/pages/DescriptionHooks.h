#pragma once

class QMenu;

namespace tavilo::pages {

// What the main window does for the trial-type description page besides the
// common page duties. The page implements this next to DocumentPage.
class DescriptionHooks
{
public:
    virtual ~DescriptionHooks() = default;

    // The page's "O&utils" menu, inserted at position 1 of the menu bar while
    // the page is shown (after its refreshOnShow), or nullptr for none.
    virtual QMenu *toolsMenu() = 0;
    // The channel and library popup menus are rebuilt each time the
    // Description tab is selected (not when it is shown again while already
    // selected).
    virtual void rebuildPopupMenus() = 0;
    // Scrolls the function area by `pixels` (positive: down). The main window
    // calls it for the mouse wheel anywhere over the window, 10 pixels a step,
    // and for each drag event over the protocol tab set, 1 pixel down, so a
    // function being dragged can reach the bottom of a long block.
    virtual void scrollFunctionArea(int pixels) = 0;
};

} // namespace tavilo::pages
