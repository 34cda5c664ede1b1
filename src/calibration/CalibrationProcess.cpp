/*
 * Chooses the files and start-up parameters of the calibration process from the system type text.
 * systemEntry looks the text up in kSystems, and both file names and the start-up sequence come
 * from the entry found. startCalibrationProcess loads the process, writes the parameters its kind
 * of system takes, and starts it last; an unknown type throws before the device is touched.
 */
#include "calibration/CalibrationProcess.h"

#include "calibration/AcquisitionDevice.h"
#include "calibration/MonitorSetup.h"
#include "platform/Error.h"

namespace tavilo::calibration {

namespace {

// Separates systems by the parameters their process is given, not by model.
enum class System { Pro, ProII, Gold };

struct SystemEntry
{
    const char *type;
    const char *processFile;
    char processor;
    const char *bootFile;
    System system;
};

// The type must match exactly, spaces and case included. The old cards entry loads a processor 'B'
// file but is given its parameters the way ADWINPRO is.
const SystemEntry kSystems[] = {
    {"ADWINPRO", "calibration.t", '9', "ADwin9.btl", System::Pro},
    {"ADWINGOLD", "calibrationGold.t", '9', "ADwin9.btl", System::Gold},
    {"ADWINGOLD II", "calibrationGold2.t", 'B', "ADwin11.btl", System::Gold},
    {"ADWINPRO II", "calibrationPro2.t", 'B', "ADwin11.btl", System::ProII},
    {"ADWINPRO II Old Cards", "calibrationPro2OldCards.t", 'B', "ADwin11.btl", System::Pro},
};

const SystemEntry &systemEntry(const QString &systemType)
{
    for (const SystemEntry &entry : kSystems) {
        if (systemType == QLatin1String(entry.type))
            return entry;
    }
    throw Error(QStringLiteral("Type de système inconnu : \"%1\" (voir Options, Configuration)").arg(systemType));
}

} // namespace

QString defaultBootDirectory()
{
#ifdef Q_OS_WIN
    return QStringLiteral("c:\\ADWin\\");
#else
    return QStringLiteral("/opt/adwin/");
#endif
}

// "ADWINPRO II" with process 2 gives "calibrationPro2.tB2" after the root directory, which is
// joined as it stands.
QString calibrationProcessFile(const DeviceSettings &settings)
{
    const SystemEntry &entry = systemEntry(settings.systemType);
    return settings.rootDirectory + QLatin1String(entry.processFile) + QLatin1Char(entry.processor)
           + QString::number(settings.processNumber);
}

QString bootFile(const DeviceSettings &settings)
{
    return settings.bootDirectory + QLatin1String(systemEntry(settings.systemType).bootFile);
}

quint32 digitalOutputMask(const QList<int> &numbers)
{
    quint32 mask = 0;
    for (const int number : numbers) {
        if (number >= 1 && number <= 32)
            mask |= 1u << (number - 1);
    }
    return mask;
}

// Outputs 3, 12 and 30 give 1 | 2 | 8 = 11; numbers below 1 add nothing.
int outputGroupMask(const QList<int> &numbers)
{
    int mask = 0;
    for (const int number : numbers) {
        if (number >= 1 && number <= 8)
            mask |= 1;
        else if (number >= 9 && number <= 16)
            mask |= 2;
        else if (number >= 17 && number <= 24)
            mask |= 4;
        else if (number > 24)
            mask |= 8;
    }
    return mask;
}

void startCalibrationProcess(AcquisitionDevice &device, const DeviceSettings &settings, const MonitorSetup &setup)
{
    const SystemEntry &entry = systemEntry(settings.systemType);
    device.loadProcess(calibrationProcessFile(settings));
    switch (entry.system) {
    case System::Pro: {
        device.setParameter(12, setup.singleEnded ? 0 : 1);
        // The 32-bit mask is split over two parameters, low half in 10 and high half in 11:
        // outputs 1 and 17 put 1 in each. Both are read first and combined with OR, so bits
        // already set there stay set.
        const quint32 mask = digitalOutputMask(setup.digitalOutputNumbers());
        const int low = device.parameter(10);
        const int high = device.parameter(11);
        device.setParameter(10, low | int(mask & 0xFFFFu));
        device.setParameter(11, high | int(mask >> 16));
        device.setParameter(9, 1);
        break;
    }
    case System::ProII:
        device.setParameter(10, outputGroupMask(setup.digitalOutputNumbers()));
        device.setParameter(9, 1);
        break;
    // Nothing from the monitor setup is written for these systems.
    case System::Gold:
        break;
    }
    device.startProcess(settings.processNumber);
}

} // namespace tavilo::calibration
