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

    EXPECT_EQ(client.askAll("CALLEL"), "111011");
    EXPECT_EQ(client.askAll("EID"), "111");
    ASSERT_TRUE(server.waitFor("removed"));

    const std::string key = client.key().toStdString();
    EXPECT_EQ(withoutListening(server.reports()),
              (std::vector<std::string>{"created 0 " + key, "lamp 0 red", "lamp 0 green", "lamp 0 red",
                                        "lamp 0 green", "removed 0"}));

    server.thread().requestStop();
    EXPECT_TRUE(server.finished());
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
