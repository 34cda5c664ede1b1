#pragma once

#include "calibration/MonitorLoop.h"

#include <QThread>

namespace tavilo::calibration {

// The monitoring loop in a thread of its own, for the window: what the loop
// tells arrives as signals, queued to the receivers' thread. The window's
// lines are only touched from the window's thread, the device only from this
// one while it runs.
class MonitorThread : public QThread
{
    Q_OBJECT

public:
    MonitorThread(MonitorSession &session, LoopSettings settings, QObject *parent = nullptr);
    // Stops the loop and waits for it: the session outlives the thread.
    ~MonitorThread() override;

    void requestStop() { m_loop.requestStop(); }
    void setOutput(int output, int value) { m_loop.setOutput(output, value); }

Q_SIGNALS:
    void processStarted();
    void refreshed(const tavilo::calibration::CycleResult &result);
    // How the loop ended, just before the thread finishes.
    void ended(const tavilo::calibration::LoopOutcome &outcome);

protected:
    void run() override;

private:
    MonitorLoop m_loop;
};

} // namespace tavilo::calibration
