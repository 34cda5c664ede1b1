#include "lockproto/LockProtocol.h"

#include <QStringList>
#include <QtEndian>

namespace tavilo::lockproto {

quint16 wirePortFor(quint16 configuredPort)
{
    // The configured number's bytes, as they lie in memory, read in network order.
    return qFromBigEndian(configuredPort);
}

quint16 storedPortField(quint16 wirePort)
{
    return qToBigEndian(wirePort);
}

std::optional<quint16> parsePortNumber(const QString &text)
{
    bool ok = false;
    const uint value = text.trimmed().toUInt(&ok, 10);
    if (!ok || value < 1 || value > 65535)
        return std::nullopt;
    return static_cast<quint16>(value);
}

QString formatIpv4(quint32 address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg((address >> 24) & 0xff)
        .arg((address >> 16) & 0xff)
        .arg((address >> 8) & 0xff)
        .arg(address & 0xff);
}

std::optional<quint32> parseIpv4(const QString &text)
{
    // Strict dotted-quad only: four decimal fields of 0 to 255, no shorthand
    // forms such as "127.1", so that what the user typed is what gets bound.
    const QStringList fields = text.trimmed().split(QLatin1Char('.'));
    if (fields.size() != 4)
        return std::nullopt;
    quint32 address = 0;
    for (const QString &field : fields) {
        if (field.isEmpty() || field.size() > 3)
            return std::nullopt;
        for (QChar c : field) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        }
        const uint value = field.toUInt();
        if (value > 255)
            return std::nullopt;
        address = (address << 8) | value;
    }
    return address;
}

QString clientKey(quint32 address, quint16 wirePort)
{
    return formatIpv4(address) + QStringLiteral(" : ") + QString::number(storedPortField(wirePort));
}

} // namespace tavilo::lockproto
