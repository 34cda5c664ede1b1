#pragma once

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

// The lock server's state: the client table in order of connection, the turn
// and the lock. It is fed one request at a time (who sent it, which byte) and
// says what to answer and what to show; it knows nothing of sockets or widgets.
//
// Turn-taking: the lock goes round the table. Only the client at the turn
// position obtains it; a refused request passes the turn on when the client at
// the turn has declared itself inactive, and a release passes it on.
class LockArbiter
{
public:
    struct Client
    {
        QString key;
        bool active = false;
        int line = 0;
    };

    Outcome handle(const QString &sender, unsigned char request);

    const std::vector<Client> &clients() const { return m_clients; }
    int turn() const { return m_turn; }
    bool isLocked() const { return m_holder.has_value(); }
    // Key of the client holding the lock, if any.
    std::optional<QString> holder() const { return m_holder; }

private:
    int indexOf(const QString &key) const;
    int freeLine() const;
    void advanceTurn();

    Outcome connect(const QString &sender);
    Outcome lock(int index);
    Outcome release(int index);
    Outcome disconnect(int index);

    std::vector<Client> m_clients;
    int m_turn = 0;
    std::optional<QString> m_holder;
};

} // namespace tavilo::lockserver

Q_DECLARE_METATYPE(tavilo::lockserver::Lamp)
