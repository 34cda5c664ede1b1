#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace tavilo::pages {

// Where a window of size `window` goes so that it leaves `avoid` in view
// (both in screen coordinates, within `screen`): to its right, else to its
// left, else below, else above; when no side has room, on the side with the
// most, against the screen's edge.
QPoint positionBeside(const QSize &window, const QRect &avoid, const QRect &screen);

// Moves the window `window` beside the widget `avoid` (a grid whose content
// the window changes), on the screen that shows `avoid`.
void placeBeside(QWidget *window, const QWidget *avoid);

} // namespace tavilo::pages
