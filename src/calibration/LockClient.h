#pragma once

#include "lockproto/LockConnection.h"
#include "platform/Error.h"

#include <QString>

#include <atomic>
#include <chrono>

namespace tavilo::calibration {

// A lock exchange that failed; message() is the text for the user.
class LockClientError : public tavilo::Error
{
public:
    using Error::Error;
};

// The workstation's side of the lock shared with the other workstations
// through the lock server: connect and declare itself active, take the lock
// for one cycle of work and give it back, and finally leave. The requests
// go through the protocol library's connection; this class keeps the state
// of the workstation and turns each failure into an error for the user.
//
// Each request waits for its reply at most the reply timeout, so a server
// that is gone, or a reply lost on the network, ends in a clear error instead
// of a wait without end. Requests are not repeated on a timeout: a repeated
// 'L' whose first grant was lost would be refused forever.
class LockClient
{
public:
    static constexpr std::chrono::milliseconds DefaultReplyTimeout{2000};

    // port: as configured on the workstations (the same number the server is
    // started with); see tavilo::lockproto::wirePortFor.
    LockClient(const QString &serverAddress, quint16 port,
               std::chrono::milliseconds replyTimeout = DefaultReplyTimeout);
    // A client still connected says goodbye without waiting for the replies,
    // so that it does not stay in the server's table (holding the lock, maybe).
    ~LockClient();
    LockClient(const LockClient &) = delete;
    LockClient &operator=(const LockClient &) = delete;

    // 'C' then 'A'.
    void connectToServer();
    // One 'L': true when the lock is granted.
    bool tryLock();
    // 'L' until granted; false when cancel was raised first. Refusals are
    // spaced by retryPause so that a waiting workstation does not flood the
    // server while another one works.
    bool lock(const std::atomic<bool> &cancel,
              std::chrono::milliseconds retryPause = std::chrono::milliseconds(1));
    // 'E'.
    void release();
    // 'I' then 'D', then the socket is closed.
    void leave();

    bool isConnected() const { return m_connected; }
    bool holdsLock() const { return m_holding; }

private:
    void openSocket();
    char exchange(char request);
    void expectGranted(char request, const QString &refusal);

    const QString m_serverAddress;
    const quint16 m_port;
    const std::chrono::milliseconds m_replyTimeout;
    tavilo::lockproto::LockConnection m_connection;
    bool m_connected = false;
    bool m_holding = false;
};

} // namespace tavilo::calibration
