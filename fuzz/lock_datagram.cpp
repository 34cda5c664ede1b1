// The lock server's handling of datagrams from anyone: each group of three
// bytes is a sender, a request byte and the time since the previous one.
// Whatever arrives, the table stays within its bounds and consistent.

#include "FuzzCheck.h"

#include "lockserver/LockArbiter.h"

#include <algorithm>
#include <set>

// Drives one arbiter through a sequence of requests on a simulated clock and checks its table
// after each step. Whether the sender is known and whether the table is full are read before the
// request is handled, since handling it may change both, and the expected reply follows from these
// two values.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace tavilo::lockserver;
    using tavilo::fuzz::require;
    const LockLimits limits{8, 2'000, 500};
    LockArbiter arbiter(limits);
    qint64 now = 0;
    // One or two bytes left over at the end are ignored.
    for (size_t i = 0; i + 2 < size; i += 3) {
        const QString sender = QStringLiteral("10.0.0.%1 : %2").arg(data[i] & 0x0F).arg(data[i] >> 4);
        // Time never runs backwards: a step adds between 0 and 255 * 16 = 4080.
        now += qint64(data[i + 2]) * 16;
        const bool known = std::any_of(arbiter.clients().begin(), arbiter.clients().end(),
                                       [&](const LockArbiter::Client &c) { return c.key == sender; });
        const bool full = int(arbiter.clients().size()) >= limits.maxClients;
        const Outcome outcome = arbiter.handle(sender, data[i + 1], now);
        if (data[i + 1] == 'C')
            require(outcome.reply == (known || !full ? '1' : '0'), "a connection answered wrongly");
        else if (!known)
            require(!outcome.reply && !outcome.event, "a stranger was answered");
        if (data[i + 2] == 0xFF)
            arbiter.dropSilentClients(now);

        const auto &clients = arbiter.clients();
        require(int(clients.size()) <= limits.maxClients, "the table grew past its bound");
        require(clients.empty() ? arbiter.turn() == 0 : arbiter.turn() >= 0 && arbiter.turn() < int(clients.size()),
                "the turn points outside the table");
        std::set<int> lines;
        std::set<QString> keys;
        for (const auto &client : clients) {
            require(client.line >= 0 && client.line < limits.maxClients, "a line number out of bounds");
            require(lines.insert(client.line).second, "two clients on one line");
            require(keys.insert(client.key).second, "two entries for one client");
        }
        if (const auto holder = arbiter.holder())
            require(keys.count(*holder) == 1, "the lock is held by a client no longer in the table");
    }
    return 0;
}
