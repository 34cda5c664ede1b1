#include "calibration/LockClient.h"

#include "lockserver/proto/LockProtocol.h"

#include <QDeadlineTimer>

#include <thread>

namespace tavilo::calibration {

namespace proto = tavilo::lockserver::proto;

LockClient::LockClient(const QString &serverAddress, quint16 port, std::chrono::milliseconds replyTimeout)
    : m_serverAddress(serverAddress.trimmed())
    , m_port(port)
    , m_replyTimeout(replyTimeout)
{
}

LockClient::~LockClient()
{
    if (m_connected && m_socket.isOpen()) {
        m_socket.send(static_cast<unsigned char>(proto::RequestInactive));
        m_socket.send(static_cast<unsigned char>(proto::RequestDisconnect));
    }
}

void LockClient::openSocket()
{
    if (!m_library.isReady())
        throw LockClientError(QStringLiteral("Erreur au chargement de la dll winsock"));
    const std::optional<quint32> address = proto::parseIpv4(m_serverAddress);
    if (!address)
        throw LockClientError(QStringLiteral("Adresse du serveur de verrou invalide : ") + m_serverAddress);

    proto::UdpSocket socket;
    if (const int error = socket.open())
        throw LockClientError(QStringLiteral("Impossible de créer le socket ") + QString::number(error));
    // Connected, so that only the server's datagrams reach us.
    if (const int error = socket.connect({*address, proto::wirePortFor(m_port)}))
        throw LockClientError(QStringLiteral("Impossible de connecter le socket ") + QString::number(error));
    // Waits are done with a timeout before each receive, which then must not block.
    if (const int error = socket.setNonBlocking())
        throw LockClientError(QStringLiteral("Impossible de créer le socket ") + QString::number(error));
    m_socket = std::move(socket);
}

void LockClient::connectToServer()
{
    if (m_connected)
        return;
    openSocket();
    expectGranted(proto::RequestConnect, QStringLiteral("Le serveur de verrou a refusé la connexion"));
    m_connected = true;
    expectGranted(proto::RequestActive, QStringLiteral("Le serveur de verrou a refusé l'activation du poste"));
}

bool LockClient::tryLock()
{
    if (!m_connected)
        throw LockClientError(QStringLiteral("Le poste n'est pas connecté au serveur de verrou"));
    // The server refuses the holder too (the lock is taken): asking again
    // would only make us believe we lost it.
    if (m_holding)
        return true;
    const char reply = exchange(proto::RequestLock);
    if (reply != proto::ReplyYes && reply != proto::ReplyNo)
        throw LockClientError(QStringLiteral("Réponse inattendue du serveur de verrou : ") + QLatin1Char(reply));
    m_holding = reply == proto::ReplyYes;
    return m_holding;
}

bool LockClient::lock(const std::atomic<bool> &cancel, std::chrono::milliseconds retryPause)
{
    while (!cancel.load()) {
        if (tryLock())
            return true;
        if (retryPause.count() > 0)
            std::this_thread::sleep_for(retryPause);
    }
    return false;
}

void LockClient::release()
{
    if (!m_connected)
        throw LockClientError(QStringLiteral("Le poste n'est pas connecté au serveur de verrou"));
    m_holding = false;
    expectGranted(proto::RequestEnd, QStringLiteral("Le serveur de verrou a refusé la libération du verrou"));
}

void LockClient::leave()
{
    if (!m_connected)
        return;
    expectGranted(proto::RequestInactive, QStringLiteral("Le serveur de verrou a refusé la mise en veille du poste"));
    expectGranted(proto::RequestDisconnect, QStringLiteral("Le serveur de verrou a refusé la déconnexion"));
    m_connected = false;
    m_holding = false;
    if (const int error = m_socket.shutdownAndClose())
        throw LockClientError(QStringLiteral("Impossible liberer socket ") + QString::number(error));
}

void LockClient::expectGranted(char request, const QString &refusal)
{
    const char reply = exchange(request);
    if (reply == proto::ReplyNo)
        throw LockClientError(refusal);
    if (reply != proto::ReplyYes)
        throw LockClientError(QStringLiteral("Réponse inattendue du serveur de verrou : ") + QLatin1Char(reply));
}

void LockClient::throwNoAnswer() const
{
    throw LockClientError(QStringLiteral("Le serveur de verrou %1 (port %2) ne répond pas")
                              .arg(m_serverAddress)
                              .arg(m_port));
}

void LockClient::dropLateReplies()
{
    proto::Datagram datagram;
    int error = 0;
    while (m_socket.waitReadable(0, error) == proto::UdpSocket::WaitStatus::Readable
           && m_socket.receive(datagram, error) == proto::UdpSocket::ReceiveStatus::Received) {
    }
}

char LockClient::exchange(char request)
{
    // A reply that came after its request had timed out would otherwise be
    // taken for the reply to this one.
    dropLateReplies();

    if (const int error = m_socket.send(static_cast<unsigned char>(request))) {
        if (proto::isPeerGone(error))
            throwNoAnswer();
        throw LockClientError(QStringLiteral("Erreur d'emission ") + QString::number(error));
    }

    const QDeadlineTimer deadline(m_replyTimeout);
    for (;;) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            throwNoAnswer();
        int error = 0;
        const auto waited = m_socket.waitReadable(int(left), error);
        if (waited == proto::UdpSocket::WaitStatus::Failed)
            throw LockClientError(QStringLiteral("Erreur de reception ") + QString::number(error));
        if (waited == proto::UdpSocket::WaitStatus::TimedOut)
            continue;

        proto::Datagram datagram;
        switch (m_socket.receive(datagram, error)) {
        case proto::UdpSocket::ReceiveStatus::Received:
            if (datagram.firstByte)
                return static_cast<char>(*datagram.firstByte);
            break;
        case proto::UdpSocket::ReceiveStatus::NothingWaiting:
            break;
        case proto::UdpSocket::ReceiveStatus::Failed:
            if (proto::isPeerGone(error))
                throwNoAnswer();
            throw LockClientError(QStringLiteral("Erreur de reception ") + QString::number(error));
        }
    }
}

} // namespace tavilo::calibration
