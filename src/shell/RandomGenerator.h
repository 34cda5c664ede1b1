#pragma once

#include "platform/RandomGenerator.h"

namespace tavilo::shell {

using platform::RandomGenerator;

// The program-wide generator, which the pages and the command-line
// companion hand to the operations that draw.
RandomGenerator &programRandom();

// Seeds the program-wide generator from the clock (done once at start).
void seedProgramRandomFromClock();

} // namespace tavilo::shell
