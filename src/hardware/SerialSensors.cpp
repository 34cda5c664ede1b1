/*
 * Derives the channel names a serial sensor delivers by appending fixed suffixes to the sensor's
 * name. serialDerivedChannels gives the full list with value types for a given sensor count, while
 * serialRenameSuffixes gives suffixes alone, without needing a count. Both draw on the same axis
 * lists and numberedSuffixes, so the names they produce stay in step. The order of the list
 * matters, because the channel table numbers its rows in that order.
 */
#include "hardware/SerialSensors.h"

namespace tavilo::hardware {

namespace {

const QString Float = QStringLiteral("float");
const QString Int = QStringLiteral("int");

QString sensorPrefix(int n)
{
    return QStringLiteral("_C%1").arg(n);
}

// Suffixes of sensors 1..count, each with its axes, then the closing one.
QStringList numberedSuffixes(int count, const QStringList &axes, const QString &last)
{
    QStringList suffixes;
    for (int n = 1; n <= count; ++n) {
        for (const QString &axis : axes)
            suffixes << sensorPrefix(n) + axis;
    }
    suffixes << last;
    return suffixes;
}

bool isCoda(const QString &deviceType)
{
    return deviceType == device::Coda || deviceType == device::CodaCan;
}

} // namespace

const QStringList &sixAxes()
{
    static const QStringList axes{QStringLiteral("_X"),      QStringLiteral("_Y"),
                                  QStringLiteral("_Z"),      QStringLiteral("_THETAX"),
                                  QStringLiteral("_THETAY"), QStringLiteral("_THETAZ")};
    return axes;
}

const QStringList &threeAxes()
{
    static const QStringList axes{QStringLiteral("_X"), QStringLiteral("_Y"), QStringLiteral("_Z")};
    return axes;
}

const QStringList &summaGridValues()
{
    static const QStringList values{QStringLiteral("_X"), QStringLiteral("_Y"), QStringLiteral("_BOUTON1"),
                                    QStringLiteral("_BOUTON2"), QStringLiteral("_BOUTON3")};
    return values;
}

QList<DerivedChannel> serialDerivedChannels(const QString &deviceType, const QString &sensorName,
                                            int sensorCount)
{
    QList<DerivedChannel> channels;
    const auto add = [&](const QString &suffix, const QString &type) {
        channels.append({sensorName + suffix, type});
    };
    if (deviceType == device::Polhemus) {
        for (const QString &suffix : numberedSuffixes(sensorCount, sixAxes(), QStringLiteral("_TEMPS")))
            add(suffix, Float);
    } else if (deviceType == device::Bird) {
        // The bird delivers the same six values whatever sensor they come
        // from, so the names repeat once per sensor.
        for (int n = 1; n <= sensorCount; ++n) {
            for (const QString &axis : sixAxes())
                add(axis, Float);
        }
        // With 2 sensors this makes 13 channels but only 7 distinct names, so a lookup by name
        // finds the first sensor's rows.
        add(QStringLiteral("_TEMPS"), Float);
    } else if (deviceType == device::SummaGrid) {
        // Written out one by one because the buttons are integers among float values; the suffixes
        // and their order match summaGridValues(), and the sensor count plays no part.
        add(QStringLiteral("_X"), Float);
        add(QStringLiteral("_Y"), Float);
        add(QStringLiteral("_BOUTON1"), Int);
        add(QStringLiteral("_BOUTON2"), Int);
        add(QStringLiteral("_BOUTON3"), Int);
        add(QStringLiteral("_TEMPS"), Float);
    } else if (isCoda(deviceType)) {
        for (const QString &suffix : numberedSuffixes(sensorCount, threeAxes(), QStringLiteral("_FRAMEID")))
            add(suffix, Float);
    }
    // Empty for a device type that none of the branches handles.
    return channels;
}

// Has to name the same devices as the branches of serialDerivedChannels: the channel table skips a
// port when this is false, so a device added only there would get no rows.
bool hasDerivedChannels(const QString &deviceType)
{
    return deviceType == device::Polhemus || deviceType == device::Bird || deviceType == device::SummaGrid
           || isCoda(deviceType);
}

QStringList serialRenameSuffixes(const QString &deviceType)
{
    // Covers sensors 1 to 4 whatever number is in use: 4 x 6 + 1 = 25 suffixes here, 4 x 3 + 1 =
    // 13 for the Coda types.
    if (deviceType == device::Polhemus)
        return numberedSuffixes(4, sixAxes(), QStringLiteral("_TEMPS"));
    // Once per axis is enough, since the names carry no sensor number.
    if (deviceType == device::Bird)
        return sixAxes() + QStringList{QStringLiteral("_TEMPS")};
    if (isCoda(deviceType))
        return numberedSuffixes(4, threeAxes(), QStringLiteral("_FRAMEID"));
    if (deviceType == device::SummaGrid)
        return summaGridValues() + QStringList{QStringLiteral("_TEMPS")};
    return {};
}

} // namespace tavilo::hardware
