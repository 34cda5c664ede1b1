/*
 * Turns the loaded configuration into what the calibration code takes: a device picked by name,
 * the process settings and the loop settings. The settings functions fill fresh structures and
 * touch no device or server. A device name or port that cannot be used ends in an Error whose
 * message tells the user which setting to look at.
 */
#include "calibration/MonitorConfiguration.h"

#include "calibration/SimulatedDevice.h"
#include "lockproto/LockProtocol.h"
#include "platform/Error.h"
#include "settings/Configuration.h"

#include <QRandomGenerator>

namespace tavilo::calibration {

namespace {

const QString SimulationKind = QStringLiteral("Simulation");

} // namespace

QStringList deviceKinds()
{
    return {SimulationKind};
}

std::unique_ptr<AcquisitionDevice> createDevice(const QString &kind)
{
    // Case does not matter, so "simulation" matches too. The random seed gives each new device its
    // own noise.
    if (kind.compare(SimulationKind, Qt::CaseInsensitive) == 0)
        return std::make_unique<SimulatedDevice>(QRandomGenerator::global()->generate());
    throw Error(QStringLiteral("Périphérique d'acquisition inconnu : \"%1\" (Peripherique de [ADBasic] dans "
                               "Tavilo2.ini ; disponible sur ce poste : %2)")
                    .arg(kind, deviceKinds().join(QStringLiteral(", "))));
}

DeviceSettings deviceSettings(const settings::Configuration &c)
{
    DeviceSettings settings;
    settings.systemType = c.SystemType;
    settings.deviceNumber = c.LinkAddress;
    settings.processNumber = c.NumProcess;
    settings.rootDirectory = c.RepRacine;
    settings.bootDirectory = defaultBootDirectory();
    return settings;
}

LoopSettings loopSettings(const settings::Configuration &c)
{
    LoopSettings settings;
    settings.network = c.EnReseau;
    settings.serverAddress = c.IPServeur;
    // Outside network mode the port text is not even parsed: a malformed one does no harm and the
    // default stays.
    if (c.EnReseau) {
        const auto port = lockproto::parsePortNumber(c.Port);
        if (!port)
            throw Error(QStringLiteral("Port du serveur de verrou invalide : \"%1\" (voir Options, Configuration)")
                            .arg(c.Port));
        settings.port = *port;
    }
    return settings;
}

} // namespace tavilo::calibration
