#pragma once

#include "simulation/StepBatch.h"

#include <QStringList>

#include <vector>

namespace tavilo::simulation {

// The values channels take at the steps they are sampled at, the way a
// channel graph accepts them: Index 1, then every `period` steps (1, 1 +
// d, 1 + 2d, ...). A step whose Index does not move on (a library that
// stays in INIT) is taken once.
class AcceptedSamples : public StepObserver
{
public:
    // The channels and their periods (the channel table's column 3); the
    // runner must watch them.
    void addChannel(const QString &name, int period);

    void stepsTaken(const StepBatch &batch) override;

    const QStringList &channels() const { return m_names; }
    const std::vector<float> &values(int channel) const { return m_channels[size_t(channel)].values; }

private:
    struct Channel
    {
        int period = 1;
        qint64 nextIndex = 1;
        std::vector<float> values;
    };

    QStringList m_names;
    std::vector<Channel> m_channels;
};

} // namespace tavilo::simulation
