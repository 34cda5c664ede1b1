#pragma once

#include <QString>

namespace tavilo::hardware {

// The settings of one channel as the channel dialogs hand them over: already
// converted from the dialog's fields, so that an operation either writes
// every attribute or, when a setting is invalid, nothing at all. The
// defaults are those a dialog offers for a new channel.

struct AnalogInputSettings
{
    QString name;
    double frequency = 0; // Hz, one of FEG/k
    int gain = 1;         // 1, 2, 4 or 8
    int number = 1;       // hardware input 1 to 32
    QString unit = QStringLiteral("Volt");
};

struct AnalogOutputSettings
{
    QString name;
    double frequency = 0; // Hz
    int number = 1;       // hardware output 1 to 4
};

// Digital channels share the frequency of CTRLESNUM.
struct DigitalChannelSettings
{
    QString name;
    int number = 1; // bit 1 to 32, restricted by the system type
};
struct DigitalInputSettings : DigitalChannelSettings
{
};
struct DigitalOutputSettings : DigitalChannelSettings
{
};

struct InternalChannelSettings
{
    QString name;
    QString kind = QStringLiteral("PUR");         // "PUR" or "PARAMETRE"
    double frequencyOrParameter = 0;              // Hz for "PUR", parameter 1 to 64 for "PARAMETRE"
    int size = 1;                                 // "PUR" only; below 1 is taken as 1
    QString format = QStringLiteral("Flottant"); // "Flottant" or "Entier"
    bool propagate = false;                       // "PARAMETRE" only
};

struct SerialPortSettings
{
    QString name;
    QString deviceType; // one of serial::deviceTypes()
    int baudRate = 115200;
    int dataBits = 8;     // 5 to 8
    double stopBits = 1;  // 1, 1.5 or 2
    QString parity = QStringLiteral("Sans");
    QString handshake = QStringLiteral("no handshake (DTR/DSR)");
    QString mode = QStringLiteral("Continu (120,60,40,30 Hz)");
    int frequency = 120;  // whole Hz
    int sensorCount = 1;  // 1 to 4
};

// Each check throws tavilo::Error with the message to show when a setting is
// outside what the dialogs offer. `systemType` selects the digital number
// rules.
void validate(const AnalogInputSettings &settings);
void validate(const AnalogOutputSettings &settings);
void validate(const DigitalInputSettings &settings, const QString &systemType);
void validate(const DigitalOutputSettings &settings, const QString &systemType);
void validate(const InternalChannelSettings &settings);
void validate(const SerialPortSettings &settings);

} // namespace tavilo::hardware
