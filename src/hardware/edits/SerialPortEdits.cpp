/*
 * Writes a serial port's settings into the document or takes the port out of it, then brings the
 * trial types in step. Both entry points check the port number and run their edit inside
 * allOrNothing. Each edit builds a channel table before touching the port elements, changes them,
 * and ends in renameInTrialTypes, which compares that earlier table with a fresh one to find data
 * indices that moved.
 */
#include "hardware/edits/SerialPortEdits.h"

#include "document/DocumentSnapshot.h"
#include "hardware/SerialPortOperations.h"
#include "hardware/edits/TrialTypeSync.h"

namespace tavilo::edits {

using namespace document;
using hardware::TInfoCanaux;

namespace {

// Written on every replacement, so a buffer size held by the former element is not carried over.
constexpr int DefaultBufferSize = 1000;

void replacePort(const TXMLROOTType &root, int port, const hardware::SerialPortSettings &s,
                 const settings::Configuration &configuration)
{
    // Has to precede the removal and the addition below: a table built after them would already
    // hold the new indices, and no move could be found.
    const std::optional<TInfoCanaux> before = tableBeforeChange(root, configuration);

    QString formerName;
    TXMLPSERIETypeList ports = root.PSERIE();
    if (const std::optional<TXMLPSERIEType> former = hardware::serialPortElement(root, port)) {
        formerName = former->NOM();
        ports.Remove(*former);
    }
    // The port gets a fresh element instead of an edit of the former one, so its place among the
    // ports can change.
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

    // With both a device type and a new name, the rename alone does not count as a full expansion,
    // so the trial types are expanded again if an index moved or `before` is empty.
    renameInTrialTypes(root, before, formerName, s.name, configuration, s.deviceType);
}

void removePort(const TXMLROOTType &root, const TXMLPSERIEType &former,
                const settings::Configuration &configuration)
{
    // Both values are read while the element is still in the document, as the renaming needs them
    // after the removal.
    const QString name = former.NOM();
    const QString deviceType = former.SYSTEME();
    const std::optional<TInfoCanaux> before = tableBeforeChange(root, configuration);
    // Deleted before the table is built, so that the code expanded again
    // sees the data indices the other port keeps from now on.
    root.PSERIE().Remove(former);
    // The empty new name turns the renaming into a removal, which for a port that had a name
    // already expands every function, so no second pass follows.
    renameInTrialTypes(root, before, name, QString(), configuration, deviceType);
}

} // namespace

void applySerialPort(const TXMLROOTType &root, int port, const hardware::SerialPortSettings &s,
                     const settings::Configuration &configuration)
{
    hardware::requireSerialPort(port);
    hardware::validate(s);
    allOrNothing(root, [&] { replacePort(root, port, s, configuration); });
}

void releaseSerialPort(const TXMLROOTType &root, int port, const settings::Configuration &configuration)
{
    hardware::requireSerialPort(port);
    if (const std::optional<TXMLPSERIEType> former = hardware::serialPortElement(root, port))
        allOrNothing(root, [&] { removePort(root, *former, configuration); });
}

} // namespace tavilo::edits
