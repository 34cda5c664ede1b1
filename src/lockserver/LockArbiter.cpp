#include "lockserver/LockArbiter.h"

#include "lockserver/proto/LockProtocol.h"

#include <algorithm>

namespace tavilo::lockserver {

namespace proto = tavilo::lockserver::proto;

Outcome LockArbiter::handle(const QString &sender, unsigned char request)
{
    if (request == proto::RequestConnect)
        return connect(sender);

    const int index = indexOf(sender);
    // Anything on the network can send us datagrams: a sender that never
    // connected gets no answer and changes nothing.
    if (index < 0)
        return {};

    switch (request) {
    case proto::RequestActive:
        m_clients[index].active = true;
        return {proto::ReplyYes, false, std::nullopt};
    case proto::RequestLock:
        return lock(index);
    case proto::RequestEnd:
        return release(index);
    case proto::RequestInactive:
        m_clients[index].active = false;
        return {proto::ReplyYes, false, std::nullopt};
    case proto::RequestDisconnect:
        return disconnect(index);
    default:
        return {};
    }
}

int LockArbiter::indexOf(const QString &key) const
{
    const auto found = std::find_if(m_clients.begin(), m_clients.end(),
                                    [&key](const Client &client) { return client.key == key; });
    return found == m_clients.end() ? -1 : int(found - m_clients.begin());
}

int LockArbiter::freeLine() const
{
    for (int line = 0;; ++line) {
        const bool used = std::any_of(m_clients.begin(), m_clients.end(),
                                      [line](const Client &client) { return client.line == line; });
        if (!used)
            return line;
    }
}

void LockArbiter::advanceTurn()
{
    ++m_turn;
    if (m_turn >= int(m_clients.size()))
        m_turn = 0;
}

Outcome LockArbiter::connect(const QString &sender)
{
    // A client that connects again (it restarted, or its reply was lost) keeps
    // its one entry: two entries under one key could never both be served.
    if (indexOf(sender) >= 0)
        return {proto::ReplyYes, true, std::nullopt};

    const int line = freeLine();
    m_clients.push_back(Client{sender, false, line});
    return {proto::ReplyYes, true, DisplayEvent{DisplayEvent::Kind::LineCreated, line, sender, Lamp::Connected}};
}

Outcome LockArbiter::lock(int index)
{
    if (m_holder)
        return {proto::ReplyNo, false, std::nullopt};

    if (index == m_turn) {
        m_holder = m_clients[index].key;
        return {proto::ReplyYes, false,
                DisplayEvent{DisplayEvent::Kind::LampChanged, m_clients[index].line, {}, Lamp::Holding}};
    }

    // The client whose turn it is will not come while inactive: pass it by.
    if (!m_clients[m_turn].active)
        advanceTurn();
    return {proto::ReplyNo, false, std::nullopt};
}

Outcome LockArbiter::release(int index)
{
    // Only the holder can give the lock back; anyone else would hand it to the
    // next client while the holder is still using the shared resource.
    if (m_holder != m_clients[index].key)
        return {proto::ReplyNo, false, std::nullopt};

    m_holder.reset();
    advanceTurn();
    return {proto::ReplyYes, false,
            DisplayEvent{DisplayEvent::Kind::LampChanged, m_clients[index].line, {}, Lamp::Released}};
}

Outcome LockArbiter::disconnect(int index)
{
    // A holder that leaves gives the lock back, or nobody could ever take it
    // again. The turn is not advanced: with the entry gone, the same number
    // already designates the client that followed it.
    if (m_holder == m_clients[index].key)
        m_holder.reset();

    const int line = m_clients[index].line;
    m_clients.erase(m_clients.begin() + index);
    if (m_turn == int(m_clients.size()))
        m_turn = 0;
    return {proto::ReplyYes, true, DisplayEvent{DisplayEvent::Kind::LineRemoved, line, {}, Lamp::Connected}};
}

} // namespace tavilo::lockserver
