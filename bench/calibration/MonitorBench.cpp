// Monitoring refreshes per second with 16 analog inputs, 8 digital inputs
// and 8 outputs (4 analog, 4 digital) on the simulated system: one
// workstation alone, and two sharing a lock server on the loopback (each
// refresh under the lock). The loops run back to back, without the window's
// 10 ms period; the figures are printed as ratios to the 100 refreshes per
// second the window needs.

#include "common/RunningLockServer.h"

#include "calibration/MonitorLoop.h"
#include "calibration/SimulatedDevice.h"
#include "document/ProtocolDocument.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

using namespace tavilo::calibration;

// One refresh per 10 ms period. The summary divides by it, so 1.0 means just fast enough.
constexpr double NeededPerSecond = 100;
// Serves both as the loop's stopping count and as the number credited to a finished run, so the
// two cannot drift apart.
constexpr int RefreshesPerRun = 500;

QByteArray benchDocument()
{
    QByteArray channels;
    for (int i = 1; i <= 16; ++i) {
        // One arg() call fills both places marked %1: for i = 3 the channel is named E3 and
        // numbered 3.
        channels += QStringLiteral(R"(<EAN NOM="E%1" FE="1000" GAIN="1" NUMERO="%1" UNITE="V" AMIN="-10" AMAX="10" )"
                                   R"(UMIN="-10" UMAX="10" TAILLETAMPON="1000" />)")
                        .arg(i)
                        .toUtf8();
    }
    for (int i = 1; i <= 8; ++i)
        channels += QStringLiteral(R"(<ENUM NOM="D%1" NUMERO="%1" TAILLETAMPON="1000" />)").arg(i).toUtf8();
    for (int i = 1; i <= 4; ++i) {
        channels += QStringLiteral(R"(<SAN NOM="S%1" FE="1000" NUMERO="%1" TAILLETAMPON="1000" />)").arg(i).toUtf8();
        // Digital outputs are numbered after the eight digital inputs: L1 takes number 9 and L4
        // number 12.
        channels += QStringLiteral(R"(<SNUM NOM="L%1" NUMERO="%2" TAILLETAMPON="1000" />)").arg(i).arg(i + 8).toUtf8();
    }
    return R"(<ROOT><EXPERIENCE FEG="1000" NBSESSIONS="0" NOM="banc"><DUMMYNODEEXPE /></EXPERIENCE>)"
           R"(<CTRLEAN AMPLITUDE="-10-10V" SEDIFF="SE" /><CTRLSAN AMPLITUDE="-10-10V" /><CTRLESNUM FE="1000" />)"
           + channels + "</ROOT>";
}

// Built on the first call and shared by the workstations after that, so parsing the document is
// paid once. The protocol itself lives only while the lambda runs.
const MonitorSetup &benchSetup()
{
    static const MonitorSetup setup = [] {
        tavilo::document::ProtocolDocument protocol;
        protocol.loadFromBytes(benchDocument());
        return monitorSetup(protocol.root());
    }();
    return setup;
}

// One workstation: its simulated system, booted; each refresh also moves an
// analog output and switches a digital one, as a user at the window would.
class Workstation : public MonitorObserver
{
public:
    explicit Workstation(LoopSettings settings)
        : m_session(m_device, benchSetup(), deviceSettings())
        , m_loop(m_session, settings)
    {
        // Connecting belongs to construction, so run() can be called at once. The benchmarks build
        // their workstations inside the timed loop, and this cost is part of their figures.
        m_session.connect();
    }

    void refreshed(const CycleResult &result) override
    {
        // The value sweeps 0 to 65535 and wraps: refresh 65536 would write 0 again.
        m_loop.setOutput(0, result.number % 65536);
        // Outputs 0 to 3 are the four analog ones, so index 4 is the first digital output. It
        // alternates between 0 and 1.
        m_loop.setOutput(4, result.number % 2);
    }

    LoopOutcome run() { return m_loop.run(*this); }

private:
    // Static because the constructor calls it in its initializer list, before the members are
    // complete.
    static DeviceSettings deviceSettings()
    {
        DeviceSettings settings;
        settings.rootDirectory = QStringLiteral("/bench/");
        return settings;
    }

    // The order of these three members matters: the session is built on the device and the loop on
    // the session, and they are destroyed in reverse.
    SimulatedDevice m_device;
    MonitorSession m_session;
    MonitorLoop m_loop;
};

LoopSettings backToBack()
{
    LoopSettings settings;
    settings.refreshPeriod = std::chrono::microseconds(0);
    settings.refreshes = RefreshesPerRun;
    return settings;
}

using Clock = std::chrono::steady_clock;

// Refreshes per second of each benchmark, for the summary.
double g_alone = 0;
// Both rates stay 0 when their benchmark is filtered out or skipped, and the summary then prints
// 0.0.
double g_shared = 0;

// The library may call a benchmark several times with growing iteration counts. The kept rate is
// overwritten each time, so the last call stands. For example, 4 runs of 500 refreshes in 2
// seconds give 1,000 per second, printed as 10.0.
void reportRate(benchmark::State &state, double refreshes, Clock::time_point began, double &keep)
{
    state.counters["refreshes/s"] = benchmark::Counter(refreshes, benchmark::Counter::kIsRate);
    keep = refreshes / std::chrono::duration<double>(Clock::now() - began).count();
}

void BM_Monitor_Alone(benchmark::State &state)
{
    double refreshes = 0;
    const Clock::time_point began = Clock::now();
    for (auto _ : state) {
        Workstation workstation(backToBack());
        // A run that ended otherwise did fewer refreshes than would be credited, so the benchmark
        // is dropped without a rate.
        if (workstation.run().end != LoopOutcome::End::RefreshesDone) {
            state.SkipWithError("the loop did not finish its refreshes");
            return;
        }
        refreshes += RefreshesPerRun;
    }
    reportRate(state, refreshes, began, g_alone);
}
// Wall time is used because a refresh rate is a matter of elapsed time, waits included.
BENCHMARK(BM_Monitor_Alone)->UseRealTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);

void BM_Monitor_TwoSharingALockServer(benchmark::State &state)
{
    // Started before the timed loop, so neither its start nor its search for a free port is
    // counted.
    tavilo::bench::RunningLockServer server;
    if (!server.isListening()) {
        state.SkipWithError("no free port for the server");
        return;
    }
    LoopSettings settings = backToBack();
    settings.network = true;
    settings.serverAddress = QStringLiteral("127.0.0.1");
    // This is the port in its stored form, the same value the server was built with, not the
    // number used on the wire.
    settings.port = server.configuredPort();
    double refreshes = 0;
    const Clock::time_point began = Clock::now();
    for (auto _ : state) {
        Workstation first(settings);
        Workstation second(settings);
        bool finished = true;
        // The second workstation runs on its own thread while the first runs on this one, so they
        // compete for the lock.
        std::thread other([&] { finished = second.run().end == LoopOutcome::End::RefreshesDone; });
        const bool mine = first.run().end == LoopOutcome::End::RefreshesDone;
        // Joined before any test: the other thread writes "finished", and returning with a
        // joinable thread would terminate the program.
        other.join();
        if (!mine || !finished) {
            state.SkipWithError("a loop did not finish its refreshes");
            return;
        }
        // Counts both workstations, 1,000 refreshes per iteration; the summary halves the rate to
        // give the share of one.
        refreshes += 2 * RefreshesPerRun;
    }
    reportRate(state, refreshes, began, g_shared);
}
BENCHMARK(BM_Monitor_TwoSharingALockServer)->UseRealTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The lock server's display stand-in needs an application object.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the options it knows, so whatever remains is a mistyped one.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nrafraîchissements par seconde / 100 nécessaires :\n");
    std::printf("  seul                          : %8.1f\n", g_alone / NeededPerSecond);
    std::printf("  deux postes, un serveur local : %8.1f (chacun %.1f)\n", g_shared / NeededPerSecond,
                g_shared / 2 / NeededPerSecond);
    return 0;
}
