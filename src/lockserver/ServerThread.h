#pragma once

#include "lockserver/LockArbiter.h"

#include <QString>
#include <QThread>

#include <atomic>

namespace tavilo::lockserver {

// The worker that serves the lock: it owns the socket and the LockArbiter, and
// only tells the window what to show, through signals that cross to the
// user-interface thread queued. It never touches a widget.
class TServerThread : public QThread
{
    Q_OBJECT

public:
    // address: the IPv4 address to listen on, in host order (0 for every
    // interface); configuredPort: the port as the user typed it (see wirePortFor).
    TServerThread(quint32 address, quint16 configuredPort, LockLimits limits = {}, QObject *parent = nullptr);

    // Asks the worker to stop; it reads the request once per turn and refuses
    // while clients remain connected.
    void requestStop();

    // Ends the worker at its next turn whatever the clients: only for a window
    // that is going away and must not leave a running thread behind.
    void abandon();

    // How long the worker sleeps waiting for a datagram before it looks at the
    // stop request again.
    static constexpr int WaitSliceMs = 50;

    // The window is told what changed at most this often (25 times a
    // second), one batch at a time: a workstation cycling fast, or a flood of
    // connections, would otherwise queue tens of thousands of repaints a
    // second on the user-interface thread.
    static constexpr int ReportIntervalMs = 40;

    // How often clients silent for too long are looked for.
    static constexpr int SweepIntervalMs = 250;

signals:
    // The socket is bound: the server is reachable on this address and wire port.
    void listening(const QString &address, quint16 wirePort);
    void lineCreated(int line, const QString &key);
    void lampChanged(int line, tavilo::lockserver::Lamp lamp);
    void lineRemoved(int line);
    // Shown to the user; the server keeps running.
    void warning(const QString &message);
    // Shown to the user; the server has stopped.
    void failed(const QString &message);

protected:
    void run() override;

private:
    const quint32 m_address;
    const quint16 m_configuredPort;
    const LockLimits m_limits;
    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_abandoned{false};
};

} // namespace tavilo::lockserver
