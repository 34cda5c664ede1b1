// The server thread over real UDP on the loopback: the wiring between the
// socket and the state machine. The protocol's cases are in LockArbiterTest.

#include "ServerHarness.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

using tavilo::lockserver::testing::ServerHarness;
using tavilo::lockserver::testing::UdpTestClient;

std::vector<std::string> withoutListening(std::vector<std::string> reports)
{
    std::erase(reports, "listening");
    return reports;
}

TEST(ServerThread, ServesOneClientNamedByItsStoredPort)
{
    ServerHarness server;
    ASSERT_TRUE(server.start());
    UdpTestClient client(server.wirePort());
    ASSERT_TRUE(client.isOk());
    const std::string key = client.key().toStdString();

    EXPECT_EQ(client.askAll("CA"), "11");
    EXPECT_TRUE(server.waitFor("created 0 " + key));
    EXPECT_EQ(client.askAll("LL"), "10");
    EXPECT_TRUE(server.waitFor("lamp 0 red"));
    EXPECT_EQ(client.askAll("EL"), "11");
    EXPECT_EQ(client.askAll("EID"), "111");
    ASSERT_TRUE(server.waitFor("removed"));

    // Lamp changes may be merged, but the line ends with the colour of its
    // last change, before it goes.
    const auto reports = withoutListening(server.reports());
    ASSERT_GE(reports.size(), 4u);
    EXPECT_EQ(reports.front(), "created 0 " + key);
    EXPECT_EQ(reports[1], "lamp 0 red");
    EXPECT_EQ(reports[reports.size() - 2], "lamp 0 green");
    EXPECT_EQ(reports.back(), "removed 0");

    server.thread().requestStop();
    EXPECT_TRUE(server.finished());
}

// A workstation cycling fast: the window is told the final colour, never a
// stale one after it.
TEST(ServerThread, MergedLampsKeepTheLastColour)
{
    ServerHarness server;
    ASSERT_TRUE(server.start());
    UdpTestClient client(server.wirePort());
    ASSERT_EQ(client.askAll("CA"), "11");
    std::string cycles;
    for (int i = 0; i < 200; ++i)
        cycles += "LE";
    ASSERT_EQ(client.askAll(cycles), std::string(400, '1'));
    ASSERT_EQ(client.askAll("L"), "1");

    EXPECT_TRUE(server.waitForLast("lamp 0 red"));
    EXPECT_EQ(client.askAll("ED"), "11");
}

TEST(ServerThread, AnswersNeitherOtherBytesNorStrangers)
{
    ServerHarness server;
    ASSERT_TRUE(server.start());
    UdpTestClient member(server.wirePort());
    UdpTestClient stranger(server.wirePort());
    ASSERT_TRUE(member.isOk() && stranger.isOk());

    ASSERT_EQ(member.askAll("CL"), "11");
    // Sent back to back: had 'Z' been answered, its reply would come first.
    ASSERT_TRUE(member.send('Z') && member.send('L') && member.send('E'));
    EXPECT_EQ(member.nextReply(), '0');
    EXPECT_EQ(member.nextReply(), '1');

    // A stranger's requests are not answered: the first reply is its 'C''s.
    ASSERT_TRUE(stranger.send('L') && stranger.send('E') && stranger.send('D') && stranger.send('C'));
    EXPECT_EQ(stranger.nextReply(), '1');
    EXPECT_EQ(stranger.askAll("LD"), "01");
    EXPECT_EQ(member.askAll("D"), "1");
}

TEST(ServerThread, StopRefusedWhileClientsRemain)
{
    ServerHarness server;
    ASSERT_TRUE(server.start());
    UdpTestClient client(server.wirePort());
    ASSERT_EQ(client.askAll("CA"), "11");

    server.thread().requestStop();
    ASSERT_TRUE(server.waitFor("warning"));
    EXPECT_EQ(server.reports().back(), "warning Il y a encore des clients connectés !!!");
    EXPECT_EQ(client.askAll("LEID"), "1111");

    server.thread().requestStop();
    EXPECT_TRUE(server.finished());
    EXPECT_FALSE(server.waitFor("failed", 0));
}

// A client connecting and leaving as fast as it can: the window is told in
// batches of the net change, not once per datagram.
TEST(ServerThread, TheWindowIsToldInBatches)
{
    ServerHarness server;
    ASSERT_TRUE(server.start());
    UdpTestClient client(server.wirePort());
    std::string churn;
    for (int i = 0; i < 500; ++i)
        churn += "CD";
    ASSERT_EQ(client.askAll(churn), std::string(1000, '1'));
    ASSERT_EQ(client.askAll("CA"), "11");
    ASSERT_TRUE(server.waitForLast("created 0 " + client.key().toStdString()));
    const auto reports = withoutListening(server.reports());
    EXPECT_LT(reports.size(), 250u) << "one report per datagram";
    // Every line the window was told about ends removed, but the last.
    long created = 0, removed = 0;
    for (const auto &report : reports) {
        created += report.rfind("created", 0) == 0;
        removed += report.rfind("removed", 0) == 0;
    }
    EXPECT_EQ(created, removed + 1);
    EXPECT_EQ(client.askAll("D"), "1");
}

TEST(ServerThread, PortInUseEndsTheThreadWithBindError)
{
    ServerHarness first;
    ASSERT_TRUE(first.start());

    ServerHarness second;
    EXPECT_FALSE(second.startOn(tavilo::lockserver::testing::configuredPortFor(first.wirePort())));
    EXPECT_TRUE(second.finished());
    EXPECT_EQ(withoutListening(second.reports()),
              (std::vector<std::string>{"failed BIND - Impossible de créer le socket " + std::to_string(EADDRINUSE),
                                        "finished"}));
}

} // namespace
