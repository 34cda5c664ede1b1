#pragma once

#include "calibration/CalibrationProcess.h"
#include "calibration/MonitorLoop.h"

#include <QStringList>

#include <memory>

namespace tavilo::settings {
struct Configuration;
}

namespace tavilo::calibration {

class AcquisitionDevice;

// The device behind the window, by the name the configuration gives it
// (Peripherique of [ADBasic]): "Simulation", the simulated system, is the
// only one this workstation has. Throws tavilo::Error for another name.
std::unique_ptr<AcquisitionDevice> createDevice(const QString &kind);
QStringList deviceKinds();

// The configuration's values for the calibration process: system type, link
// address, process number, root directory.
DeviceSettings deviceSettings(const settings::Configuration &configuration);
// Network mode, lock server and port. Throws tavilo::Error when network
// mode is on and the port is not a port number.
LoopSettings loopSettings(const settings::Configuration &configuration);

} // namespace tavilo::calibration
