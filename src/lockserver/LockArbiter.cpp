#include "lockserver/LockArbiter.h"

#include "lockproto/LockProtocol.h"

#include <algorithm>

namespace tavilo::lockserver {

LockArbiter::LockArbiter(LockLimits limits)
    : m_limits(limits)
    , m_linesInUse(size_t(std::max(limits.maxClients, 0)), false)
{
}

Outcome LockArbiter::handle(const QString &sender, unsigned char request, qint64 nowMs)
{
    if (request == lockproto::RequestConnect)
        return connect(sender, nowMs);

    const int index = indexOf(sender);
    // Anything on the network can send us datagrams: a sender that never
    // connected gets no answer and changes nothing.
    if (index < 0)
        return {};
    m_clients[index].lastHeard = nowMs;

    switch (request) {
    case lockproto::RequestActive:
        m_clients[index].active = true;
        m_clients[index].lastAsked = nowMs;
        return {lockproto::ReplyYes, false, std::nullopt};
    case lockproto::RequestLock:
        m_clients[index].lastAsked = nowMs;
        return lock(index, nowMs);
    case lockproto::RequestEnd:
        return release(index);
    case lockproto::RequestInactive:
        m_clients[index].active = false;
        return {lockproto::ReplyYes, false, std::nullopt};
    case lockproto::RequestDisconnect:
        return disconnect(index);
    default:
        return {};
    }
}

std::vector<DisplayEvent> LockArbiter::dropSilentClients(qint64 nowMs)
{
    std::vector<DisplayEvent> events;
    for (int index = 0; index < int(m_clients.size());) {
        if (nowMs - m_clients[index].lastHeard > m_limits.silenceMs) {
            if (const auto &event = disconnect(index).event)
                events.push_back(*event);
        } else {
            ++index;
        }
    }
    return events;
}

int LockArbiter::indexOf(const QString &key) const
{
    return m_positions.value(key, -1);
}

int LockArbiter::freeLine() const
{
    const auto free = std::find(m_linesInUse.begin(), m_linesInUse.end(), false);
    return int(free - m_linesInUse.begin());
}

bool LockArbiter::passedBy(const Client &client, qint64 nowMs) const
{
    return !client.active || nowMs - client.lastAsked > m_limits.leaseMs;
}

void LockArbiter::advanceTurn()
{
    ++m_turn;
    if (m_turn >= int(m_clients.size()))
        m_turn = 0;
}

Outcome LockArbiter::connect(const QString &sender, qint64 nowMs)
{
    // A client that connects again (it restarted, or its reply was lost) keeps
    // its one entry: two entries under one key could never both be served.
    if (const int index = indexOf(sender); index >= 0) {
        m_clients[index].lastHeard = nowMs;
        m_clients[index].lastAsked = nowMs;
        return {lockproto::ReplyYes, true, std::nullopt};
    }
    if (int(m_clients.size()) >= m_limits.maxClients)
        return {lockproto::ReplyNo, true, std::nullopt};

    const int line = freeLine();
    m_linesInUse[size_t(line)] = true;
    m_positions.insert(sender, int(m_clients.size()));
    m_clients.push_back(Client{sender, false, line, nowMs, nowMs});
    return {lockproto::ReplyYes, true, DisplayEvent{DisplayEvent::Kind::LineCreated, line, sender, Lamp::Connected}};
}

Outcome LockArbiter::lock(int index, qint64 nowMs)
{
    if (m_holder)
        return {lockproto::ReplyNo, false, std::nullopt};

    if (index == m_turn) {
        m_holder = m_clients[index].key;
        return {lockproto::ReplyYes, false,
                DisplayEvent{DisplayEvent::Kind::LampChanged, m_clients[index].line, {}, Lamp::Holding}};
    }

    // The client whose turn it is will not come while inactive, nor, most
    // likely, when it has not asked for so long: pass it by.
    if (passedBy(m_clients[m_turn], nowMs))
        advanceTurn();
    return {lockproto::ReplyNo, false, std::nullopt};
}

Outcome LockArbiter::release(int index)
{
    // Only the holder can give the lock back; anyone else would hand it to the
    // next client while the holder is still using the shared resource.
    if (m_holder != m_clients[index].key)
        return {lockproto::ReplyNo, false, std::nullopt};

    m_holder.reset();
    advanceTurn();
    return {lockproto::ReplyYes, false,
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
    m_linesInUse[size_t(line)] = false;
    m_positions.remove(m_clients[index].key);
    m_clients.erase(m_clients.begin() + index);
    // The table is bounded: shifting the positions that followed is cheap.
    for (int later = index; later < int(m_clients.size()); ++later)
        m_positions[m_clients[later].key] = later;
    if (m_turn == int(m_clients.size()))
        m_turn = 0;
    return {lockproto::ReplyYes, true, DisplayEvent{DisplayEvent::Kind::LineRemoved, line, {}, Lamp::Connected}};
}

} // namespace tavilo::lockserver
