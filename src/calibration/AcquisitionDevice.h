#pragma once

#include <QString>

#include <functional>

namespace tavilo::calibration {

// The acquisition system as the calibration window uses it: the operations of
// the acquisition control, by role. A driver reports a failure the way the
// control does: the operation returns a neutral value (0) and the error
// notification receives the driver's function name and an error code, whose
// text errorText() gives.
//
// Not thread-safe: one thread at a time uses a device (the window while it
// connects and after monitoring, the monitoring loop in between).
class AcquisitionDevice
{
public:
    using ErrorHandler = std::function<void(const QString &functionName, int code)>;

    virtual ~AcquisitionDevice() = default;

    // Replaces the error notification (none: errors go unnoticed).
    void setErrorHandler(ErrorHandler handler) { m_errorHandler = std::move(handler); }

    // Selects the device by its number (the configured link address).
    virtual void setDeviceNumber(int number) = 0;
    // Nonzero when the device needs a boot; the errors of this test are
    // reported under the function name "Test_Version".
    virtual int bootedTest() = 0;
    virtual void boot(const QString &bootFile) = 0;
    virtual void loadProcess(const QString &processFile) = 0;
    virtual void startProcess(int process) = 0;
    virtual void stopProcess(int process) = 0;
    // 1 while the process runs.
    virtual int processStatus(int process) = 0;
    // Global integer parameters.
    virtual int parameter(int index) = 0;
    virtual void setParameter(int index, int value) = 0;
    virtual QString errorText(int code) = 0;

protected:
    AcquisitionDevice() = default;

    void reportError(const QString &functionName, int code) const
    {
        if (m_errorHandler)
            m_errorHandler(functionName, code);
    }

private:
    ErrorHandler m_errorHandler;
};

// The function names under which drivers report their errors.
namespace function {
inline const QString TestVersion = QStringLiteral("Test_Version");
inline const QString Boot = QStringLiteral("Boot");
inline const QString LoadProcess = QStringLiteral("Load_Process");
inline const QString StartProcess = QStringLiteral("Start_Process");
inline const QString StopProcess = QStringLiteral("Stop_Process");
inline const QString ProcessStatus = QStringLiteral("Process_Status");
inline const QString GetPar = QStringLiteral("Get_Par");
inline const QString SetPar = QStringLiteral("Set_Par");
} // namespace function

} // namespace tavilo::calibration
