/*
 * Builds a pyramid of minimum and maximum blocks over a sample run and answers extremes queries
 * from it. Growth only adds blocks, since update() resumes each level where its entries end.
 * range() reads the ragged ends of a query at fine levels and its middle at coarser ones, so
 * update() must have seen the samples first.
 */
#include "charts/SignalEnvelope.h"

#include <algorithm>

namespace tavilo::charts {

void SignalEnvelope::clear()
{
    m_levels.clear();
    m_count = 0;
}

qsizetype SignalEnvelope::blockSize(int level)
{
    qsizetype size = Factor;
    for (int i = 0; i < level; ++i)
        size *= Factor;
    return size;
}

void SignalEnvelope::update(std::span<const float> samples)
{
    const qsizetype count = qsizetype(samples.size());
    // A shorter run cannot be the old one grown, so every level is rebuilt; changed values at an
    // equal or greater length go unnoticed and need clear() first.
    if (count < m_count) {
        clear();
    }
    m_count = count;
    // Level L gets every whole block of Factor entries of level L − 1.
    for (int level = 0;; ++level) {
        const qsizetype below = level == 0 ? count : qsizetype(m_levels[std::size_t(level - 1)].size());
        const qsizetype blocks = below / Factor;
        if (blocks == 0)
            break;
        if (std::size_t(level) == m_levels.size())
            m_levels.emplace_back();
        std::vector<MinMax> &entries = m_levels[std::size_t(level)];
        // Starts after the blocks already stored. For 5000 samples the levels end up with 312, 19
        // and 1 entries.
        for (qsizetype block = qsizetype(entries.size()); block < blocks; ++block) {
            MinMax extremes;
            const qsizetype first = block * Factor;
            if (level == 0) {
                for (qsizetype k = first; k < first + Factor; ++k)
                    extremes.add(samples[std::size_t(k)]);
            } else {
                const std::vector<MinMax> &lower = m_levels[std::size_t(level - 1)];
                for (qsizetype k = first; k < first + Factor; ++k)
                    extremes.add(lower[std::size_t(k)]);
            }
            entries.push_back(extremes);
        }
        if (blocks < Factor)
            break;
    }
}

int SignalEnvelope::levelFor(double samples) const
{
    // With three levels, 300 samples give level 1: blocks of 256 fit, blocks of 4096 do not.
    int level = -1;
    while (level + 1 < levelCount() && double(blockSize(level + 1)) <= samples)
        ++level;
    return level;
}

MinMax SignalEnvelope::scan(std::span<const float> samples, int level, qsizetype first, qsizetype last) const
{
    MinMax extremes;
    if (level < 0) {
        for (qsizetype k = first; k < last; ++k)
            extremes.add(samples[std::size_t(k)]);
    } else {
        const std::vector<MinMax> &entries = m_levels[std::size_t(level)];
        for (qsizetype k = first; k < last; ++k)
            extremes.add(entries[std::size_t(k)]);
    }
    return extremes;
}

MinMax SignalEnvelope::range(std::span<const float> samples, qsizetype first, qsizetype last) const
{
    // Limited to what update() has seen, so every whole block inside the range has its entry.
    const qsizetype count = std::min(qsizetype(samples.size()), m_count);
    first = std::clamp<qsizetype>(first, 0, count);
    last = std::clamp<qsizetype>(last, first, count);
    MinMax extremes;
    // [first, last) in units of the current level; climb while a whole
    // block of the next level fits, taking the ragged ends at this level.
    int level = -1;
    qsizetype unit = 1;
    // For [10, 600) of 5000 samples: samples 10–15 and 592–599, level 0 entries 1–15 and 32–36,
    // then level 1 entry 1.
    while (level + 1 < levelCount()) {
        const qsizetype next = blockSize(level + 1);
        const qsizetype alignedFirst = (first + next - 1) / next * next;
        const qsizetype alignedLast = last / next * next;
        if (alignedFirst >= alignedLast)
            break;
        extremes.add(scan(samples, level, first / unit, alignedFirst / unit));
        extremes.add(scan(samples, level, alignedLast / unit, last / unit));
        first = alignedFirst;
        last = alignedLast;
        ++level;
        unit = next;
    }
    extremes.add(scan(samples, level, first / unit, last / unit));
    return extremes;
}

} // namespace tavilo::charts
