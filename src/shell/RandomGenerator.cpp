/*
 * Holds one shared generator, built on first use, and seeds it by folding the clock count's upper
 * bits into its low 32.
 */
#include "shell/RandomGenerator.h"

#include <chrono>

namespace tavilo::shell {

RandomGenerator &programRandom()
{
    static RandomGenerator generator;
    return generator;
}

void seedProgramRandomFromClock()
{
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    programRandom().seed(static_cast<quint32>(now ^ (now >> 32)));
}

} // namespace tavilo::shell
