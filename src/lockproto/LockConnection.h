#pragma once

#include "lockproto/UdpSocket.h"

#include <QString>

#include <chrono>

namespace tavilo::lockproto {

// A client's side of the lock protocol: one socket connected to the server,
// and each request sent and its reply awaited. The workstation's lock client
// and the tavilo-lock tool both speak through it; the texts of the failures
// are theirs too.
class LockConnection
{
public:
    // How an exchange ended.
    enum class Outcome {
        Reply,    // `reply` holds the server's byte
        NoAnswer, // nothing within the wait, or nobody listens on the port
        Failed,   // the socket failed; `error` says how
    };
    struct Answer
    {
        Outcome outcome = Outcome::NoAnswer;
        char reply = 0;
        QString error;
    };

    // Opens a socket connected to the server, whose port is the number
    // configured on the workstations (see wirePortFor), and whose receives
    // never block: waits are done with a timeout before. Returns why it could
    // not, or an empty text.
    QString open(quint32 serverAddress, quint16 configuredPort);
    bool isOpen() const { return m_socket.isOpen(); }

    // Sends `request` and waits at most `timeout` for its reply. Replies that
    // came after an earlier request had timed out are dropped first, so that
    // they are not taken for the reply to this one. Requests are never
    // repeated: a repeated 'L' whose first grant was lost would be refused.
    Answer exchange(char request, std::chrono::milliseconds timeout);

    // Sends without waiting for a reply (a client saying goodbye as it goes).
    void send(char request);

    // Shuts the socket down and closes it; 0 or the system error code.
    int close() { return m_socket.shutdownAndClose(); }

private:
    void dropLateReplies();

    SocketLibrary m_library;
    UdpSocket m_socket;
};

} // namespace tavilo::lockproto
