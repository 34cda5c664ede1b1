#pragma once

#include <QtGlobal>

#include <random>

namespace tavilo::platform {

// A pseudo-random source with uniform draws. The program owns one, seeded
// from the clock once at start; operations that draw take the generator as a
// parameter, so a test can seed its own and reproduce a result exactly.
class RandomGenerator
{
public:
    explicit RandomGenerator(quint32 seed = 0)
        : m_engine(seed)
    {
    }

    void seed(quint32 seed) { m_engine.seed(seed); }

    // A uniform integer in [0, bound); bound must be positive.
    int below(int bound)
    {
        return std::uniform_int_distribution<int>(0, bound - 1)(m_engine);
    }

    // A uniform real in [0, 1).
    double unit() { return std::uniform_real_distribution<double>(0.0, 1.0)(m_engine); }

private:
    std::mt19937 m_engine;
};

} // namespace tavilo::platform
