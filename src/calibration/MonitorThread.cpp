/*
 * Runs the monitoring loop in a QThread and passes its progress on as signals, emitted from the
 * loop's thread.
 */
#include "calibration/MonitorThread.h"

namespace tavilo::calibration {

namespace {

class SignalingObserver : public MonitorObserver
{
public:
    explicit SignalingObserver(MonitorThread &thread)
        : m_thread(thread)
    {
    }
    void processStarted() override { Q_EMIT m_thread.processStarted(); }
    void refreshed(const CycleResult &result) override { Q_EMIT m_thread.refreshed(result); }

private:
    MonitorThread &m_thread;
};

} // namespace

MonitorThread::MonitorThread(MonitorSession &session, LoopSettings settings, QObject *parent)
    : QThread(parent)
    , m_loop(session, std::move(settings))
{
    // Queued connections can carry only argument types known to the meta-object system.
    qRegisterMetaType<CycleResult>();
    qRegisterMetaType<LoopOutcome>();
}

MonitorThread::~MonitorThread()
{
    // run() uses m_loop, so it must have returned before the members are destroyed.
    m_loop.requestStop();
    wait();
}

void MonitorThread::run()
{
    SignalingObserver observer(*this);
    const LoopOutcome outcome = m_loop.run(observer);
    Q_EMIT ended(outcome);
}

} // namespace tavilo::calibration
