/*
 * Takes a workstation through its dealings with the lock server, one request character and one
 * reply at a time. The calls go in order: connectToServer, then tryLock or lock and release for
 * each cycle, then leave. Requests that must be granted go through expectGranted, while tryLock
 * reads the reply itself because a refusal is a normal outcome there. m_connected and m_holding
 * record how far the sequence has got.
 */
#include "calibration/LockClient.h"

#include "lockproto/LockProtocol.h"

#include <thread>

namespace tavilo::calibration {

namespace proto = tavilo::lockproto;

LockClient::LockClient(const QString &serverAddress, quint16 port, std::chrono::milliseconds replyTimeout)
    : m_serverAddress(serverAddress.trimmed())
    , m_port(port)
    , m_replyTimeout(replyTimeout)
{
}

// After a completed leave() m_connected is false, so nothing is sent twice.
LockClient::~LockClient()
{
    if (m_connected && m_connection.isOpen()) {
        m_connection.send(proto::RequestInactive);
        m_connection.send(proto::RequestDisconnect);
    }
}

void LockClient::openSocket()
{
    const std::optional<quint32> address = proto::parseIpv4(m_serverAddress);
    if (!address)
        throw LockClientError(QStringLiteral("Adresse du serveur de verrou invalide : ") + m_serverAddress);
    if (const QString failure = m_connection.open(*address, m_port); !failure.isEmpty())
        throw LockClientError(failure);
}

void LockClient::connectToServer()
{
    if (m_connected)
        return;
    openSocket();
    expectGranted(proto::RequestConnect, QStringLiteral("Le serveur de verrou a refusé la connexion"));
    // Set between the two requests: if the activation fails, the destructor still says goodbye for
    // the connection already granted.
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

// cancel is looked at only between attempts, so raising it during an exchange takes effect after
// the reply, and a grant arriving then still returns true. An error from tryLock ends the wait.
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
    // Cleared before the request: if the reply is lost, the next tryLock asks the server instead
    // of relying on a lock that may be gone.
    m_holding = false;
    expectGranted(proto::RequestEnd, QStringLiteral("Le serveur de verrou a refusé la libération du verrou"));
}

void LockClient::leave()
{
    if (!m_connected)
        return;
    expectGranted(proto::RequestInactive, QStringLiteral("Le serveur de verrou a refusé la mise en veille du poste"));
    expectGranted(proto::RequestDisconnect, QStringLiteral("Le serveur de verrou a refusé la déconnexion"));
    // Reached only once both requests are granted; a failure before this leaves the client
    // connected, and the destructor tries the goodbye again. A close error below is reported with
    // the state already reset.
    m_connected = false;
    m_holding = false;
    if (const int error = m_connection.close())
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

// Returns only when a reply came; silence and connection failures both throw, so callers have just
// the reply character to judge.
char LockClient::exchange(char request)
{
    const proto::LockConnection::Answer answer = m_connection.exchange(request, m_replyTimeout);
    switch (answer.outcome) {
    case proto::LockConnection::Outcome::Reply:
        break;
    case proto::LockConnection::Outcome::NoAnswer:
        throw LockClientError(QStringLiteral("Le serveur de verrou %1 (port %2) ne répond pas")
                                  .arg(m_serverAddress)
                                  .arg(m_port));
    case proto::LockConnection::Outcome::Failed:
        throw LockClientError(answer.error);
    }
    return answer.reply;
}

} // namespace tavilo::calibration
