/*
 * Holds the fixed palette of the graph curves and draws a random entry from it.
 */
#include "simulation/ui/CurveColours.h"

#include <algorithm>

namespace tavilo::simulation {

QColor curveColour(int index)
{
    static const QColor colours[CurveColourCount] = {
        QColor(0, 255, 255),   QColor(0, 0, 255),     QColor(255, 251, 240), QColor(255, 0, 255),
        QColor(0, 128, 0),     QColor(0, 255, 0),     QColor(128, 0, 0),     QColor(192, 220, 192),
        QColor(0, 0, 128),     QColor(128, 128, 0),   QColor(128, 0, 128),   QColor(255, 0, 0),
        QColor(166, 202, 240), QColor(0, 128, 128),   QColor(255, 255, 255), QColor(255, 255, 0),
    };
    // An index out of range takes the nearest end instead of reading past the table: -1 gives aqua
    // and 16 gives yellow.
    return colours[std::clamp(index, 0, CurveColourCount - 1)];
}

QColor drawCurveColour(shell::RandomGenerator &random)
{
    return curveColour(random.below(CurveColourCount));
}

} // namespace tavilo::simulation
