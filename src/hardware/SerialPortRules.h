#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavilo::hardware {

// The values a serial port setting is offered, in the order offered; the
// first value of each list is its default.
namespace serial {
const QStringList &deviceTypes();
const QList<int> &baudRates();
const QList<int> &dataBitCounts();
const QList<double> &stopBitCounts();
const QStringList &parities();
const QStringList &handshakes();
const QStringList &modes();
const QList<int> &sensorCounts();

// In this mode the frequency follows the sensor count (120, 60, 40, 30 Hz).
inline const QString ContinuousListMode = QStringLiteral("Continu (120,60,40,30 Hz)");
inline const QString OnDemandMode = QStringLiteral("A la demande");
inline const QString ContinuousMode = QStringLiteral("Continu");
} // namespace serial

// How the frequency control of a port behaves.
enum class FrequencyField {
    FollowsSensorCount, // a fixed list showing 120, 60, 40 or 30 Hz for 1 to 4 sensors
    FreeText,           // a whole number typed freely
    Fixed,              // shown, not changeable
};

// The controls of a port after a device type was chosen: their values and
// which of them the user may change.
struct SerialPortControls
{
    int baudRate = 0;
    int dataBits = 0;
    double stopBits = 0;
    QString parity;
    QString handshake;
    QString mode;
    int frequency = 0;
    int sensorCount = 1;

    bool baudRateEditable = true;
    bool dataBitsEditable = true;
    bool stopBitsEditable = true;
    bool parityEditable = true;
    bool handshakeEditable = true;
    bool modeEditable = false;
    FrequencyField frequencyField = FrequencyField::Fixed;
    bool sensorCountEditable = false; // chosen from the list
    bool sensorCountTypeable = false; // may also be typed

    QString warning; // shown in a warning box when the type is chosen; empty when none
};

// The defaults of a device type on port `port` (1 or 2) of an experiment
// sampled at `feg` Hz.
SerialPortControls serialPortDefaults(const QString &deviceType, int feg, int port);

// The mode rule: in the mode "Continu (120,60,40,30 Hz)" the frequency is
// 120, 60, 40 or 30 Hz for 1 to 4 sensors and cannot be typed; in any other
// mode it is typed freely (nothing is returned then).
std::optional<int> continuousModeFrequency(const QString &mode, int sensorCount);

// Applies the mode rule to controls whose mode or sensor count changed.
void applyModeRule(SerialPortControls &controls);

// The warning shown when "CODAmotion (CAN)" is chosen for port 1 or 2.
QString codaCanWarning(int port);

} // namespace tavilo::hardware
