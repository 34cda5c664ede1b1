/*
 * Holds the choices offered for a serial port and works out the control values and locks that
 * follow from a device type. serialPortDefaults starts from the first entry of each list, then
 * overrides what the device needs; for the Polhemus it ends with applyModeRule, which derives the
 * frequency from mode and sensor count. The order of the lists therefore matters: moving a first
 * entry changes the defaults. Each list is built on first call and shared by reference afterwards.
 */
#include "hardware/SerialPortRules.h"

#include "hardware/SerialSensors.h"

namespace tavilo::hardware {

namespace serial {

const QStringList &deviceTypes()
{
    static const QStringList types{device::Polhemus,   device::Ice,  device::Bird,   device::SummaGrid,
                                   device::BergerLahr, device::Coda, device::CodaCan};
    return types;
}

const QList<int> &baudRates()
{
    // The highest rate stands last so that 115200 remains the default; only the CAN device selects
    // 1000000 by itself.
    static const QList<int> rates{115200, 57600, 38400, 19200, 9600, 4800, 2400, 1200, 600, 300, 1000000};
    return rates;
}

const QList<int> &dataBitCounts()
{
    static const QList<int> counts{8, 7, 6, 5};
    return counts;
}

const QList<double> &stopBitCounts()
{
    static const QList<double> counts{1.0, 1.5, 2.0};
    return counts;
}

const QStringList &parities()
{
    static const QStringList values{QStringLiteral("Sans"), QStringLiteral("Paire"), QStringLiteral("Impaire")};
    return values;
}

const QStringList &handshakes()
{
    static const QStringList values{QStringLiteral("no handshake (DTR/DSR)"),
                                    QStringLiteral("Hardware handshake (RTS/CTS)"),
                                    QStringLiteral("software handshake (Xon/Xoff)"), QStringLiteral("RS485")};
    return values;
}

const QStringList &modes()
{
    static const QStringList values{ContinuousListMode, OnDemandMode, ContinuousMode};
    return values;
}

const QList<int> &sensorCounts()
{
    static const QList<int> counts{1, 2, 3, 4};
    return counts;
}

} // namespace serial

std::optional<int> continuousModeFrequency(const QString &mode, int sensorCount)
{
    if (mode != serial::ContinuousListMode)
        return std::nullopt;
    switch (sensorCount) {
    case 2:
        return 60;
    case 3:
        return 40;
    case 4:
        return 30;
    // One sensor, and any count outside 2 to 4, gives 120 Hz.
    default:
        return 120;
    }
}

void applyModeRule(SerialPortControls &controls)
{
    if (const std::optional<int> frequency = continuousModeFrequency(controls.mode, controls.sensorCount)) {
        controls.frequency = *frequency;
        controls.frequencyField = FrequencyField::FollowsSensorCount;
    } else {
        // The frequency keeps its current value; only the way it is edited changes.
        controls.frequencyField = FrequencyField::FreeText;
    }
}

QString codaCanWarning(int port)
{
    // Port 1 asks for 15 kHz; any other number gets the 10 kHz text.
    if (port == 1) {
        return QStringLiteral("Attention : pour utiliser le CODAmotion avec le port CAN du keithley, n'oubliez "
                              "pas de \n\r régler la fréquence d'échantillonnage globale à 15kHz ou plus.");
    }
    return QStringLiteral("Attention : pour utiliser le CODAmotion avec le port CAN du keithley, n'oubliez pas "
                          "\n\rde régler la fréquence d'échantillonnage globale à 10kHz ou plus.");
}

SerialPortControls serialPortDefaults(const QString &deviceType, int feg, int port)
{
    // Every setting at the first value of its list; only the baud rate and
    // the line settings changeable.
    SerialPortControls c;
    c.baudRate = serial::baudRates().first();
    c.dataBits = serial::dataBitCounts().first();
    c.stopBits = serial::stopBitCounts().first();
    c.parity = serial::parities().first();
    c.handshake = serial::handshakes().first();
    c.mode = serial::modes().first();
    // Agrees with the first mode and one sensor, for which continuousModeFrequency also gives 120.
    // A device type matched by no branch below keeps these values, with mode, frequency and sensor
    // count locked.
    c.frequency = 120;
    c.sensorCount = 1;

    if (deviceType == device::Polhemus) {
        c.modeEditable = true;
        c.sensorCountEditable = true;
        // Has to follow the choice of mode and sensor count, which it reads; here it gives 120 Hz
        // and ties the field to the sensor count.
        applyModeRule(c);
    } else if (deviceType == device::Ice) {
        c.mode = serial::OnDemandMode;
        c.frequency = 100;
        c.frequencyField = FrequencyField::FreeText;
    } else if (deviceType == device::Bird) {
        c.mode = serial::OnDemandMode;
        // The frequency field stays Fixed, unlike that of the other on-demand devices.
        c.frequency = 100;
    } else if (deviceType == device::SummaGrid) {
        c.baudRate = 19200;
        c.mode = serial::OnDemandMode;
        c.frequency = 100;
        c.frequencyField = FrequencyField::FreeText;
    } else if (deviceType == device::BergerLahr) {
        // The drive follows the real-time loop itself; its mode keeps the
        // first entry without the frequency rule.
        c.baudRate = 9600;
        c.dataBits = 7;
        // Has to match an entry of parities() exactly, as the settings are plain texts.
        c.parity = QStringLiteral("Paire");
        c.frequency = feg;
    } else if (deviceType == device::Coda || deviceType == device::CodaCan) {
        c.mode = serial::ContinuousMode;
        // Starts at the experiment's own sampling frequency, so the channel period is 1 until the
        // user types another value.
        c.frequency = feg;
        c.frequencyField = FrequencyField::FreeText;
        c.sensorCountEditable = true;
        if (deviceType == device::CodaCan) {
            c.baudRate = 1000000;
            // The CAN variant also lets the count be typed, and locks the baud rate and line
            // settings at the values set here and above.
            c.sensorCountTypeable = true;
            c.baudRateEditable = false;
            c.handshakeEditable = false;
            c.parityEditable = false;
            c.stopBitsEditable = false;
            c.dataBitsEditable = false;
            c.warning = codaCanWarning(port);
        }
    }
    return c;
}

} // namespace tavilo::hardware
