#pragma once

// What the calibration tests share: a device that records every call it
// forwards to a simulated system, and a small experiment with a line of
// each kind.

#include "calibration/CalibrationProcess.h"
#include "calibration/SimulatedDevice.h"
#include "support/TestDocument.h"

#include <QStringList>

namespace tavilo::calibration::fixtures {

// Records "Set_Par 12 0", "Get_Par 10", "Load_Process <file>", ... and
// forwards to a simulated system (whose errors it passes on).
class RecordingDevice : public AcquisitionDevice
{
public:
    explicit RecordingDevice(SimulatedDevice::Clock clock = [] { return 0.0; })
        : system(7, std::move(clock))
    {
        system.setErrorHandler([this](const QString &name, int code) { reportError(name, code); });
    }

    void setDeviceNumber(int number) override { record("DeviceNo", number); system.setDeviceNumber(number); }
    int bootedTest() override { record("Test_Version"); return system.bootedTest(); }
    void boot(const QString &file) override { calls << "Boot " + file; system.boot(file); }
    void loadProcess(const QString &file) override { calls << "Load_Process " + file; system.loadProcess(file); }
    void startProcess(int process) override { record("Start_Process", process); system.startProcess(process); }
    void stopProcess(int process) override { record("Stop_Process", process); system.stopProcess(process); }
    int processStatus(int process) override { return system.processStatus(process); }
    int parameter(int index) override { record("Get_Par", index); return system.parameter(index); }
    void setParameter(int index, int value) override
    {
        record("Set_Par", index, value);
        system.setParameter(index, value);
    }
    QString errorText(int code) override { return system.errorText(code); }

    // The calls whose text starts with one of the prefixes, in order.
    QStringList callsStartingWith(const QStringList &prefixes) const
    {
        QStringList kept;
        for (const QString &call : calls) {
            for (const QString &prefix : prefixes) {
                if (call.startsWith(prefix)) {
                    kept << call;
                    break;
                }
            }
        }
        return kept;
    }

    SimulatedDevice system;
    QStringList calls;

private:
    void record(const char *name) { calls << QString::fromLatin1(name); }
    void record(const char *name, int a) { calls << QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(a); }
    void record(const char *name, int a, int b)
    {
        calls << QStringLiteral("%1 %2 %3").arg(QLatin1String(name)).arg(a).arg(b);
    }
};

// Two analog inputs (the first calibrated 0-5 V to 0-100 N), a digital input,
// an analog output and digital outputs 1, 3 and 20; the inputs are wired
// differentially. The channels are listed out of their kinds' order, as a
// document may hold them.
inline QByteArray monitorDocument(const QByteArray &inputRange = "-10-10V")
{
    QByteArray xml = testsupport::documentWith(
        R"(<EAN NOM="Force" FE="1000" GAIN="1" NUMERO="1" UNITE="N" AMIN="0" AMAX="5" UMIN="0" UMAX="100" TAILLETAMPON="1000" />
<SAN NOM="Consigne" FE="1000" NUMERO="2" TAILLETAMPON="1000" />
<ENUM NOM="Bouton" NUMERO="2" TAILLETAMPON="1000" />
<EAN NOM="Position" FE="1000" GAIN="2" NUMERO="4" UNITE="mm" AMIN="-10" AMAX="10" UMIN="-10" UMAX="10" TAILLETAMPON="1000" />
<SNUM NOM="Led" NUMERO="1" TAILLETAMPON="1000" />
<SNUM NOM="Buzzer" NUMERO="3" TAILLETAMPON="1000" />
<SNUM NOM="Relais" NUMERO="20" TAILLETAMPON="1000" />)");
    xml.replace(R"(AMPLITUDE="-10-10V" SEDIFF="SE")", R"(AMPLITUDE=")" + inputRange + R"(" SEDIFF="DIFF")");
    return xml;
}

inline DeviceSettings proSettings(const QString &systemType = QStringLiteral("ADWINPRO"))
{
    DeviceSettings settings;
    settings.systemType = systemType;
    settings.deviceNumber = 336;
    settings.processNumber = 1;
    settings.rootDirectory = QStringLiteral("/racine/");
    settings.bootDirectory = QStringLiteral("/adwin/");
    return settings;
}

} // namespace tavilo::calibration::fixtures
