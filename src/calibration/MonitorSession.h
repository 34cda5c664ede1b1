#pragma once

#include "calibration/CalibrationProcess.h"
#include "calibration/MonitorSetup.h"
#include "platform/Error.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <chrono>
#include <optional>

namespace tavilo::calibration {

class AcquisitionDevice;

// An error the acquisition driver reported; message() is the text to show.
class DeviceFailure : public Error
{
public:
    using Error::Error;
};

// The calibration process did not do what the host asked of it in time.
class ProcessTimeout : public Error
{
public:
    using Error::Error;
};

// "Erreur ADWinPro - Erreur dans la fonction  "F" avec le message "T"".
QString deviceErrorMessage(const QString &functionName, const QString &errorText);
// "DIO N°n mis à v", shown when a digital output was written.
QString digitalOutputStatus(int number, int value);

// A value to write to output `output` (its position in MonitorSetup::outputs):
// the raw value of an analog output, 0 or 1 for a digital one.
struct OutputCommand
{
    int output = 0;
    int value = 0;

    friend bool operator==(const OutputCommand &, const OutputCommand &) = default;
};

// One refresh of every input, then every output.
struct CycleResult
{
    int number = 0;      // 1 for the first refresh
    double time = 0;     // seconds since the first refresh: the lines' clock
    qint64 beganNs = 0;  // steady clock, when the refresh began and ended
    qint64 endedNs = 0;
    // Per input, in setup order: volts for an analog input, 0 or 1 for a
    // digital one.
    QList<double> inputs;
    // The digital outputs' state word (parameter 13), read on the first refresh.
    std::optional<quint32> outputState;
    // What was written to the outputs during this refresh, in setup order.
    QList<OutputCommand> written;
};

// The host side of the calibration process on one device: connecting,
// starting the process, refreshing the lines, stopping. Errors the device
// reports (except those of its booted test) end the operation in progress
// with DeviceFailure and are remembered: a session that saw one leaves the
// process alone.
//
// Not thread-safe: one thread at a time drives a session.
class MonitorSession
{
public:
    static constexpr std::chrono::milliseconds DefaultConversionTimeout{500};

    MonitorSession(AcquisitionDevice &device, MonitorSetup setup, DeviceSettings settings,
                   std::chrono::milliseconds conversionTimeout = DefaultConversionTimeout);
    ~MonitorSession();
    MonitorSession(const MonitorSession &) = delete;
    MonitorSession &operator=(const MonitorSession &) = delete;

    const MonitorSetup &setup() const { return m_setup; }
    const DeviceSettings &settings() const { return m_settings; }

    // Selects the device and boots it when its booted test asks for it.
    void connect();
    // Loads the calibration process, writes its parameters and starts it.
    void startProcess();
    bool processStarted() const { return m_started; }

    // Converts every input (waiting for the process to clear each request, at
    // most the conversion timeout: ProcessTimeout), then writes `commands`.
    CycleResult refresh(const QList<OutputCommand> &commands);

    // Whether the process still runs (its status is 1).
    bool processRunning();
    // Stops the process when it was started here and no device error was
    // seen; otherwise does nothing.
    void stopProcess();

    bool hasDeviceError() const { return m_failed; }
    // The message of the first device error, empty while none occurred.
    const QString &deviceError() const { return m_error; }

private:
    void throwIfFailed() const;
    double readAnalog(const MonitoredInput &input);
    double readDigital(const MonitoredInput &input);
    // Waits until `parameter` reads 0 or the process has stopped.
    void waitCleared(int parameter, const MonitoredInput &input);

    AcquisitionDevice &m_device;
    const MonitorSetup m_setup;
    const DeviceSettings m_settings;
    const std::chrono::milliseconds m_conversionTimeout;
    bool m_started = false;
    bool m_failed = false;
    QString m_error;
    int m_refreshes = 0;
    std::optional<std::chrono::steady_clock::time_point> m_firstRefresh;
};

} // namespace tavilo::calibration

Q_DECLARE_METATYPE(tavilo::calibration::CycleResult)
