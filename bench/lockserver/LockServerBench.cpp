// Lock server figures on the loopback: lock round trips per second for one
// workstation and for eight taking turns, and the server's CPU use while idle.
// The server runs as in the program, its display reports crossing queued to a
// thread with an event loop that stands in for the window.

#include "common/RunningLockServer.h"

#include "calibration/LockClient.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <atomic>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

namespace {

using tavilo::calibration::LockClient;

const QString Loopback = QStringLiteral("127.0.0.1");

// One workstation: 'L' granted then 'E', over and over.
void BM_LockRoundTrips_OneClient(benchmark::State &state)
{
    tavilo::bench::RunningLockServer server;
    if (!server.isListening()) {
        state.SkipWithError("no free port for the server");
        return;
    }
    LockClient client(Loopback, server.configuredPort());
    client.connectToServer();
    for (auto _ : state) {
        if (!client.tryLock()) {
            state.SkipWithError("lock refused to the only client");
            break;
        }
        client.release();
    }
    client.leave();
    const double cycles = double(state.iterations());
    state.counters["round_trips/s"] = benchmark::Counter(2 * cycles, benchmark::Counter::kIsRate);
    state.counters["lock_cycles/s"] = benchmark::Counter(cycles, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LockRoundTrips_OneClient)->UseRealTime()->MinTime(2.0)->Unit(benchmark::kMicrosecond);

// Eight workstations taking turns, each asking again at once when refused (as
// the monitoring loop does). One iteration: each connects, holds and releases
// the lock CyclesPerClient times, and leaves.
void BM_LockRoundTrips_EightClients(benchmark::State &state)
{
    constexpr int Clients = 8;
    constexpr int CyclesPerClient = 250;
    tavilo::bench::RunningLockServer server;
    if (!server.isListening()) {
        state.SkipWithError("no free port for the server");
        return;
    }
    std::atomic<long> roundTrips{0};
    std::atomic<long> cycles{0};
    for (auto _ : state) {
        std::vector<std::thread> workstations;
        for (int i = 0; i < Clients; ++i) {
            workstations.emplace_back([&] {
                LockClient client(Loopback, server.configuredPort());
                client.connectToServer();
                long asked = 2;
                for (int cycle = 0; cycle < CyclesPerClient; ++cycle) {
                    ++asked;
                    while (!client.tryLock())
                        ++asked;
                    client.release();
                    ++asked;
                }
                // Leaving also declares the workstation inactive, so that the
                // turn passes it by once it has done its share.
                client.leave();
                asked += 2;
                roundTrips += asked;
                cycles += CyclesPerClient;
            });
        }
        for (auto &workstation : workstations)
            workstation.join();
    }
    state.counters["round_trips/s"] = benchmark::Counter(double(roundTrips), benchmark::Counter::kIsRate);
    state.counters["lock_cycles/s"] = benchmark::Counter(double(cycles), benchmark::Counter::kIsRate);
    state.counters["asks_per_grant"] = double(roundTrips) / double(cycles);
}
BENCHMARK(BM_LockRoundTrips_EightClients)->UseRealTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// A listening server with nobody talking to it, for ten seconds: the CPU the
// whole process used, as a share of one core (target: under 1 %).
void BM_ServerIdleCpu(benchmark::State &state)
{
    tavilo::bench::RunningLockServer server;
    if (!server.isListening()) {
        state.SkipWithError("no free port for the server");
        return;
    }
    double share = 0;
    for (auto _ : state) {
        const double cpuBefore = processCpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(10));
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        share = (processCpuSeconds() - cpuBefore) / wall;
    }
    state.counters["cpu_%_of_core"] = 100.0 * share;
}
BENCHMARK(BM_ServerIdleCpu)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    // The display stand-in's thread needs an application object for its event loop.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
