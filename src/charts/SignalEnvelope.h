#pragma once

// Minimum and maximum of a long run of samples at every scale, so that a
// chart draws millions of samples in the time of a few thousand: level 0
// holds the extremes of each block of 16 samples, level 1 of each block of
// 256, and so on, each 16 times coarser, until a level has fewer than 16
// blocks. The levels grow as samples are appended; only whole blocks are
// kept, the samples of the last partial block are read directly.
//
// The envelope holds no samples: every call is given the same sample run
// (which may have moved in memory and grown at its end since the last call).
// Not-a-number samples are ignored.

#include <QtGlobal>

#include <limits>
#include <span>
#include <vector>

namespace tavilo::charts {

struct MinMax
{
    float min = std::numeric_limits<float>::infinity();
    float max = -std::numeric_limits<float>::infinity();

    bool isEmpty() const { return !(min <= max); }
    void add(float value)
    {
        if (value < min)
            min = value;
        if (value > max)
            max = value;
    }
    void add(const MinMax &other)
    {
        if (other.min < min)
            min = other.min;
        if (other.max > max)
            max = other.max;
    }
};

class SignalEnvelope
{
public:
    static constexpr qsizetype Factor = 16;

    // Forgets every level (the samples were replaced).
    void clear();
    // Brings the levels up to date with `samples`, whose first
    // sampleCount() values are the ones seen before.
    void update(std::span<const float> samples);
    qsizetype sampleCount() const { return m_count; }

    // Samples per block of a level: 16^(level + 1).
    static qsizetype blockSize(int level);
    int levelCount() const { return int(m_levels.size()); }

    // The coarsest level whose blocks are at most `samples` long, −1 when
    // even level 0 is too coarse (then single samples are the unit).
    int levelFor(double samples) const;

    // Extremes of samples [first, last), clamped to the run; empty when the
    // range is. Costs at most about 2 × 16 entries per level.
    MinMax range(std::span<const float> samples, qsizetype first, qsizetype last) const;

private:
    // Extremes of entries [first, last) of a level (−1: the samples).
    MinMax scan(std::span<const float> samples, int level, qsizetype first, qsizetype last) const;

    std::vector<std::vector<MinMax>> m_levels;
    qsizetype m_count = 0;
};

} // namespace tavilo::charts
