#include "lockserver/ServerThread.h"

#include "lockproto/LockProtocol.h"
#include "lockproto/UdpSocket.h"

#include <QElapsedTimer>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace tavilo::lockserver {

namespace {

// Passes the state machine's display events on to the window, at most once
// per ReportIntervalMs, in batches that tell only the net change of each
// line since the last one: however many datagrams came in between, the
// window is told at most a few things per line and batch, and the table (so
// the number of lines) is bounded. Within a batch: the last colour of each
// line already shown, then the lines that went, then the new lines in their
// order of connection with their last colour (and their removal when they
// went within the batch).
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
        Pending &line = m_pending[event.line];
        switch (event.kind) {
        case DisplayEvent::Kind::LineCreated:
            // A line that came and went earlier in the batch is forgotten.
            line.created = event.key;
            line.newLamp.reset();
            line.createdThenRemoved = false;
            m_creationOrder.push_back(event.line);
            break;
        case DisplayEvent::Kind::LampChanged:
            (line.created ? line.newLamp : line.shownLamp) = event.lamp;
            break;
        case DisplayEvent::Kind::LineRemoved:
            (line.created ? line.createdThenRemoved : line.removed) = true;
            break;
        }
    }

    // Sends what is held when its time has come.
    void sendDue()
    {
        if (!m_pending.empty() && m_sinceSent.elapsed() >= TServerThread::ReportIntervalMs)
            send();
    }

    // How long the worker may sleep before held reports are due.
    int maxWaitMs(int slice) const
    {
        if (m_pending.empty())
            return slice;
        return int(std::clamp<qint64>(TServerThread::ReportIntervalMs - m_sinceSent.elapsed(), 0, slice));
    }

private:
    struct Pending
    {
        std::optional<Lamp> shownLamp; // of the line the window already shows
        bool removed = false;          // that line goes
        std::optional<QString> created;
        std::optional<Lamp> newLamp;   // of the line created in this batch
        bool createdThenRemoved = false;
    };

    void send()
    {
        for (const auto &[line, pending] : m_pending) {
            if (pending.shownLamp)
                emit m_thread.lampChanged(line, *pending.shownLamp);
        }
        for (const auto &[line, pending] : m_pending) {
            if (pending.removed)
                emit m_thread.lineRemoved(line);
        }
        for (const int line : m_creationOrder) {
            Pending &pending = m_pending[line];
            if (!pending.created)
                continue;
            emit m_thread.lineCreated(line, *pending.created);
            if (pending.newLamp)
                emit m_thread.lampChanged(line, *pending.newLamp);
            if (pending.createdThenRemoved)
                emit m_thread.lineRemoved(line);
            pending.created.reset(); // a line created twice in a batch is told once
        }
        m_pending.clear();
        m_creationOrder.clear();
        m_sinceSent.restart();
    }

    TServerThread &m_thread;
    std::map<int, Pending> m_pending;
    std::vector<int> m_creationOrder;
    QElapsedTimer m_sinceSent;
};

} // namespace

TServerThread::TServerThread(quint32 address, quint16 configuredPort, LockLimits limits, QObject *parent)
    : QThread(parent)
    , m_address(address)
    , m_configuredPort(configuredPort)
    , m_limits(limits)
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
    lockproto::SocketLibrary library;
    if (!library.isReady()) {
        emit failed(QStringLiteral("Erreur au chargement de la dll winsock"));
        return;
    }

    lockproto::UdpSocket socket;
    if (const int error = socket.open()) {
        emit failed(QStringLiteral("SOCKET - Impossible de créer le socket ") + QString::number(error));
        return;
    }
    const lockproto::Endpoint local{m_address, lockproto::wirePortFor(m_configuredPort)};
    if (const int error = socket.bind(local)) {
        emit failed(QStringLiteral("BIND - Impossible de créer le socket ") + QString::number(error));
        return;
    }
    if (const int error = socket.setNonBlocking()) {
        emit failed(QStringLiteral("SOCKET - Impossible de créer le socket ") + QString::number(error));
        return;
    }
    emit listening(lockproto::formatIpv4(local.address), local.port);

    LockArbiter arbiter(m_limits);
    DisplayReports display(*this);
    lockproto::Datagram datagram;
    QElapsedTimer sinceDatagram;
    QElapsedTimer clock;
    clock.start();
    qint64 lastSweep = 0;
    for (;;) {
        int error = 0;
        switch (socket.receive(datagram, error)) {
        case lockproto::UdpSocket::ReceiveStatus::Received: {
            sinceDatagram.start();
            const QString sender = lockproto::clientKey(datagram.from.address, datagram.from.port);
            const Outcome outcome = arbiter.handle(sender, datagram.firstByte.value_or(0), clock.elapsed());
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
        case lockproto::UdpSocket::ReceiveStatus::NothingWaiting:
            // Right after a request the next one often follows at once (a
            // client releasing, then asking again): keep looking for a moment,
            // since waking a sleeping thread can cost far more than serving
            // the request.
            if (sinceDatagram.isValid() && sinceDatagram.nsecsElapsed() < lockproto::FollowUpSpinNs)
                break;
            // Then sleep until a datagram comes rather than spinning on the
            // socket; the slice bounds how late a stop request is seen.
            if (socket.waitReadable(display.maxWaitMs(WaitSliceMs), error) == lockproto::UdpSocket::WaitStatus::Failed) {
                emit failed(QStringLiteral("recvfrom erreur") + QString::number(error));
                return;
            }
            break;
        case lockproto::UdpSocket::ReceiveStatus::Failed:
            // Windows reports on the listening socket that one of our replies
            // found no one: that client's business, not a reason to stop
            // serving everybody else.
            if (lockproto::isPeerGone(error))
                break;
            emit failed(QStringLiteral("recvfrom erreur") + QString::number(error));
            return;
        }

        // Silent clients are looked for a few times a second, not per datagram.
        if (const qint64 now = clock.elapsed(); now - lastSweep >= SweepIntervalMs) {
            lastSweep = now;
            for (const DisplayEvent &event : arbiter.dropSilentClients(now))
                display.add(event);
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
