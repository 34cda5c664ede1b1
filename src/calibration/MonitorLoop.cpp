#include "calibration/MonitorLoop.h"

#include <algorithm>
#include <memory>

namespace tavilo::calibration {

namespace {

using Clock = std::chrono::steady_clock;

// A workstation refused the lock asks again after this pause, so that it
// does not flood the server while another one works.
constexpr std::chrono::milliseconds LockRetryPause{1};

} // namespace

MonitorLoop::MonitorLoop(MonitorSession &session, LoopSettings settings)
    : m_session(session)
    , m_settings(std::move(settings))
{
}

void MonitorLoop::requestStop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_woken.notify_all();
}

void MonitorLoop::setOutput(int output, int value)
{
    std::lock_guard lock(m_mutex);
    m_pendingOutputs[output] = value;
}

QList<OutputCommand> MonitorLoop::takeOutputs()
{
    std::lock_guard lock(m_mutex);
    QList<OutputCommand> commands;
    for (const auto &[output, value] : m_pendingOutputs)
        commands << OutputCommand{output, value};
    m_pendingOutputs.clear();
    return commands;
}

bool MonitorLoop::waitUntil(Clock::time_point due)
{
    std::unique_lock lock(m_mutex);
    m_woken.wait_until(lock, due, [this] { return m_stop.load(); });
    return !m_stop.load();
}

LoopOutcome MonitorLoop::run(MonitorObserver &observer)
{
    using End = LoopOutcome::End;
    std::unique_ptr<LockClient> lock;
    try {
        if (m_settings.network) {
            lock = std::make_unique<LockClient>(m_settings.serverAddress, m_settings.port,
                                                m_settings.lockReplyTimeout);
            lock->connectToServer();
            observer.connected();
        }

        End end = End::Stopped;
        int refreshes = 0;
        Clock::time_point due = Clock::now();
        for (;;) {
            if (m_session.processStarted() && !waitUntil(due))
                break;
            if (m_stop || (lock && !lock->lock(m_stop, LockRetryPause)))
                break;

            if (!m_session.processStarted()) {
                m_session.startProcess();
                observer.processStarted();
                due = Clock::now();
            } else {
                const CycleResult result = m_session.refresh(takeOutputs());
                ++refreshes;
                observer.refreshed(result);
                // A fixed rate; after a late refresh the next one follows at
                // once, without a burst to catch up.
                due = std::max(due + m_settings.refreshPeriod, Clock::now());
            }
            const bool running = m_session.processRunning();

            if (lock)
                lock->release();
            if (!running) {
                end = End::ProcessEnded;
                break;
            }
            if (m_settings.refreshes > 0 && refreshes >= m_settings.refreshes) {
                end = End::RefreshesDone;
                break;
            }
        }
        if (lock)
            lock->leave();
        return {end, {}};
    } catch (const LockClientError &error) {
        // The server may be gone: one attempt to give the lock back, then the
        // client leaves without waiting ('I', 'D' as it is destroyed).
        try {
            if (lock && lock->holdsLock())
                lock->release();
        } catch (const Error &) {
        }
        return {End::Failed, error.message()};
    } catch (const Error &error) {
        try {
            if (lock) {
                if (lock->holdsLock())
                    lock->release();
                lock->leave();
            }
        } catch (const Error &) {
        }
        return {End::Failed, error.message()};
    }
}

} // namespace tavilo::calibration
