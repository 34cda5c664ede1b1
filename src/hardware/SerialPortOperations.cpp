/*
 * Looks up a serial port's element in the document and copies its stored values into a plain
 * settings structure. The lookups do not call requireSerialPort: a port the document does not use
 * gives an empty result, not an error.
 */
#include "hardware/SerialPortOperations.h"

namespace tavilo::hardware {

using namespace document;

void requireSerialPort(int port)
{
    if (port != 1 && port != 2)
        throw Error(QStringLiteral("Le port série %1 n'existe pas : seuls les ports 1 et 2 sont gérés.").arg(port));
}

std::optional<TXMLPSERIEType> serialPortElement(const TXMLROOTType &root, int port)
{
    // The first element with the port number wins.
    for (const TXMLPSERIEType element : root.PSERIE()) {
        if (element.NUMERO() == port)
            return element;
    }
    return std::nullopt;
}

std::optional<SerialPortSettings> serialPortSettings(const TXMLROOTType &root, int port)
{
    const std::optional<TXMLPSERIEType> e = serialPortElement(root, port);
    if (!e)
        return std::nullopt;
    SerialPortSettings s;
    s.name = e->NOM();
    s.deviceType = e->SYSTEME();
    s.baudRate = e->BAUDRATE();
    s.dataBits = e->NBBITDATA();
    s.stopBits = e->NBBITSTOP();
    s.parity = e->PARITE();
    s.handshake = e->FLUX();
    s.mode = e->MODE();
    // The cast drops any fraction: 62.5 becomes 62.
    s.frequency = int(e->FREQUENCE());
    s.sensorCount = e->NBCAPTEURS();
    return s;
}

} // namespace tavilo::hardware
