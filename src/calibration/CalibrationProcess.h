#pragma once

#include <QList>
#include <QString>

namespace tavilo::calibration {

class AcquisitionDevice;
struct MonitorSetup;

// Where the calibration process runs: taken from the configuration by the
// window and the command line.
struct DeviceSettings
{
    QString systemType = QStringLiteral("ADWINPRO");
    int deviceNumber = 336; // LinkAddress
    int processNumber = 1;  // NumProcess
    QString rootDirectory;  // RepRacine, ending with the separator
    QString bootDirectory;  // where the driver keeps its boot files, ending with the separator
};

// Where the acquisition driver keeps its boot files on this platform.
QString defaultBootDirectory();

// RepRacine + the file of the system type + the processor letter + the
// process number ("calibration.t91" for ADWINPRO and process 1). Throws
// tavilo::Error for an unknown system type.
QString calibrationProcessFile(const DeviceSettings &settings);
// "ADwin9.btl" for ADWINPRO and ADWINGOLD, "ADwin11.btl" for the II systems.
QString bootFile(const DeviceSettings &settings);

// Bit (number - 1) set for every digital output, combined with a bitwise OR
// (a channel listed twice is counted once); numbers outside 1 to 32 are left
// out.
quint32 digitalOutputMask(const QList<int> &numbers);
// The output groups of a Pro II system: 1 for outputs 1 to 8, 2 for 9 to 16,
// 4 for 17 to 24, 8 above.
int outputGroupMask(const QList<int> &numbers);

// Loads the calibration process of the system type, writes its configuration
// parameters (output masks and input wiring) and starts it. The device's
// errors go to its error notification.
void startCalibrationProcess(AcquisitionDevice &device, const DeviceSettings &settings, const MonitorSetup &setup);

} // namespace tavilo::calibration
