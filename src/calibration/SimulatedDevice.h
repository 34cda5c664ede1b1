#pragma once

#include "adwin/DeviceModel.h"
#include "calibration/AcquisitionDevice.h"

#include <QHash>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <random>

namespace tavilo::calibration {

// An acquisition system without hardware: it boots, loads and runs processes
// like the real one and honours the host side of the calibration process's
// parameter contract, so that the window, the command line and the tests work
// on any workstation.
//
// The calibration process (a loaded file whose name starts with
// "calibration") serves the host between two host accesses, as the real one
// serves it between two events:
// - parameter 1 (analog input 1 to 32) is converted into parameter 2 (0 to
//   65535, the gain code of parameter 14 applied), then cleared;
// - parameter 3 (a digital input's bit mask) gives parameter 4, then is cleared;
// - writing parameter 5 sets that analog output to parameter 6, writing
//   parameter 7 sets digital output bit parameter 7 to parameter 8;
// - parameter 9 = 1 applies the output configuration of parameters 10 and 11
//   (bit masks; a mask of output groups for the Pro II process) and is cleared;
// - parameter 13 is the state word of the digital outputs; a bit that is not
//   configured as an output stays 0. The Gold processes drive bits 17 to 32.
//
// Its lines are those of the simulated ADwin system's device model: each
// analog input is a slow sine of its own frequency and phase with a little
// noise; each digital input changes state every second or so.
class SimulatedDevice : public AcquisitionDevice
{
public:
    // Seconds on a monotonic clock.
    using Clock = std::function<double()>;

    enum ErrorCode {
        NotBooted = 1,
        UnknownBootFile = 2,
        BadProcessFile = 3,
        WrongProcessor = 4,
        ProcessNotLoaded = 5,
        BadProcessNumber = 6,
        BadParameterNumber = 7,
        SimulatedFailure = 100,
    };

    static constexpr int ParameterCount = 80;
    static constexpr int ProcessCount = 10;

    // `seed` makes the noise repeatable; without a clock the device uses the
    // time elapsed since its creation.
    explicit SimulatedDevice(unsigned seed = 1, Clock clock = {});

    // From now on every call of the named driver function ("Boot",
    // "Load_Process", "Get_Par", ...) fails with `code`.
    void failOperation(const QString &functionName, int code = SimulatedFailure);
    void clearFailures();
    // A stalled calibration process keeps running but no longer serves the
    // host's conversion requests.
    void setStalled(bool stalled) { m_stalled = stalled; }

    // What the outputs are driven to, for whoever watches the simulated system.
    int analogOutput(int channel) const { return m_lines.analogOutput(channel); }
    quint32 digitalOutputs() const { return m_lines.digitalOutputs(); }
    bool isBooted() const { return m_processor != 0; }
    int deviceNumber() const { return m_deviceNumber; }

    void setDeviceNumber(int number) override { m_deviceNumber = number; }
    int bootedTest() override;
    void boot(const QString &bootFile) override;
    void loadProcess(const QString &processFile) override;
    void startProcess(int process) override;
    void stopProcess(int process) override;
    int processStatus(int process) override;
    int parameter(int index) override;
    void setParameter(int index, int value) override;
    QString errorText(int code) override;

private:
    enum class ProcessKind { Other, Pro, ProII, Gold };
    struct Process
    {
        ProcessKind kind = ProcessKind::Other;
        bool running = false;
    };

    bool fails(const QString &functionName) const;
    bool checkProcessNumber(const QString &functionName, int process) const;
    bool checkParameterNumber(const QString &functionName, int index) const;
    // The loaded process `process`; nothing (the error reported) when the
    // call fails or no process is loaded under that number.
    Process *loadedProcess(const QString &functionName, int process);
    // One event of each running calibration process.
    void serve();
    void serveConfiguration(ProcessKind kind);
    double now() const;

    Clock m_clock;
    std::shared_ptr<std::mt19937> m_noise;
    QHash<QString, int> m_failing;
    bool m_stalled = false;
    int m_deviceNumber = 0;
    char m_processor = 0; // '9' or 'B' once booted
    std::map<int, Process> m_processes;
    std::array<int, ParameterCount + 1> m_parameters{}; // numbered from 1
    bool m_analogWritten = false;
    bool m_digitalWritten = false;
    adwin::DeviceModel m_lines;
};

} // namespace tavilo::calibration
