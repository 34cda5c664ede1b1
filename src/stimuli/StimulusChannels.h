#pragma once

#include "stimuli/StimuliClass.h"

#include <QList>
#include <QString>

namespace tavilo::hardware {
class TInfoCanaux;
}

namespace tavilo::stimuli {

// A channel a stimulus can drive: an output ("out"), or a plain internal
// channel ("canint", internal kind "PUR", not an array).
struct StimulusChannel
{
    QString name;
    int decimation = 1; // the channel's period in events of FEG
    SignalKind kind = SignalKind::Canint;

    // FEG / decimation.
    double frequency(int feg) const { return double(feg) / double(decimation); }
};

// "num" for value type "int", else "ana" for direction "out", else "canint".
SignalKind signalKindOf(const hardware::TInfoCanaux &table, int row);

// The stimulus channels of a document, in channel-table order.
QList<StimulusChannel> stimulusChannels(const hardware::TInfoCanaux &table);

// The one named exactly `name`, or nullptr.
const StimulusChannel *findStimulusChannel(const QList<StimulusChannel> &channels, const QString &name);

} // namespace tavilo::stimuli
