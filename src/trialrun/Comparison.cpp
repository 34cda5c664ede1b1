/*
 * Compares two sample series of one channel, looks up which functions write it, and formats the
 * outcome as one tab-separated line. compareChannel leaves the list of writers empty, so
 * comparisonLine prints "aucune fonction" for a differing channel unless the caller has filled it,
 * for instance from writerTitles. No state is kept between calls.
 */
#include "trialrun/Comparison.h"

#include "document/XMLClasses.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <cmath>

namespace tavilo::trialrun {

namespace {

// Takes the block's own functions first and then descends into nested blocks, so titles come out
// depth first.
void collectWriters(const document::TXMLBLOCType &block, const QString &channel, QStringList &titles)
{
    for (const document::TXMLFONCTIONType function : block.FONCTION()) {
        const QString file = function.FICHIER();
        if (file == QLatin1String("Transfert") || file == QLatin1String("Transfert_Ice"))
            continue;
        for (const document::TXMLSORTIEType output : function.SORTIE()) {
            if (output.NOM() == channel) {
                titles << function.TITRE();
                // A function naming the channel in several outputs adds its title once;
                // writerTitles drops the equal titles of different functions.
                break;
            }
        }
    }
    for (const document::TXMLBLOCType nested : block.BLOC())
        collectWriters(nested, channel, titles);
}

} // namespace

bool withinFloatPrecision(double a, double b)
{
    // Any comparison with NaN is false, so two NaN samples have to be declared equal here.
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    const double difference = std::fabs(a - b);
    // The absolute limit serves values near zero, the relative one large values: 1000 and 1000.005
    // differ by 0.005, within 0.01.
    return difference <= 1e-6 || difference <= 1e-5 * std::max(std::fabs(a), std::fabs(b));
}

ChannelComparison compareChannel(const QString &channel, std::span<const float> simulation,
                                 std::span<const float> program, int period)
{
    ChannelComparison result;
    result.channel = channel;
    result.simulationSamples = qint64(simulation.size());
    result.programSamples = qint64(program.size());
    const size_t common = std::min(simulation.size(), program.size());
    std::optional<size_t> first;
    for (size_t k = 0; k < common; ++k) {
        const double a = simulation[k];
        const double b = program[k];
        // A NaN difference counts as 0, so a channel can be reported as different with a largest
        // difference of 0.
        result.largest = std::max(result.largest, std::isnan(a - b) ? 0.0 : std::fabs(a - b));
        if (!first && !withinFloatPrecision(a, b))
            first = k;
    }
    // The common part agrees, so the first difference is the first sample that only one side has.
    if (!first && simulation.size() != program.size())
        first = common;
    if (first) {
        result.same = false;
        // Sample 100 at a period of 10 gives Index 1001; a period below 1 counts as 1.
        result.firstIndex = 1 + qint64(*first) * std::max(1, period);
    }
    return result;
}

QStringList writerTitles(const document::TXMLSTType &trialType, const QString &channel)
{
    QStringList titles;
    for (const document::TXMLBLOCType block : trialType.BLOC())
        collectWriters(block, channel, titles);
    titles.removeDuplicates();
    return titles;
}

QString comparisonLine(const ChannelComparison &c)
{
    QString line = c.channel + (c.same ? QStringLiteral("\tidentique\t") : QStringLiteral("\tdifférent\t"))
                   + platform::formatReal(c.largest, u'.');
    if (c.same)
        return line;
    line += QStringLiteral("\tIndex %1").arg(c.firstIndex);
    if (c.simulationSamples != c.programSamples) {
        line += QStringLiteral(" (%1 échantillons en simulation, %2 dans le programme)")
                    .arg(c.simulationSamples)
                    .arg(c.programSamples);
    }
    line += u'\t' + (c.writers.isEmpty() ? QStringLiteral("aucune fonction") : c.writers.join(QStringLiteral(", ")));
    return line;
}

} // namespace tavilo::trialrun
