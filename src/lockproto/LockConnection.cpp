/*
 * Exchanges one-byte requests and replies with the lock server over a connected UDP socket. open()
 * must have succeeded before anything is sent. An exchange first empties the socket of old
 * replies, then sends, then waits until a byte, a failure or the deadline ends it.
 */
#include "lockproto/LockConnection.h"

#include "lockproto/LockProtocol.h"

#include <QDeadlineTimer>

namespace tavilo::lockproto {

QString LockConnection::open(quint32 serverAddress, quint16 configuredPort)
{
    if (!m_library.isReady())
        return QStringLiteral("Erreur au chargement de la dll winsock");
    // Built in a local and moved into m_socket only once each step has worked, so a failed attempt
    // leaves the member as it was.
    UdpSocket socket;
    if (const int error = socket.open())
        return QStringLiteral("Impossible de créer le socket ") + QString::number(error);
    // Connected, so that only the server's datagrams reach us.
    if (const int error = socket.connect({serverAddress, wirePortFor(configuredPort)}))
        return QStringLiteral("Impossible de connecter le socket ") + QString::number(error);
    // A socket reported readable may still have nothing to give; receive() then returns at once
    // instead of waiting past the timeout.
    if (const int error = socket.setNonBlocking())
        return QStringLiteral("Impossible de créer le socket ") + QString::number(error);
    m_socket = std::move(socket);
    return {};
}

void LockConnection::dropLateReplies()
{
    Datagram datagram;
    int error = 0;
    // A wait of 0 only polls. An empty queue or a failure ends the loop, and the error code is
    // dropped.
    while (m_socket.waitReadable(0, error) == UdpSocket::WaitStatus::Readable
           && m_socket.receive(datagram, error) == UdpSocket::ReceiveStatus::Received) {
    }
}

void LockConnection::send(char request)
{
    m_socket.send(static_cast<unsigned char>(request));
}

LockConnection::Answer LockConnection::exchange(char request, std::chrono::milliseconds timeout)
{
    dropLateReplies();

    if (const int error = m_socket.send(static_cast<unsigned char>(request))) {
        // A refusal left by an earlier request to a closed port.
        if (isPeerGone(error))
            return {Outcome::NoAnswer, 0, {}};
        return {Outcome::Failed, 0, QStringLiteral("Erreur d'emission ") + QString::number(error)};
    }

    // One deadline covers the whole exchange: with a timeout of 500 ms and an empty datagram after
    // 200 ms, the next wait lasts at most 300 ms. With a timeout of 0 the request is sent but no
    // reply is read.
    const QDeadlineTimer deadline(timeout);
    for (;;) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            return {Outcome::NoAnswer, 0, {}};
        int error = 0;
        const auto waited = m_socket.waitReadable(int(left), error);
        if (waited == UdpSocket::WaitStatus::Failed)
            return {Outcome::Failed, 0, QStringLiteral("Erreur de reception ") + QString::number(error)};
        if (waited == UdpSocket::WaitStatus::TimedOut)
            continue;

        Datagram datagram;
        switch (m_socket.receive(datagram, error)) {
        case UdpSocket::ReceiveStatus::Received:
            // An empty datagram has no reply byte; the break leaves only the switch, and the wait
            // goes on.
            if (datagram.firstByte)
                return {Outcome::Reply, static_cast<char>(*datagram.firstByte), {}};
            break;
        case UdpSocket::ReceiveStatus::NothingWaiting:
            break;
        case UdpSocket::ReceiveStatus::Failed:
            // Nobody listens on that port: no reply will ever come.
            if (isPeerGone(error))
                return {Outcome::NoAnswer, 0, {}};
            return {Outcome::Failed, 0, QStringLiteral("Erreur de reception ") + QString::number(error)};
        }
    }
}

} // namespace tavilo::lockproto
