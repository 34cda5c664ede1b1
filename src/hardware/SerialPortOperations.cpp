#include "hardware/SerialPortOperations.h"

#include "document/XMLClasses.h"
#include "hardware/TrialTypeSync.h"

namespace tavilo::hardware {

using namespace document;

namespace {

constexpr int DefaultBufferSize = 1000;

void requirePort(int port)
{
    if (port != 1 && port != 2)
        throw Error(QStringLiteral("Le port série %1 n'existe pas : seuls les ports 1 et 2 sont gérés.").arg(port));
}

std::optional<TXMLPSERIEType> portElement(const TXMLROOTType &root, int port)
{
    for (const TXMLPSERIEType element : root.PSERIE()) {
        if (element.NUMERO() == port)
            return element;
    }
    return std::nullopt;
}

} // namespace

void applySerialPort(const TXMLROOTType &root, int port, const SerialPortSettings &s)
{
    requirePort(port);
    validate(s);
    const std::optional<TInfoCanaux> before = tableBeforeChange(root);

    QString formerName;
    TXMLPSERIETypeList ports = root.PSERIE();
    if (const std::optional<TXMLPSERIEType> former = portElement(root, port)) {
        formerName = former->NOM();
        ports.Remove(*former);
    }
    TXMLPSERIEType element = ports.Add();
    element.setNUMERO(port);
    element.setNOM(s.name);
    element.setSYSTEME(s.deviceType);
    element.setBAUDRATE(s.baudRate);
    element.setNBBITDATA(s.dataBits);
    element.setNBBITSTOP(s.stopBits);
    element.setPARITE(s.parity);
    element.setFLUX(s.handshake);
    element.setMODE(s.mode);
    element.setFREQUENCE(s.frequency);
    element.setNBCAPTEURS(s.sensorCount);
    element.setTAILLETAMPON(DefaultBufferSize);

    renameInTrialTypes(root, before, formerName, s.name, s.deviceType);
}

void releaseSerialPort(const TXMLROOTType &root, int port)
{
    requirePort(port);
    const std::optional<TXMLPSERIEType> former = portElement(root, port);
    if (!former)
        return;
    const QString name = former->NOM();
    const QString deviceType = former->SYSTEME();
    const std::optional<TInfoCanaux> before = tableBeforeChange(root);
    // Deleted before the table is built, so that the code expanded again
    // sees the data indices the other port keeps from now on.
    root.PSERIE().Remove(*former);
    renameInTrialTypes(root, before, name, QString(), deviceType);
}

std::optional<SerialPortSettings> serialPortSettings(const TXMLROOTType &root, int port)
{
    const std::optional<TXMLPSERIEType> e = portElement(root, port);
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
    s.frequency = int(e->FREQUENCE());
    s.sensorCount = e->NBCAPTEURS();
    return s;
}

} // namespace tavilo::hardware
