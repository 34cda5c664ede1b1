#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tavilo::hardware {

// The device types a serial port can drive, as stored in PSERIE SYSTEME.
namespace device {
inline const QString Polhemus = QStringLiteral("Polhemus");
inline const QString Ice = QStringLiteral("ICE");
inline const QString Bird = QStringLiteral("Bird");
inline const QString SummaGrid = QStringLiteral("SummaGrid IV");
inline const QString BergerLahr = QStringLiteral("BERGERLAHR");
inline const QString Coda = QStringLiteral("CODAmotion");
inline const QString CodaCan = QStringLiteral("CODAmotion (CAN)");
} // namespace device

// The values a sensor or marker delivers, as suffixes of its name: the
// channel table and the generated code must agree on them.
// Six for a 6-D sensor (position and angles), three for a marker, and
// SummaGrid's pen and buttons.
const QStringList &sixAxes();
const QStringList &threeAxes();
const QStringList &summaGridValues();

// One value a serial sensor delivers, seen as an input channel.
struct DerivedChannel
{
    QString name;
    QString valueType; // "float" or "int"
};

// The channels of a sensor named `sensorName`, in table order, for the
// sensors (markers) actually connected. ICE, BERGERLAHR and unknown devices
// deliver none.
QList<DerivedChannel> serialDerivedChannels(const QString &deviceType, const QString &sensorName,
                                            int sensorCount);

// Whether the device delivers values seen as channels (ICE and BERGERLAHR
// do not).
bool hasDerivedChannels(const QString &deviceType);

// The suffixes that renaming a sensor carries over to its derived names.
// Sensors and markers 1 to 4 are all listed whatever the port's count, so
// that references to a sensor no longer connected follow the new name too.
QStringList serialRenameSuffixes(const QString &deviceType);

} // namespace tavilo::hardware
