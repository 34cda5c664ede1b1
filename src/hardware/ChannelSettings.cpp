/*
 * Checks the settings of a channel or serial port before they are used, through one validate
 * overload per kind. Each overload runs small shared checks in turn, and the first that fails
 * throws an Error whose text is meant for the user, so only one problem is reported at a time.
 * Nothing is corrected or returned: coming back normally means that every check passed. Name rules
 * and the digital limits of each system type come from the channel rules, and the serial choices
 * from the serial port rules.
 */
#include "hardware/ChannelSettings.h"

#include "hardware/ChannelRules.h"
#include "hardware/SerialPortRules.h"
#include "platform/Error.h"
#include "platform/Numbers.h"

#include <cmath>

namespace tavilo::hardware {

namespace {

void requireName(const QString &name)
{
    checkChannelName(name);
}

void requireFrequency(const QString &name, double frequency)
{
    // The negated comparison refuses NaN as well as zero and negative values; infinity needs the
    // separate test.
    if (!(frequency > 0.0) || !std::isfinite(frequency)) {
        throw Error(QStringLiteral("La fréquence du canal \"%1\" doit être strictement positive (%2 Hz).")
                        .arg(name, platform::formatReal(frequency)));
    }
}

void requireRange(const QString &what, int value, int low, int high)
{
    // Both ends are allowed: with 1 to 32, the values 1 and 32 pass, while 0 and 33 throw.
    if (value < low || value > high) {
        throw Error(QStringLiteral("%1 doit être compris entre %2 et %3 (%4).")
                        .arg(what)
                        .arg(low)
                        .arg(high)
                        .arg(value));
    }
}

// Compares by plain equality against the allowed list. The caller passes the text to show
// separately, because T may be a number that needs its own formatting.
template <class T>
void requireOneOf(const QString &what, const T &value, const QList<T> &allowed, const QString &shown)
{
    if (!allowed.contains(value))
        throw Error(QStringLiteral("%1 \"%2\" n'est pas une valeur proposée.").arg(what, shown));
}

void validateDigital(const DigitalChannelSettings &settings, const QString &systemType,
                     DigitalDirection direction)
{
    requireName(settings.name);
    // The general range comes first because checkDigitalNumber tests only the limits of Gold
    // systems. On such a system, output 5 passes here and is refused by the next check, while
    // output 40 is refused here already.
    requireRange(QStringLiteral("Le numéro d'un canal numérique"), settings.number, 1, 32);
    const DigitalNumberCheck check = checkDigitalNumber(systemType, direction, settings.number);
    if (!check.accepted)
        throw Error(check.message);
}

} // namespace

void validate(const AnalogInputSettings &settings)
{
    requireName(settings.name);
    requireFrequency(settings.name, settings.frequency);
    requireRange(QStringLiteral("Le numéro d'une entrée analogique"), settings.number, 1, 32);
    // The allowed gains are not a continuous range, so a list is used: 3 is refused although it
    // lies between 2 and 4.
    requireOneOf(QStringLiteral("Le gain"), settings.gain, QList<int>{1, 2, 4, 8},
                 QString::number(settings.gain));
}

void validate(const AnalogOutputSettings &settings)
{
    requireName(settings.name);
    requireFrequency(settings.name, settings.frequency);
    requireRange(QStringLiteral("Le numéro d'une sortie analogique"), settings.number, 1, 4);
}

void validate(const DigitalInputSettings &settings, const QString &systemType)
{
    validateDigital(settings, systemType, DigitalDirection::Input);
}

void validate(const DigitalOutputSettings &settings, const QString &systemType)
{
    validateDigital(settings, systemType, DigitalDirection::Output);
}

void validate(const InternalChannelSettings &settings)
{
    requireName(settings.name);
    requireOneOf(QStringLiteral("Le type de canal interne"), settings.kind,
                 QList<QString>{QStringLiteral("PUR"), QStringLiteral("PARAMETRE")}, settings.kind);
    requireOneOf(QStringLiteral("Le format"), settings.format,
                 QList<QString>{QStringLiteral("Flottant"), QStringLiteral("Entier")}, settings.format);
    // The kind decides what frequencyOrParameter means: a frequency in Hz for "PUR", which may be
    // fractional, or a parameter number otherwise. As the kind was checked above, only "PARAMETRE"
    // goes past this block.
    if (settings.kind == QLatin1String("PUR")) {
        requireFrequency(settings.name, settings.frequencyOrParameter);
        return;
    }
    const double parameter = settings.frequencyOrParameter;
    // Comparing with the floor refuses fractions: 12.5 differs from 12. NaN is refused too, since
    // it differs from everything, and infinity fails the upper limit.
    if (parameter != std::floor(parameter) || parameter < 1 || parameter > 64) {
        throw Error(QStringLiteral("Le numéro de paramètre du canal \"%1\" doit être un entier compris "
                                   "entre 1 et 64 (%2).")
                        .arg(settings.name, platform::formatReal(parameter)));
    }
}

void validate(const SerialPortSettings &s)
{
    // checkChannelName would refuse an empty name too, but its message speaks of a channel; this
    // one names the serial port's sensor.
    if (s.name.isEmpty())
        throw Error(QStringLiteral("Le nom du capteur du port série ne peut pas être vide."));
    // The sensor's name begins each of its channels' names.
    checkChannelName(s.name);
    requireOneOf(QStringLiteral("Le type d'appareil"), s.deviceType, serial::deviceTypes(), s.deviceType);
    if (s.baudRate <= 0)
        throw Error(QStringLiteral("La vitesse de transfert doit être strictement positive (%1).").arg(s.baudRate));
    requireOneOf(QStringLiteral("Le nombre de bits de données"), s.dataBits, serial::dataBitCounts(),
                 QString::number(s.dataBits));
    requireOneOf(QStringLiteral("Le nombre de bits de stop"), s.stopBits, serial::stopBitCounts(),
                 platform::formatReal(s.stopBits));
    requireOneOf(QStringLiteral("La parité"), s.parity, serial::parities(), s.parity);
    requireOneOf(QStringLiteral("Le contrôle de flux"), s.handshake, serial::handshakes(), s.handshake);
    requireOneOf(QStringLiteral("Le mode"), s.mode, serial::modes(), s.mode);
    // The frequency is a whole number here, so unlike requireFrequency no test for NaN or infinity
    // is needed.
    if (s.frequency <= 0) {
        throw Error(QStringLiteral("La fréquence du port série \"%1\" doit être un entier strictement "
                                   "positif (%2 Hz).")
                        .arg(s.name)
                        .arg(s.frequency));
    }
    requireRange(QStringLiteral("Le nombre de capteurs"), s.sensorCount, 1, 4);
}

} // namespace tavilo::hardware
