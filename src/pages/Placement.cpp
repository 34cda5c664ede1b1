/*
 * Computes where a window can stand without covering a given widget, then moves it there. The
 * geometry is worked out on plain rectangles in global coordinates, apart from the widgets that
 * supply them.
 */
#include "pages/Placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace tavilo::pages {

namespace {

constexpr int kGap = 8;

// Both ends are inclusive: with a range of 0 to 1919 and a length of 400, position 1700 becomes
// 1520. If the length exceeds the range, the outer max wins and the start stays at `first`.
int clamped(int position, int length, int first, int last)
{
    return std::max(first, std::min(position, last - length + 1));
}

} // namespace

QPoint positionBeside(const QSize &window, const QRect &avoid, const QRect &screen)
{
    const int y = clamped(avoid.top(), window.height(), screen.top(), screen.bottom());
    const int x = clamped(avoid.left(), window.width(), screen.left(), screen.right());
    // QRect::right() is the last pixel inside. With right edges at 999 and 1919 the room is 912,
    // and the window starts at 1008, after the gap.
    const int roomRight = screen.right() - avoid.right() - kGap;
    const int roomLeft = avoid.left() - screen.left() - kGap;
    if (roomRight >= window.width())
        return {avoid.right() + 1 + kGap, y};
    if (roomLeft >= window.width())
        return {avoid.left() - kGap - window.width(), y};
    if (screen.bottom() - avoid.bottom() - kGap >= window.height())
        return {x, avoid.bottom() + 1 + kGap};
    if (avoid.top() - screen.top() - kGap >= window.height())
        return {x, avoid.top() - kGap - window.height()};
    return {roomRight >= roomLeft ? screen.right() - window.width() + 1 : screen.left(), y};
}

void placeBeside(QWidget *window, const QWidget *avoid)
{
    const QScreen *screen = avoid->screen() ? avoid->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area(avoid->mapToGlobal(QPoint(0, 0)), avoid->size());
    // The frame's size once shown; the hint before.
    const QSize size = window->isVisible() ? window->frameGeometry().size() : window->sizeHint();
    const QPoint frame = positionBeside(size, area, screen->availableGeometry());
    window->move(frame);
}

} // namespace tavilo::pages
