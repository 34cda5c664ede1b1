#include "lockserver/LockArbiter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using tavilo::lockserver::DisplayEvent;
using tavilo::lockserver::Lamp;
using tavilo::lockserver::LockArbiter;

constexpr char None = 0; // no reply expected

struct Step
{
    const char *client;
    char request;
    char reply;
};

struct Scenario
{
    const char *name;
    std::vector<Step> steps;
    int turn;                         // expected turn afterwards
    const char *holder;               // expected holder, nullptr when the lock is free
    std::vector<std::string> clients; // expected table, in order
};

void PrintTo(const Scenario &scenario, std::ostream *os)
{
    *os << scenario.name;
}

class LockArbiterScenario : public testing::TestWithParam<Scenario>
{
};

TEST_P(LockArbiterScenario, RepliesAndEndState)
{
    const Scenario &scenario = GetParam();
    LockArbiter arbiter;
    for (std::size_t i = 0; i < scenario.steps.size(); ++i) {
        const Step &step = scenario.steps[i];
        SCOPED_TRACE(testing::Message() << "step " << i << ": " << step.client << " '" << step.request << "'");
        const auto outcome = arbiter.handle(QString::fromLatin1(step.client), static_cast<unsigned char>(step.request));
        if (step.reply == None)
            EXPECT_FALSE(outcome.reply.has_value());
        else
            EXPECT_EQ(outcome.reply, std::optional<char>(step.reply));
    }

    EXPECT_EQ(arbiter.turn(), scenario.turn);
    if (scenario.holder)
        EXPECT_EQ(arbiter.holder(), std::optional<QString>(QString::fromLatin1(scenario.holder)));
    else
        EXPECT_FALSE(arbiter.isLocked());
    std::vector<std::string> keys;
    for (const auto &client : arbiter.clients())
        keys.push_back(client.key.toStdString());
    EXPECT_EQ(keys, scenario.clients);
}

// X, Y, Z are client keys; "?" never connects.
const Scenario Scenarios[] = {
    {"OneClientSequence",
     {{"X", 'C', '1'}, {"X", 'A', '1'}, {"X", 'L', '1'}, {"X", 'L', '0'}, {"X", 'E', '1'}, {"X", 'L', '1'}},
     0, "X", {"X"}},
    {"TwoClientsAlternate",
     {{"X", 'C', '1'}, {"Y", 'C', '1'}, {"X", 'A', '1'}, {"Y", 'A', '1'},
      {"X", 'L', '1'}, {"Y", 'L', '0'}, {"X", 'E', '1'}, {"X", 'L', '0'}, {"Y", 'L', '1'}},
     1, "Y", {"X", "Y"}},
    {"InactiveTurnHolderSkipped",
     {{"X", 'C', '1'}, {"Y", 'C', '1'}, {"Y", 'A', '1'}, {"Y", 'L', '0'}, {"Y", 'L', '1'}},
     1, "Y", {"X", "Y"}},
    {"ActiveTurnHolderKeepsTurn",
     {{"X", 'C', '1'}, {"Y", 'C', '1'}, {"X", 'A', '1'}, {"Y", 'A', '1'}, {"Y", 'L', '0'}, {"Y", 'L', '0'}},
     0, nullptr, {"X", "Y"}},
    {"TurnHolderGoneInactiveSkipped",
     {{"X", 'C', '1'}, {"Y", 'C', '1'}, {"X", 'A', '1'}, {"Y", 'A', '1'}, {"X", 'I', '1'},
      {"Y", 'L', '0'}, {"Y", 'L', '1'}},
     1, "Y", {"X", "Y"}},
    {"RefusedWhileLockedDoesNotPassTurn",
     {{"X", 'C', '1'}, {"Y", 'C', '1'}, {"Z", 'C', '1'}, {"Y", 'A', '1'}, {"Z", 'A', '1'},
      {"Y", 'L', '0'}, {"Y", 'L', '1'}, {"Z", 'L', '0'}, {"Z", 'L', '0'}},
     1, "Y", {"X", "Y", "Z"}},
    {"ReleaseWrapsTurnAtEndOfTable",
     {{"X", 'C', '1'}, {"Y", 'C', '1'}, {"X", 'A', '1'}, {"Y", 'A', '1'},
      {"X", 'L', '1'}, {"X", 'E', '1'}, {"Y", 'L', '1'}, {"Y", 'E', '1'}, {"X", 'L', '1'}},
     0, "X", {"X", "Y"}},
    {"DisconnectAtLastPositionResetsTurn",
     {{"X", 'C', '1'}, {"Y", 'C', '1'}, {"Y", 'A', '1'}, {"Y", 'L', '0'}, {"Y", 'D', '1'}},
     0, nullptr, {"X"}},
    {"DisconnectOfEarlierEntryKeepsNumber",
     {{"X", 'C', '1'}, {"Y", 'C', '1'}, {"Z", 'C', '1'}, {"X", 'A', '1'}, {"Y", 'A', '1'}, {"Z", 'A', '1'},
      {"X", 'L', '1'}, {"X", 'E', '1'}, {"X", 'D', '1'}, {"Y", 'L', '0'}, {"Z", 'L', '1'}},
     1, "Z", {"Y", "Z"}},
    {"LastClientLeaves",
     {{"X", 'C', '1'}, {"X", 'A', '1'}, {"X", 'L', '1'}, {"X", 'E', '1'}, {"X", 'I', '1'}, {"X", 'D', '1'}},
     0, nullptr, {}},
    {"OtherBytesUnanswered",
     {{"X", 'C', '1'}, {"X", 'Z', None}, {"X", 'c', None}, {"X", '\0', None}, {"X", '1', None},
      {"X", '\xff', None}, {"X", 'L', '1'}},
     0, "X", {"X"}},
    // Requests from an address that never connected: no answer, no change.
    {"UnknownSenderIgnored",
     {{"X", 'C', '1'}, {"?", 'A', None}, {"?", 'L', None}, {"?", 'I', None}, {"X", 'L', '1'},
      {"?", 'E', None}, {"?", 'D', None}, {"X", 'L', '0'}},
     0, "X", {"X"}},
    {"UnknownSenderDoesNotPassTurn",
     {{"X", 'C', '1'}, {"Y", 'C', '1'}, {"?", 'L', None}, {"?", 'L', None}, {"X", 'L', '1'}},
     0, "X", {"X", "Y"}},
    // Only the holder releases; anyone else is refused and the lock stays.
    {"EndFromNonHolderRefused",
     {{"X", 'C', '1'}, {"Y", 'C', '1'}, {"X", 'A', '1'}, {"Y", 'A', '1'},
      {"X", 'L', '1'}, {"Y", 'E', '0'}, {"Y", 'L', '0'}, {"X", 'E', '1'}, {"Y", 'L', '1'}},
     1, "Y", {"X", "Y"}},
    {"EndWithLockFreeRefused",
     {{"X", 'C', '1'}, {"Y", 'C', '1'}, {"Y", 'E', '0'}, {"X", 'E', '0'}},
     0, nullptr, {"X", "Y"}},
    // A holder that leaves gives the lock back; the next client may take it.
    {"HolderDisconnectReleases",
     {{"X", 'C', '1'}, {"Y", 'C', '1'}, {"X", 'A', '1'}, {"Y", 'A', '1'},
      {"X", 'L', '1'}, {"X", 'D', '1'}, {"Y", 'L', '1'}},
     0, "Y", {"Y"}},
    {"OtherClientDisconnectKeepsLock",
     {{"X", 'C', '1'}, {"Y", 'C', '1'}, {"X", 'L', '1'}, {"Y", 'D', '1'}, {"X", 'L', '0'}},
     0, "X", {"X"}},
    // Connecting again keeps the single entry and its state.
    {"SecondConnectKeepsOneEntry",
     {{"X", 'C', '1'}, {"X", 'A', '1'}, {"Y", 'C', '1'}, {"X", 'C', '1'}, {"Y", 'L', '0'}},
     0, nullptr, {"X", "Y"}},
};

INSTANTIATE_TEST_SUITE_P(Table, LockArbiterScenario, testing::ValuesIn(Scenarios),
                         [](const testing::TestParamInfo<Scenario> &info) { return std::string(info.param.name); });

TEST(LockArbiterActive, FlagFollowsActiveAndInactive)
{
    LockArbiter arbiter;
    arbiter.handle(QStringLiteral("X"), 'C');
    EXPECT_FALSE(arbiter.clients().at(0).active);
    arbiter.handle(QStringLiteral("X"), 'A');
    EXPECT_TRUE(arbiter.clients().at(0).active);
    arbiter.handle(QStringLiteral("X"), 'C');
    EXPECT_TRUE(arbiter.clients().at(0).active);
    arbiter.handle(QStringLiteral("X"), 'I');
    EXPECT_FALSE(arbiter.clients().at(0).active);
}

// The display: which line each request touches, and that connection and
// disconnection are answered before the display is told.
TEST(LockArbiterDisplay, EventsAndLineNumbers)
{
    using Kind = DisplayEvent::Kind;
    struct Expected
    {
        const char *client;
        char request;
        std::optional<DisplayEvent> event;
        bool replyFirst;
    };
    const Expected steps[] = {
        {"X", 'C', DisplayEvent{Kind::LineCreated, 0, QStringLiteral("X"), Lamp::Connected}, true},
        {"Y", 'C', DisplayEvent{Kind::LineCreated, 1, QStringLiteral("Y"), Lamp::Connected}, true},
        {"Y", 'C', std::nullopt, true},
        {"X", 'A', std::nullopt, false},
        {"X", 'L', DisplayEvent{Kind::LampChanged, 0, {}, Lamp::Holding}, false},
        {"Y", 'L', std::nullopt, false},
        {"Y", 'E', std::nullopt, false},
        {"X", 'E', DisplayEvent{Kind::LampChanged, 0, {}, Lamp::Released}, false},
        {"X", 'D', DisplayEvent{Kind::LineRemoved, 0, {}, Lamp::Connected}, true},
        // The smallest free number is reused, then numbering goes on past the used ones.
        {"Z", 'C', DisplayEvent{Kind::LineCreated, 0, QStringLiteral("Z"), Lamp::Connected}, true},
        {"W", 'C', DisplayEvent{Kind::LineCreated, 2, QStringLiteral("W"), Lamp::Connected}, true},
        {"?", 'D', std::nullopt, false},
    };

    LockArbiter arbiter;
    for (const Expected &step : steps) {
        SCOPED_TRACE(testing::Message() << step.client << " '" << step.request << "'");
        const auto outcome = arbiter.handle(QString::fromLatin1(step.client), static_cast<unsigned char>(step.request));
        EXPECT_EQ(outcome.event, step.event);
        if (outcome.reply) {
            EXPECT_EQ(outcome.replyFirst, step.replyFirst);
        }
    }
}

} // namespace

namespace {

using tavilo::lockserver::LockLimits;

QString client(int k)
{
    return QStringLiteral("10.0.%1.%2 : %3").arg(k / 65536).arg(k / 256 % 256).arg(k % 256);
}

} // namespace

// A flood of connections from every port of a network: the table holds its
// maximum, and a 'C' beyond it is refused without creating anything.
TEST(LockArbiterLimits, TheTableIsBounded)
{
    LockArbiter arbiter;
    const int maximum = LockLimits::DefaultMaxClients;
    for (int k = 0; k < 10000; ++k) {
        const auto outcome = arbiter.handle(client(k), 'C');
        EXPECT_EQ(outcome.reply, std::optional<char>(k < maximum ? '1' : '0'));
        EXPECT_EQ(outcome.event.has_value(), k < maximum);
        if (k >= maximum && outcome.reply == '1')
            break;
    }
    EXPECT_EQ(int(arbiter.clients().size()), maximum);
    // Line numbers stay below the maximum, and a freed place serves again.
    EXPECT_EQ(arbiter.handle(client(5), 'D').reply, std::optional<char>('1'));
    const auto again = arbiter.handle(client(20000), 'C');
    EXPECT_EQ(again.reply, std::optional<char>('1'));
    ASSERT_TRUE(again.event.has_value());
    EXPECT_EQ(again.event->line, 5);
    EXPECT_EQ(arbiter.handle(client(20001), 'C').reply, std::optional<char>('0'));
    // Every client is still found after the removal shifted the table.
    for (int k = 6; k < maximum; ++k)
        EXPECT_EQ(arbiter.handle(client(k), 'A').reply, std::optional<char>('1')) << k;
}

// A stranger (or a crashed workstation) that went silent holds up no one:
// it is dropped after the silence limit, giving back the lock it held.
TEST(LockArbiterLimits, SilentClientsAreDropped)
{
    LockArbiter arbiter(LockLimits{8, 10'000, 3'000});
    const QString x = QStringLiteral("X"), y = QStringLiteral("Y");
    arbiter.handle(x, 'C', 0);
    arbiter.handle(x, 'A', 0);
    EXPECT_EQ(arbiter.handle(x, 'L', 100).reply, std::optional<char>('1'));
    arbiter.handle(y, 'C', 200);
    arbiter.handle(y, 'A', 200);
    for (qint64 t = 300; t < 10'000; t += 500)
        EXPECT_EQ(arbiter.handle(y, 'L', t).reply, std::optional<char>('0'));
    EXPECT_TRUE(arbiter.dropSilentClients(10'050).empty());

    const std::vector<DisplayEvent> dropped = arbiter.dropSilentClients(10'101);
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0].kind, DisplayEvent::Kind::LineRemoved);
    EXPECT_EQ(dropped[0].line, 0);
    EXPECT_FALSE(arbiter.isLocked());
    EXPECT_EQ(arbiter.handle(y, 'L', 10'200).reply, std::optional<char>('1'));
    // A dropped client is a stranger now: no answer until it connects again.
    EXPECT_FALSE(arbiter.handle(x, 'E', 10'300).reply.has_value());
}

// An active client at the turn that does not ask for the lock within its
// lease is passed by like an inactive one, so the turn moves on.
TEST(LockArbiterLimits, AnActiveClientThatStopsAskingLosesItsTurn)
{
    LockArbiter arbiter(LockLimits{8, 60'000, 3'000});
    const QString x = QStringLiteral("X"), y = QStringLiteral("Y");
    for (const QString &key : {x, y}) {
        arbiter.handle(key, 'C', 0);
        arbiter.handle(key, 'A', 0);
    }
    // Within X's lease Y waits, as a workstation between two cycles of X.
    EXPECT_EQ(arbiter.handle(y, 'L', 2'000).reply, std::optional<char>('0'));
    EXPECT_EQ(arbiter.handle(y, 'L', 3'000).reply, std::optional<char>('0'));
    EXPECT_EQ(arbiter.turn(), 0);
    // Past it, the turn passes to Y.
    EXPECT_EQ(arbiter.handle(y, 'L', 3'001).reply, std::optional<char>('0'));
    EXPECT_EQ(arbiter.turn(), 1);
    EXPECT_EQ(arbiter.handle(y, 'L', 3'002).reply, std::optional<char>('1'));
    EXPECT_EQ(arbiter.handle(y, 'E', 3'100).reply, std::optional<char>('1'));
    // X asks again: its lease starts over and it is served in turn.
    EXPECT_EQ(arbiter.handle(x, 'L', 3'200).reply, std::optional<char>('1'));
}
