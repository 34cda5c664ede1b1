#include "lockserver/ServerThread.h"

#include "lockserver/proto/LockProtocol.h"
#include "lockserver/proto/UdpSocket.h"

#include <QElapsedTimer>

#include <algorithm>
#include <map>

namespace tavilo::lockserver {

namespace proto = tavilo::lockserver::proto;

namespace {

// Passes the state machine's display events on to the window. Lamp changes
// are held back and sent together, the last colour of each line only, at most
// once per LampIntervalMs; a line created or removed first sends what is held,
// so the window sees every line's events in their order.
class DisplayReports
{
public:
    explicit DisplayReports(TServerThread &thread)
        : m_thread(thread)
    {
        m_sinceSent.start();
    }

    void add(const DisplayEvent &event)
    {
        switch (event.kind) {
        case DisplayEvent::Kind::LineCreated:
            sendLamps();
            emit m_thread.lineCreated(event.line, event.key);
            break;
        case DisplayEvent::Kind::LampChanged:
            m_lamps[event.line] = event.lamp;
            break;
        case DisplayEvent::Kind::LineRemoved:
            sendLamps();
            emit m_thread.lineRemoved(event.line);
            break;
        }
    }

    // Sends the held lamps when their time has come.
    void sendDue()
    {
        if (!m_lamps.empty() && m_sinceSent.elapsed() >= TServerThread::LampIntervalMs)
            sendLamps();
    }

    // How long the worker may sleep before held lamps are due.
    int maxWaitMs(int slice) const
    {
        if (m_lamps.empty())
            return slice;
        return int(std::clamp<qint64>(TServerThread::LampIntervalMs - m_sinceSent.elapsed(), 0, slice));
    }

private:
    void sendLamps()
    {
        for (const auto &[line, lamp] : m_lamps)
            emit m_thread.lampChanged(line, lamp);
        m_lamps.clear();
        m_sinceSent.restart();
    }

    TServerThread &m_thread;
    std::map<int, Lamp> m_lamps;
    QElapsedTimer m_sinceSent;
};

} // namespace

TServerThread::TServerThread(quint32 address, quint16 configuredPort, QObject *parent)
    : QThread(parent)
    , m_address(address)
    , m_configuredPort(configuredPort)
{
    qRegisterMetaType<tavilo::lockserver::Lamp>();
}

void TServerThread::requestStop()
{
    m_stopRequested.store(true);
}

void TServerThread::abandon()
{
    m_abandoned.store(true);
}

void TServerThread::run()
{
    proto::SocketLibrary library;
    if (!library.isReady()) {
        emit failed(QStringLiteral("Erreur au chargement de la dll winsock"));
        return;
    }

    proto::UdpSocket socket;
    if (const int error = socket.open()) {
        emit failed(QStringLiteral("SOCKET - Impossible de créer le socket ") + QString::number(error));
        return;
    }
    const proto::Endpoint local{m_address, proto::wirePortFor(m_configuredPort)};
    if (const int error = socket.bind(local)) {
        emit failed(QStringLiteral("BIND - Impossible de créer le socket ") + QString::number(error));
        return;
    }
    if (const int error = socket.setNonBlocking()) {
        emit failed(QStringLiteral("SOCKET - Impossible de créer le socket ") + QString::number(error));
        return;
    }
    emit listening(proto::formatIpv4(local.address), local.port);

    LockArbiter arbiter;
    DisplayReports display(*this);
    proto::Datagram datagram;
    QElapsedTimer sinceDatagram;
    for (;;) {
        int error = 0;
        switch (socket.receive(datagram, error)) {
        case proto::UdpSocket::ReceiveStatus::Received: {
            sinceDatagram.start();
            const QString sender = proto::clientKey(datagram.from.address, datagram.from.port);
            const Outcome outcome = arbiter.handle(sender, datagram.firstByte.value_or(0));
            if (outcome.reply && outcome.replyFirst)
                socket.sendTo(datagram.from, static_cast<unsigned char>(*outcome.reply));
            if (outcome.event)
                display.add(*outcome.event);
            // A reply that cannot be sent is lost like any datagram: the
            // client's reply timeout covers it.
            if (outcome.reply && !outcome.replyFirst)
                socket.sendTo(datagram.from, static_cast<unsigned char>(*outcome.reply));
            break;
        }
        case proto::UdpSocket::ReceiveStatus::NothingWaiting:
            // Right after a request the next one often follows at once (a
            // client releasing, then asking again): keep looking for a moment,
            // since waking a sleeping thread can cost far more than serving
            // the request.
            if (sinceDatagram.isValid() && sinceDatagram.nsecsElapsed() < proto::FollowUpSpinNs)
                break;
            // Then sleep until a datagram comes rather than spinning on the
            // socket; the slice bounds how late a stop request is seen.
            if (socket.waitReadable(display.maxWaitMs(WaitSliceMs), error) == proto::UdpSocket::WaitStatus::Failed) {
                emit failed(QStringLiteral("recvfrom erreur") + QString::number(error));
                return;
            }
            break;
        case proto::UdpSocket::ReceiveStatus::Failed:
            // Windows reports on the listening socket that one of our replies
            // found no one: that client's business, not a reason to stop
            // serving everybody else.
            if (proto::isPeerGone(error))
                break;
            emit failed(QStringLiteral("recvfrom erreur") + QString::number(error));
            return;
        }

        display.sendDue();
        if (m_abandoned.load())
            return;
        if (m_stopRequested.exchange(false)) {
            if (!arbiter.clients().empty()) {
                emit warning(QStringLiteral("Il y a encore des clients connectés !!!"));
                continue;
            }
            if (const int closeError = socket.shutdownAndClose())
                emit failed(QStringLiteral("Impossible liberer socket") + QString::number(closeError));
            return;
        }
    }
}

} // namespace tavilo::lockserver
