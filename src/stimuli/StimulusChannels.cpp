/*
 * Picks from the channel table the rows a stimulus can drive and gives each its period and signal
 * kind. The list keeps the table's order, and lookups by name run on it.
 */
#include "stimuli/StimulusChannels.h"

#include "hardware/InfoCanaux.h"

namespace tavilo::stimuli {

using hardware::TInfoCanaux;

SignalKind signalKindOf(const TInfoCanaux &table, int row)
{
    // The value type is tested first, so an "out" channel of type "int" is "num", not "ana".
    if (table.cell(TInfoCanaux::ValueType, row) == QLatin1String("int"))
        return SignalKind::Num;
    if (table.cell(TInfoCanaux::Direction, row) == QLatin1String("out"))
        return SignalKind::Ana;
    return SignalKind::Canint;
}

QList<StimulusChannel> stimulusChannels(const TInfoCanaux &table)
{
    QList<StimulusChannel> channels;
    for (int row = 0; row < table.rowCount(); ++row) {
        const QString direction = table.cell(TInfoCanaux::Direction, row);
        const bool plainInternal = direction == QLatin1String("canint")
                                   && table.cell(TInfoCanaux::InternalKind, row) == QLatin1String("PUR")
                                   && table.cell(TInfoCanaux::ArrayFlag, row) == QLatin1String("0");
        if (direction != QLatin1String("out") && !plainInternal)
            continue;
        // Period text that is not a whole number reads as 0; the frequency is then not finite, and
        // sampleCountFor refuses it.
        channels.append({table.cell(TInfoCanaux::Name, row), table.cell(TInfoCanaux::Period, row).toInt(),
                         signalKindOf(table, row)});
    }
    return channels;
}

const StimulusChannel *findStimulusChannel(const QList<StimulusChannel> &channels, const QString &name)
{
    for (const StimulusChannel &channel : channels) {
        if (channel.name == name)
            return &channel;
    }
    return nullptr;
}

} // namespace tavilo::stimuli
