#pragma once

// Two translations of one trial type held against each other: the values a
// channel takes at its sampled steps in the Pascal simulation and in the
// real-time program, sample for sample.

#include <QString>
#include <QStringList>

#include <span>

namespace tavilo::document {
class TXMLSTType;
}

namespace tavilo::trialrun {

// Equal within single precision: a difference of at most 1e-5 of the
// larger value, or 1e-6.
bool withinFloatPrecision(double a, double b);

struct ChannelComparison
{
    QString channel;
    bool same = true;
    double largest = 0;     // the largest difference over the samples both have
    qint64 firstIndex = 0;  // the simulation's Index of the first difference
    qint64 simulationSamples = 0;
    qint64 programSamples = 0;
    QStringList writers;    // the TITRE of the functions that write the channel
};

// Sample k is the channel's value at the step of Index 1 + k × period. A
// sample one side has and the other has not is a difference.
ChannelComparison compareChannel(const QString &channel, std::span<const float> simulation,
                                 std::span<const float> program, int period);

// The titles of the trial type's functions that write the channel (those
// that name it as an output, transfers aside), in block order.
QStringList writerTitles(const document::TXMLSTType &trialType, const QString &channel);

// "NAME\tidentique\t0" or "NAME\tdifférent\t0.5\tIndex 1001\tFiltrage, Seuil".
QString comparisonLine(const ChannelComparison &comparison);

} // namespace tavilo::trialrun
