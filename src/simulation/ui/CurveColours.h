#pragma once

#include "shell/RandomGenerator.h"

#include <QColor>

namespace tavilo::simulation {

// The 16 colours a simulation graph's curve is drawn from: aqua, blue, cream,
// fuchsia, green, lime, maroon, money green, navy, olive, purple, red, sky
// blue, teal, white, yellow.
inline constexpr int CurveColourCount = 16;
QColor curveColour(int index);
// One of them, uniformly, from `random`.
QColor drawCurveColour(shell::RandomGenerator &random);

} // namespace tavilo::simulation
