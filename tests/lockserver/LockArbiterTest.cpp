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
