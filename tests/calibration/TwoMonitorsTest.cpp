// Two workstations monitoring through the `server` program: they take turns,
// and no refresh of one overlaps a refresh of the other.

#include "CalibrationSupport.h"
#include "lockserver/ServerProgram.h"

#include "calibration/MonitorLoop.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <latch>
#include <thread>

namespace {

using namespace tavilo::calibration;
using namespace tavilo::calibration::fixtures;
using tavilo::lockserver::testing::ServerProgram;

// One workstation: its own simulated system, session and loop. Its refreshes
// begin only once both workstations are known to the server.
class Workstation : public MonitorObserver
{
public:
    Workstation(const tavilo::document::TXMLROOTType &root, LoopSettings settings, std::latch &bothConnected)
        : m_session(m_device, monitorSetup(root), proSettings())
        , m_loop(m_session, std::move(settings))
        , m_bothConnected(bothConnected)
    {
        m_session.connect();
    }

    void connected() override { m_bothConnected.arrive_and_wait(); }
    void refreshed(const CycleResult &result) override { refreshes.push_back(result); }

    LoopOutcome run() { return m_loop.run(*this); }

    std::vector<CycleResult> refreshes;

private:
    SimulatedDevice m_device;
    MonitorSession m_session;
    MonitorLoop m_loop;
    std::latch &m_bothConnected;
};

TEST(TwoMonitorsTest, TakeTurnsWithoutOverlappingRefreshes)
{
    ServerProgram server(QStringLiteral(TAVILO_SERVER_PROGRAM));
    ASSERT_TRUE(server.start());

    const auto protocol = tavilo::testsupport::loadXml(monitorDocument());
    LoopSettings settings;
    settings.network = true;
    settings.serverAddress = QStringLiteral("127.0.0.1");
    settings.port = server.configuredPort();
    settings.refreshPeriod = std::chrono::microseconds(0); // always due: only the lock spaces them
    settings.refreshes = 40;
    settings.lockReplyTimeout = std::chrono::milliseconds(5000);

    std::latch bothConnected(2);
    Workstation first(protocol->root(), settings, bothConnected);
    Workstation second(protocol->root(), settings, bothConnected);
    LoopOutcome outcomes[2];
    std::thread a([&] { outcomes[0] = first.run(); });
    std::thread b([&] { outcomes[1] = second.run(); });
    a.join();
    b.join();

    for (const LoopOutcome &outcome : outcomes) {
        EXPECT_EQ(outcome.end, LoopOutcome::End::RefreshesDone) << outcome.message.toStdString();
    }
    ASSERT_EQ(first.refreshes.size(), 40u);
    ASSERT_EQ(second.refreshes.size(), 40u);

    struct Span
    {
        qint64 began, ended;
        int owner;
    };
    std::vector<Span> spans;
    for (const CycleResult &r : first.refreshes)
        spans.push_back({r.beganNs, r.endedNs, 0});
    for (const CycleResult &r : second.refreshes)
        spans.push_back({r.beganNs, r.endedNs, 1});
    std::sort(spans.begin(), spans.end(), [](const Span &x, const Span &y) { return x.began < y.began; });
    int turnChanges = 0;
    for (size_t i = 1; i < spans.size(); ++i) {
        EXPECT_GT(spans[i].began, spans[i - 1].ended) << "refreshes " << i - 1 << " and " << i << " overlap";
        turnChanges += spans[i].owner != spans[i - 1].owner;
    }
    // While both ask, the server hands the lock to each in turn; only the
    // process starts and the last refreshes of the one finishing later may
    // break the alternation.
    EXPECT_GE(turnChanges, 60);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
