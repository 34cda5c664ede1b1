#pragma once

#include "lockproto/LockProtocol.h"
#include "lockproto/UdpSocket.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <optional>

namespace tavilo::lockserver::testing {

namespace proto = tavilo::lockproto;

inline constexpr quint32 Loopback = 0x7f000001;

// Generous: replies on the loopback come in microseconds; this only bounds
// how long a broken server makes a test wait.
inline constexpr int ReplyTimeoutMs = 5000;

// Wire ports for the tests, below the ephemeral range so that no client socket
// takes them. Each test process starts at its own place (from its pid) so
// tests can run side by side; a caller whose port is taken moves on to the
// next attempt.
inline quint16 testWirePort(int attempt)
{
    static const int start = int((QCoreApplication::applicationPid() * 7) % 12000);
    return quint16(20000 + (start + attempt) % 12000);
}

// The port to configure so that the server listens on the given wire port.
inline quint16 configuredPortFor(quint16 wirePort)
{
    return proto::storedPortField(wirePort);
}

// The next datagram carrying a byte that reaches `socket` (non-blocking)
// before the deadline.
inline std::optional<proto::Datagram> nextDatagram(proto::UdpSocket &socket, const QDeadlineTimer &deadline)
{
    while (!deadline.hasExpired()) {
        int error = 0;
        if (socket.waitReadable(int(deadline.remainingTime()), error) != proto::UdpSocket::WaitStatus::Readable)
            continue;
        proto::Datagram datagram;
        if (socket.receive(datagram, error) == proto::UdpSocket::ReceiveStatus::Received && datagram.firstByte)
            return datagram;
    }
    return std::nullopt;
}

// A workstation speaking the protocol byte by byte from its own socket.
class UdpTestClient
{
public:
    explicit UdpTestClient(quint16 serverWirePort)
    {
        m_ok = m_socket.open() == 0 && m_socket.connect({Loopback, serverWirePort}) == 0
               && m_socket.setNonBlocking() == 0;
    }

    bool isOk() const { return m_ok; }

    // The name the server gives this client.
    QString key() const
    {
        const auto local = m_socket.localEndpoint();
        return local ? proto::clientKey(local->address, local->port) : QString();
    }

    bool send(char request) { return m_socket.send(static_cast<unsigned char>(request)) == 0; }

    std::optional<char> nextReply(int timeoutMs = ReplyTimeoutMs)
    {
        if (const auto datagram = nextDatagram(m_socket, QDeadlineTimer(timeoutMs)))
            return char(*datagram->firstByte);
        return std::nullopt;
    }

    std::optional<char> ask(char request)
    {
        if (!send(request))
            return std::nullopt;
        return nextReply();
    }

    // The replies to a sequence of requests, e.g. "CAL" -> "111".
    std::string askAll(const std::string &requests)
    {
        std::string replies;
        for (char request : requests) {
            const auto reply = ask(request);
            replies += reply ? *reply : '-';
        }
        return replies;
    }

private:
    proto::UdpSocket m_socket;
    bool m_ok = false;
};

} // namespace tavilo::lockserver::testing
