#pragma once

#include "calibration/LockClient.h"
#include "calibration/MonitorSession.h"

#include <QMetaType>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

namespace tavilo::calibration {

// How the monitoring loop runs: alone, or taking turns with the other
// workstations of the acquisition system through the lock server.
struct LoopSettings
{
    static constexpr std::chrono::microseconds DefaultRefreshPeriod{10'000};

    bool network = false; // EnReseau
    QString serverAddress; // IPServeur
    quint16 port = 1000;   // Port, as configured on the workstations
    std::chrono::milliseconds lockReplyTimeout = LockClient::DefaultReplyTimeout;
    // Refreshes follow each other at this period (none: as fast as they go).
    std::chrono::microseconds refreshPeriod = DefaultRefreshPeriod;
    // Refreshes to run before the loop ends by itself; 0 runs until stopped.
    int refreshes = 0;
};

// What the loop tells as it goes, from the thread that runs it.
class MonitorObserver
{
public:
    virtual ~MonitorObserver() = default;
    // Network mode: the lock server accepted the workstation ('C', 'A').
    virtual void connected() {}
    virtual void processStarted() {}
    virtual void refreshed(const CycleResult &result) { Q_UNUSED(result) }
};

struct LoopOutcome
{
    enum class End {
        Stopped,       // requestStop()
        RefreshesDone, // the requested number of refreshes ran
        ProcessEnded,  // the process no longer runs
        Failed,        // message says why
    };
    End end = End::Stopped;
    QString message;
};

// The monitoring loop. Each turn, in network mode under the lock ('L' until
// granted ... 'E'): the first turn starts the calibration process, every
// later one refreshes the lines; then the process status is checked and the
// loop ends when the process no longer runs. Network mode opens with 'C' and
// 'A' and closes with 'I' and 'D'.
//
// Nothing waits without end: every lock request waits for its reply at most
// the reply timeout and every conversion at most the session's timeout. A
// failure ends the loop with its message after giving back what the loop
// holds (the lock, the server's entry).
class MonitorLoop
{
public:
    MonitorLoop(MonitorSession &session, LoopSettings settings);

    // Runs in the calling thread until one of the ends above.
    LoopOutcome run(MonitorObserver &observer);

    // From any thread: the loop ends at its next step (a lock request or a
    // conversion under way is finished first).
    void requestStop();
    bool stopRequested() const { return m_stop.load(); }

    // From any thread: the value to write to an output at the next refresh.
    // Of several values given before it, only the last one is written.
    void setOutput(int output, int value);

private:
    bool waitUntil(std::chrono::steady_clock::time_point due);
    QList<OutputCommand> takeOutputs();

    MonitorSession &m_session;
    const LoopSettings m_settings;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_woken;
    std::map<int, int> m_pendingOutputs; // output -> value, guarded by m_mutex
};

} // namespace tavilo::calibration

Q_DECLARE_METATYPE(tavilo::calibration::LoopOutcome)
