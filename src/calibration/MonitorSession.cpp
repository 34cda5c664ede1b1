/*
 * Drives the calibration process through numbered device parameters: the host writes a request,
 * the process does the work and sets an input request back to 0. Calls go connect(),
 * startProcess(), then refresh() and processRunning() by turns, and stopProcess() at the end. The
 * device reports errors through a handler that only records the first one; throwIfFailed() then
 * turns it into an exception at chosen points, and every later operation that checks it fails the
 * same way.
 */
#include "calibration/MonitorSession.h"

#include "calibration/AcquisitionDevice.h"

#include <thread>

namespace tavilo::calibration {

namespace {

using Clock = std::chrono::steady_clock;

qint64 nanoseconds(Clock::time_point time)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
}

} // namespace

QString deviceErrorMessage(const QString &functionName, const QString &errorText)
{
    const QChar q = u'"';
    return QStringLiteral("Erreur ADWinPro - Erreur dans la fonction  ") + q + functionName + q
           + QStringLiteral(" avec le message ") + q + errorText + q;
}

QString digitalOutputStatus(int number, int value)
{
    return QStringLiteral("DIO N°%1 mis à %2").arg(number).arg(value);
}

MonitorSession::MonitorSession(AcquisitionDevice &device, MonitorSetup setup, DeviceSettings settings,
                               std::chrono::milliseconds conversionTimeout)
    : m_device(device)
    , m_setup(std::move(setup))
    , m_settings(std::move(settings))
    , m_conversionTimeout(conversionTimeout)
{
    // The handler does not throw, so no exception crosses the device's own code. It captures this,
    // which ties it to the session's lifetime.
    m_device.setErrorHandler([this](const QString &functionName, int code) {
        // The booted test reports an error whenever the device still needs
        // its boot, which is what the test is for.
        if (functionName == function::TestVersion || m_failed)
            return;
        m_failed = true;
        m_error = deviceErrorMessage(functionName, m_device.errorText(code));
    });
}

MonitorSession::~MonitorSession()
{
    // The device is only referenced and may outlive the session; a handler left in place would
    // then write to a destroyed object.
    m_device.setErrorHandler({});
}

void MonitorSession::throwIfFailed() const
{
    if (m_failed)
        throw DeviceFailure(m_error);
}

void MonitorSession::connect()
{
    throwIfFailed();
    m_device.setDeviceNumber(m_settings.deviceNumber);
    if (m_device.bootedTest() != 0)
        m_device.boot(bootFile(m_settings));
    throwIfFailed();
}

void MonitorSession::startProcess()
{
    throwIfFailed();
    startCalibrationProcess(m_device, m_settings, m_setup);
    throwIfFailed();
    // Set only after the check, since the monitoring loop chooses between starting and refreshing
    // by this flag.
    m_started = true;
}

void MonitorSession::waitCleared(int parameter, const MonitoredInput &input)
{
    const auto deadline = Clock::now() + m_conversionTimeout;
    for (int polls = 0;; ++polls) {
        // A stopped process will never clear the request, so waiting ends there too. The loop
        // learns of the stop from processRunning(), which it asks after each refresh.
        if (m_device.parameter(parameter) == 0 || m_device.processStatus(m_settings.processNumber) != 1)
            return;
        throwIfFailed();
        if (Clock::now() >= deadline) {
            throw ProcessTimeout(
                QStringLiteral("Le processus de calibration n'a pas lu l'entrée \"%1\" en %2 ms (paramètre %3 "
                               "jamais remis à 0) : le monitoring s'arrête.")
                    .arg(lineLabel(input.name, input.number))
                    .arg(m_conversionTimeout.count())
                    .arg(parameter));
        }
        // A conversion takes microseconds: spin a little, then leave the
        // processor to others while the process catches up.
        if (polls > 16)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
}

double MonitorSession::readAnalog(const MonitoredInput &input)
{
    // The gain goes first because writing the input number is the request itself: the process may
    // convert as soon as it sees it. For input 3, parameter 1 goes from 3 back to 0, and only then
    // does parameter 2 hold the raw result.
    m_device.setParameter(14, input.gain);
    m_device.setParameter(1, input.number);
    waitCleared(1, input);
    return rawToVolts(m_device.parameter(2), input.range);
}

double MonitorSession::readDigital(const MonitoredInput &input)
{
    // Input 32 has the mask 0x80000000, negative as an int but still non-zero, so it counts as a
    // request like the others.
    m_device.setParameter(3, int(input.bitMask()));
    waitCleared(3, input);
    return m_device.parameter(4) != 0 ? 1 : 0;
}

CycleResult MonitorSession::refresh(const QList<OutputCommand> &commands)
{
    throwIfFailed();
    const auto began = Clock::now();
    if (!m_firstRefresh)
        m_firstRefresh = began;

    CycleResult result;
    result.number = ++m_refreshes;
    result.time = std::chrono::duration<double>(began - *m_firstRefresh).count();
    result.inputs.reserve(m_setup.inputs.size());
    for (const MonitoredInput &input : m_setup.inputs) {
        result.inputs << (input.kind == SignalKind::Analog ? readAnalog(input) : readDigital(input));
        // A device call returns a number even when it failed; checking after each input keeps such
        // a number from being shown as a measurement.
        throwIfFailed();
    }

    if (result.number == 1)
        result.outputState = quint32(m_device.parameter(13));
    for (const OutputCommand &command : commands) {
        // A position outside the output list is skipped and does not appear in result.written.
        if (command.output < 0 || command.output >= m_setup.outputs.size())
            continue;
        const MonitoredOutput &output = m_setup.outputs[command.output];
        if (output.kind == SignalKind::Analog) {
            // The value is written before the number, as the number triggers the output. Nothing
            // is awaited here, unlike for inputs. Digital outputs are sent counted from 0: output
            // 1 goes out as 0, output 32 as 31.
            m_device.setParameter(6, command.value);
            m_device.setParameter(5, output.number);
        } else {
            m_device.setParameter(8, command.value);
            m_device.setParameter(7, output.number - 1);
        }
        result.written << command;
    }
    throwIfFailed();
    result.beganNs = nanoseconds(began);
    result.endedNs = nanoseconds(Clock::now());
    return result;
}

bool MonitorSession::processRunning()
{
    const bool running = m_device.processStatus(m_settings.processNumber) == 1;
    throwIfFailed();
    return running;
}

void MonitorSession::stopProcess()
{
    if (!m_started || m_failed)
        return;
    if (m_device.processStatus(m_settings.processNumber) == 1)
        m_device.stopProcess(m_settings.processNumber);
    // Cleared before the check, so a stop that failed is not tried again.
    m_started = false;
    throwIfFailed();
}

} // namespace tavilo::calibration
