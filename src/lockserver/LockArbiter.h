#pragma once

#include <QHash>
#include <QMetaType>
#include <QString>

#include <optional>
#include <vector>

namespace tavilo::lockserver {

// Colour state of a client line's lamp.
enum class Lamp {
    Connected, // sky blue: connected, has not held the lock yet
    Holding,   // red: holds the lock
    Released,  // money green: released the lock
};

// What the display must do after a request. A request changes at most one line.
struct DisplayEvent
{
    enum class Kind { LineCreated, LampChanged, LineRemoved };

    Kind kind = Kind::LineCreated;
    int line = 0;   // k of "ClientFrame" + k
    QString key;    // caption of a created line
    Lamp lamp = Lamp::Connected;

    friend bool operator==(const DisplayEvent &, const DisplayEvent &) = default;
};

struct Outcome
{
    std::optional<char> reply;
    // Connection and disconnection are answered before the display is told, so
    // the client does not wait for a line to be built or destroyed.
    bool replyFirst = false;
    std::optional<DisplayEvent> event;
};

// What the server puts up with. Anything on the network can send it
// datagrams, so the table is bounded and clients that went away without a
// word (a crashed workstation, a stranger) do not hold up the others.
struct LockLimits
{
    // The most clients the table holds; a 'C' from a new client beyond it is
    // answered '0'. Workstations sharing one system are a handful.
    static constexpr int DefaultMaxClients = 64;
    // A client not heard from for this long is dropped as if it had sent 'D'
    // (releasing the lock if it held it).
    static constexpr qint64 DefaultSilenceMs = 30'000;
    // The active client at the turn that has not asked for the lock for this
    // long is passed by, as an inactive one is: far above one monitoring
    // cycle, during which a waiting workstation asks again and again.
    static constexpr qint64 DefaultLeaseMs = 5'000;

    int maxClients = DefaultMaxClients;
    qint64 silenceMs = DefaultSilenceMs;
    qint64 leaseMs = DefaultLeaseMs;
};

// The lock server's state: the client table in order of connection, the turn
// and the lock. It is fed one request at a time (who sent it, which byte, and
// when, in milliseconds of a steady clock) and says what to answer and what
// to show; it knows nothing of sockets or widgets.
//
// Turn-taking: the lock goes round the table. Only the client at the turn
// position obtains it; a refused request passes the turn on when the client at
// the turn has declared itself inactive or has let its lease run out, and a
// release passes it on.
//
// A client is found by its key in constant time; the table never holds more
// than LockLimits::maxClients entries.
class LockArbiter
{
public:
    struct Client
    {
        QString key;
        bool active = false;
        int line = 0;
        qint64 lastHeard = 0; // any datagram
        qint64 lastAsked = 0; // 'C', 'A' or 'L': the start of its lease
    };

    explicit LockArbiter(LockLimits limits = {});

    Outcome handle(const QString &sender, unsigned char request, qint64 nowMs = 0);

    // Drops the clients silent for longer than the limit, as if each had
    // sent 'D'; returns what the display must do.
    std::vector<DisplayEvent> dropSilentClients(qint64 nowMs);

    const LockLimits &limits() const { return m_limits; }

    const std::vector<Client> &clients() const { return m_clients; }
    int turn() const { return m_turn; }
    bool isLocked() const { return m_holder.has_value(); }
    // Key of the client holding the lock, if any.
    std::optional<QString> holder() const { return m_holder; }

private:
    int indexOf(const QString &key) const;
    int freeLine() const;
    void advanceTurn();
    bool passedBy(const Client &client, qint64 nowMs) const;

    Outcome connect(const QString &sender, qint64 nowMs);
    Outcome lock(int index, qint64 nowMs);
    Outcome release(int index);
    Outcome disconnect(int index);

    LockLimits m_limits;
    std::vector<Client> m_clients;
    QHash<QString, int> m_positions;  // key -> index in m_clients
    std::vector<bool> m_linesInUse;   // by line number, below maxClients
    int m_turn = 0;
    std::optional<QString> m_holder;
};

} // namespace tavilo::lockserver

Q_DECLARE_METATYPE(tavilo::lockserver::Lamp)
