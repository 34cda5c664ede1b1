// The workstation's lock client against a real server on the loopback.

#include "ServerHarness.h"

#include "calibration/LockClient.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using tavilo::calibration::LockClient;
using tavilo::calibration::LockClientError;
using tavilo::lockserver::testing::configuredPortFor;
using tavilo::lockserver::testing::ServerHarness;
using tavilo::lockserver::testing::testWirePort;

// The address the harness server is reached at, in the dotted form LockClient takes. It also
// appears in the error texts compared below.
const QString Loopback = QStringLiteral("127.0.0.1");
// Reply timeout for tests in which an answer is expected, long enough that a slow machine does not
// fail them. Tests that expect silence pass 300 ms instead, because they have to wait it out.
constexpr std::chrono::milliseconds Generous{5000};

class LockClientTest : public testing::Test
{
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs without its server.
    void SetUp() override { ASSERT_TRUE(server.start()); }

    // The harness knows the port as it is on the wire, while LockClient takes the configured
    // number. On a little-endian machine the two differ by a byte swap, for instance 59395 on the
    // wire for 1000 configured.
    quint16 port() const { return configuredPortFor(server.wirePort()); }

    ServerHarness server;
};

TEST_F(LockClientTest, WholeCycleShowsOnTheServer)
{
    LockClient client(Loopback, port(), Generous);
    client.connectToServer();
    EXPECT_TRUE(client.tryLock());
    EXPECT_TRUE(client.holdsLock());
    client.release();
    EXPECT_FALSE(client.holdsLock());
    client.leave();
    EXPECT_FALSE(client.isConnected());

    // The server answers a disconnection before it tells the display, so leave() can return before
    // the report exists. Waiting for it makes the list below complete.
    ASSERT_TRUE(server.waitFor("removed"));
    const auto reports = server.reports();
    // Guards the indexing below: with four reports, entry 1 and the last two are distinct and
    // exist.
    ASSERT_GE(reports.size(), 4u);
    // rfind with position 0 tests for a prefix. The client's own port follows it and is not known
    // in advance.
    EXPECT_EQ(reports[1].rfind("created 0 127.0.0.1 : ", 0), 0u);
    EXPECT_EQ(reports[reports.size() - 2], "lamp 0 green");
    EXPECT_EQ(reports.back(), "removed 0");
}

TEST_F(LockClientTest, TwoWorkstationsTakeTurns)
{
    LockClient first(Loopback, port(), Generous);
    LockClient second(Loopback, port(), Generous);
    first.connectToServer();
    second.connectToServer();
    // Stays false, so no wait in this test can end by cancellation.
    const std::atomic<bool> never{false};

    EXPECT_TRUE(first.lock(never));
    EXPECT_FALSE(second.tryLock());
    first.release();
    // The lock is free here, but the release moved the turn to the second client, so the first is
    // refused until the second has been served.
    EXPECT_FALSE(first.tryLock());
    EXPECT_TRUE(second.lock(never));
    second.release();
    EXPECT_TRUE(first.lock(never));
    first.release();

    first.leave();
    second.leave();
}

TEST_F(LockClientTest, WaitingEndsWhenCancelled)
{
    LockClient holder(Loopback, port(), Generous);
    LockClient waiter(Loopback, port(), Generous);
    holder.connectToServer();
    waiter.connectToServer();
    ASSERT_TRUE(holder.tryLock());

    // The holder never releases: only the cancellation ends the wait.
    std::atomic<bool> cancelled{false};
    // The delay gives the waiter time to be refused and start waiting before the flag is set from
    // the other thread.
    std::thread canceller([&cancelled] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        cancelled.store(true);
    });
    EXPECT_FALSE(waiter.lock(cancelled));
    // The thread uses a local flag by reference and must be joined before both go out of scope;
    // destroying a joinable std::thread ends the program.
    canceller.join();
    EXPECT_FALSE(waiter.holdsLock());
}

// A workstation that goes away without leaving must not keep the lock.
TEST_F(LockClientTest, DestroyedHolderGivesLockBack)
{
    {
        // The inner scope ends without release() or leave(), so the destructor alone has to tell
        // the server.
        LockClient leaving(Loopback, port(), Generous);
        leaving.connectToServer();
        ASSERT_TRUE(leaving.tryLock());
    }
    // The next client may only ask once the server has processed the departure, otherwise the
    // answer would depend on timing.
    ASSERT_TRUE(server.waitFor("removed"));

    LockClient next(Loopback, port(), Generous);
    next.connectToServer();
    EXPECT_TRUE(next.tryLock());
}

TEST_F(LockClientTest, ServerRestartedMeansNoAnswer)
{
    LockClient client(Loopback, port(), std::chrono::milliseconds(300));
    client.connectToServer();
    // The new server does not know this workstation and stays silent.
    server.thread().abandon();
    // The old server must have ended before the new one can bind the same port.
    ASSERT_TRUE(server.finished());
    ServerHarness restarted;
    ASSERT_TRUE(restarted.startOn(port()));

    try {
        client.tryLock();
        FAIL() << "no error";
    } catch (const LockClientError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Le serveur de verrou 127.0.0.1 (port %1) ne répond pas").arg(port()));
    }
}

// Without a server, every request ends in an error within the reply timeout,
// whether the port is closed (the system says so) or silent (nobody answers).
TEST(LockClientWithoutServer, ClosedOrSilentPortGivesClearError)
{
    namespace proto = tavilo::lockproto;
    // Bound for the whole test but never read: requests reach it and no reply comes back.
    proto::UdpSocket silent;
    quint16 silentWirePort = 0;
    ASSERT_EQ(silent.open(), 0);
    // Some test ports may be taken, so up to 64 are tried. The loop stops at the first successful
    // bind, and 0 afterwards means none was free.
    for (int attempt = 0; attempt < 64 && !silentWirePort; ++attempt) {
        if (silent.bind({0x7f000001, testWirePort(attempt)}) == 0)
            silentWirePort = testWirePort(attempt);
    }
    ASSERT_NE(silentWirePort, 0);
    proto::UdpSocket closedHolder;
    ASSERT_EQ(closedHolder.open(), 0);
    // Port 0 lets the system pick a free port. Since the silent socket is still bound, the two
    // ports differ. Closing this one leaves a port with no listener.
    ASSERT_EQ(closedHolder.bind({0x7f000001, 0}), 0);
    const quint16 closedWirePort = closedHolder.localEndpoint()->port;
    closedHolder.shutdownAndClose();

    for (quint16 wirePort : {silentWirePort, closedWirePort}) {
        const quint16 port = configuredPortFor(wirePort);
        LockClient client(Loopback, port, std::chrono::milliseconds(300));
        try {
            client.connectToServer();
            FAIL() << "no error for wire port " << wirePort;
        } catch (const LockClientError &error) {
            // Both cases must give the same message, and it shows the configured number, which is
            // the one a user typed, not the wire port.
            EXPECT_EQ(error.message(), QStringLiteral("Le serveur de verrou 127.0.0.1 (port %1) ne répond pas").arg(port));
        }
        EXPECT_FALSE(client.isConnected());
    }
}

TEST(LockClientWithoutServer, BadAddressOrUnconnectedUse)
{
    LockClient badAddress(QStringLiteral("serveur.labo"), 1000);
    try {
        badAddress.connectToServer();
        FAIL() << "no error";
    } catch (const LockClientError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Adresse du serveur de verrou invalide : serveur.labo"));
    }

    // Asking for or giving back the lock needs a connection, but leave() does not, so cleanup code
    // can call it in either state.
    LockClient unconnected(Loopback, 1000);
    EXPECT_THROW(unconnected.tryLock(), LockClientError);
    EXPECT_THROW(unconnected.release(), LockClientError);
    EXPECT_NO_THROW(unconnected.leave());
}

} // namespace
