// The monitoring loop alone and with a lock server: how it ends, what it
// sends, and what it gives back when something fails.

#include "CalibrationSupport.h"
#include "lockserver/ServerHarness.h"

#include "calibration/MonitorLoop.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace {

using namespace tavilo::calibration;
using namespace tavilo::calibration::fixtures;
using tavilo::lockserver::testing::configuredPortFor;
using tavilo::lockserver::testing::Loopback;
using tavilo::lockserver::testing::ServerHarness;
namespace proto = tavilo::lockproto;
using End = LoopOutcome::End;
using std::chrono::milliseconds;

// Collects what the loop tells; `onRefresh` runs inside the loop's turn.
class Recorder : public MonitorObserver
{
public:
    void processStarted() override { ++starts; }
    void refreshed(const CycleResult &result) override
    {
        // Stored before the callback runs, so a callback that looks at the results finds the
        // current refresh already among them.
        results.push_back(result);
        if (onRefresh)
            onRefresh(result);
    }

    // Neither the counter nor the results are locked. A test that runs the loop on another thread
    // reads them only after its future is ready.
    int starts = 0;
    std::vector<CycleResult> results;
    // Empty by default. It runs on the thread that called run(), between two refreshes, so what it
    // does to the device or the loop shows from the next refresh on.
    std::function<void(const CycleResult &)> onRefresh;
};

class MonitorLoopTest : public testing::Test
{
protected:
    // Connecting boots the simulated device; starting the process is left to the loop.
    void SetUp() override { session.connect(); }

    // A count of 0 sets no limit, so such a loop ends only on a stop request, the end of the
    // process or a failure. The zero period makes refreshes follow each other without a pause.
    LoopSettings settings(int refreshes)
    {
        LoopSettings s;
        s.refreshes = refreshes;
        s.refreshPeriod = std::chrono::microseconds(0);
        return s;
    }

    std::unique_ptr<tavilo::document::ProtocolDocument> protocol =
        tavilo::testsupport::loadXml(monitorDocument());
    SimulatedDevice device{5};
    // Built from the device and the protocol, so it must stay declared after both: members are
    // initialized in declaration order.
    MonitorSession session{device, monitorSetup(protocol->root()), proSettings()};
    Recorder recorder;
};

// A socket that receives what a workstation would send to its server.
class Listener
{
public:
    Listener()
    {
        m_socket.open();
        // Port 0 lets the system choose a free port, which configuredPort() then reads back from
        // the socket.
        m_socket.bind({Loopback, 0});
        m_socket.setNonBlocking();
    }
    quint16 configuredPort() const { return configuredPortFor(m_socket.localEndpoint()->port); }

    // The requests received within `timeoutMs`, answering each with the
    // reply `answer` gives (none for '\0').
    std::string receive(int timeoutMs, const std::function<char(char)> &answer = {})
    {
        std::string requests;
        // One deadline covers the whole call, not each datagram, so a steady sender cannot prolong
        // it.
        const QDeadlineTimer deadline(timeoutMs);
        while (const auto datagram = tavilo::lockserver::testing::nextDatagram(m_socket, deadline)) {
            const char request = char(*datagram->firstByte);
            requests += request;
            // With no answer function every request goes unanswered; a '\0' from the function has
            // the same effect for a single request.
            if (const char reply = answer ? answer(request) : '\0')
                m_socket.sendTo(datagram->from, static_cast<unsigned char>(reply));
        }
        return requests;
    }

private:
    proto::UdpSocket m_socket;
};

TEST_F(MonitorLoopTest, AloneItStartsTheProcessThenRefreshesWithoutADatagram)
{
    Listener server;
    LoopSettings s = settings(5);
    // The address and port lead to a listening socket but network mode is not switched on, so a
    // datagram sent by mistake would be seen at the end.
    s.serverAddress = QStringLiteral("127.0.0.1");
    s.port = server.configuredPort();
    MonitorLoop loop(session, s);

    const LoopOutcome outcome = loop.run(recorder);
    EXPECT_EQ(outcome.end, End::RefreshesDone);
    EXPECT_EQ(recorder.starts, 1);
    ASSERT_EQ(recorder.results.size(), 5u);
    EXPECT_EQ(recorder.results.back().number, 5);
    // Reaching the refresh count ends the loop without stopping the process on the device.
    EXPECT_TRUE(session.processRunning());
    EXPECT_EQ(server.receive(100), "");
}

TEST_F(MonitorLoopTest, RefreshesKeepTheirPeriod)
{
    LoopSettings s = settings(11);
    s.refreshPeriod = milliseconds(10);
    MonitorLoop loop(session, s);
    loop.run(recorder);
    ASSERT_EQ(recorder.results.size(), 11u);
    // Ten periods at a fixed rate: about 100 ms, less the lateness of the
    // first refresh (a busy machine wakes threads late).
    EXPECT_GE(recorder.results.back().time, 0.08);
}

TEST_F(MonitorLoopTest, OutputsAreWrittenAtTheNextRefreshLastValueOnly)
{
    MonitorLoop loop(session, settings(3));
    // The first argument is the position in the output list, not the channel number: 0 is Consigne
    // on analog output 2, and 1 is Led on digital output 1. The 200 replaces the 100 before the
    // loop runs, so 100 is never written.
    loop.setOutput(0, 100);
    loop.setOutput(0, 200);
    loop.setOutput(1, 1);
    // Set from inside the first refresh's callback, the 300 comes too late for that refresh and is
    // written by the second; the third then has nothing to write.
    recorder.onRefresh = [&](const CycleResult &result) {
        if (result.number == 1)
            loop.setOutput(0, 300);
    };
    loop.run(recorder);
    EXPECT_EQ(recorder.results[0].written, (QList<OutputCommand>{{0, 200}, {1, 1}}));
    EXPECT_EQ(recorder.results[1].written, (QList<OutputCommand>{{0, 300}}));
    EXPECT_TRUE(recorder.results[2].written.isEmpty());
    EXPECT_EQ(device.analogOutput(2), 300);
    EXPECT_EQ(device.digitalOutputs(), 1u);
}

TEST_F(MonitorLoopTest, EndsWhenTheProcessStopsOrWhenAsked)
{
    {
        MonitorLoop loop(session, settings(0));
        recorder.onRefresh = [&](const CycleResult &result) {
            if (result.number == 3)
                device.stopProcess(1); // as another workstation closing its window does
        };
        EXPECT_EQ(loop.run(recorder).end, End::ProcessEnded);
        // The third refresh is kept and no fourth one follows it.
        EXPECT_EQ(recorder.results.size(), 3u);
    }
    {
        // A second session on the same device, which SetUp already booted; its process is started
        // afresh because the block above stopped it.
        MonitorSession again(device, monitorSetup(protocol->root()), proSettings());
        LoopSettings s = settings(0);
        s.refreshPeriod = milliseconds(5);
        MonitorLoop loop(again, s);
        // The fixture's recorder still holds the callback that stops the process at refresh 3,
        // which would end this loop before the request does.
        Recorder other;
        // run() blocks until the loop ends, so it needs its own thread; the async policy rules out
        // a deferred call, for which wait_for would never report ready.
        auto outcome = std::async(std::launch::async, [&] { return loop.run(other); });
        std::this_thread::sleep_for(milliseconds(50));
        loop.requestStop();
        ASSERT_EQ(outcome.wait_for(std::chrono::seconds(5)), std::future_status::ready);
        EXPECT_EQ(outcome.get().end, End::Stopped);
    }
}

TEST_F(MonitorLoopTest, LostLockReplyEndsTheWaitAndTheLoopLeaves)
{
    Listener server;
    LoopSettings s = settings(0);
    s.network = true;
    s.serverAddress = QStringLiteral("127.0.0.1");
    s.port = server.configuredPort();
    // Much shorter than the 1500 ms for which the listener receives, so the requests sent after
    // the wait gives up are still caught.
    s.lockReplyTimeout = milliseconds(200);
    MonitorLoop loop(session, s);

    auto outcome = std::async(std::launch::async, [&] { return loop.run(recorder); });
    // The server accepts the workstation, then its answer to 'L' is lost.
    const std::string requests = server.receive(1500, [](char request) { return request == 'L' ? '\0' : '1'; });
    ASSERT_EQ(outcome.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    const LoopOutcome result = outcome.get();
    EXPECT_EQ(result.end, End::Failed);
    EXPECT_EQ(result.message, QStringLiteral("Le serveur de verrou 127.0.0.1 (port %1) ne répond pas").arg(s.port));
    // It did not wait on, and told the server it leaves.
    EXPECT_EQ(requests, "CALID");
    // The lock was not obtained, so the process must not have been started.
    EXPECT_EQ(recorder.starts, 0);
}

TEST_F(MonitorLoopTest, DeviceFailureUnderTheLockGivesItBackAndLeaves)
{
    ServerHarness server;
    ASSERT_TRUE(server.start());
    LoopSettings s = settings(0);
    s.network = true;
    s.serverAddress = QStringLiteral("127.0.0.1");
    s.port = configuredPortFor(server.wirePort());
    MonitorLoop loop(session, s);
    recorder.onRefresh = [&](const CycleResult &result) {
        // Armed once refresh 2 is complete, so the failure strikes at the next status query, with
        // the process already started.
        if (result.number == 2)
            device.failOperation(QStringLiteral("Process_Status"));
    };

    const LoopOutcome outcome = loop.run(recorder);
    // The device's exception does not leave run(): it comes back as a failed outcome carrying the
    // message.
    EXPECT_EQ(outcome.end, End::Failed);
    EXPECT_EQ(outcome.message, QStringLiteral("Erreur ADWinPro - Erreur dans la fonction  \"Process_Status\" "
                                              "avec le message \"Échec simulé\""));
    ASSERT_TRUE(server.waitFor("removed"));
    const auto reports = server.reports();
    // The lock must be given back before the workstation leaves, hence the order of the last two
    // reports.
    EXPECT_EQ(reports[reports.size() - 2], "lamp 0 green");
    EXPECT_EQ(reports.back(), "removed 0");
}

} // namespace
