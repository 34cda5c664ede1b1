/*
 * Gathers, batch after batch, the watched values that fall on each channel's sampling grid, each
 * channel keeping its own next Index between batches.
 */
#include "simulation/AcceptedSamples.h"

#include <algorithm>

namespace tavilo::simulation {

void AcceptedSamples::addChannel(const QString &name, int period)
{
    m_names << name;
    Channel channel;
    channel.period = std::max(1, period);
    m_channels.push_back(channel);
}

void AcceptedSamples::stepsTaken(const StepBatch &batch)
{
    for (size_t c = 0; c < m_channels.size(); ++c) {
        Channel &channel = m_channels[c];
        const int position = int(batch.channels().indexOf(m_names[qsizetype(c)]));
        if (position < 0)
            continue;
        for (int step = 0; step < batch.stepCount(); ++step) {
            // With period 3, Indexes 1, 4 and 7 are taken; a repeated Index no longer matches,
            // since nextIndex has moved on.
            if (batch.index(step) != channel.nextIndex)
                continue;
            channel.values.push_back(float(batch.value(step, position)));
            channel.nextIndex += channel.period;
        }
    }
}

} // namespace tavilo::simulation
