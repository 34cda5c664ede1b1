// Writing and reading a stimulus set of 8 channels of 1,000,000 samples,
// compared with writing and reading the same bytes with plain file calls
// (one header write, one write per channel; one read per channel into a
// fresh buffer). The set's Write adds the checks, the temporary file and
// its replacement; its Read adds the header checks before allocating.

#include "common/RatioReporter.h"
#include "stimuli/StimuliClass.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace tavilo::stimuli;

namespace {

constexpr int kChannels = 8;
constexpr qsizetype kSamples = 1'000'000;

QString g_stimuli;
QString g_plain;
TStimuli *g_set = nullptr;
QByteArray g_header;

void StimuliWrite(benchmark::State &state)
{
    for (auto _ : state)
        g_set->Write(g_stimuli, 1000);
}

void StimuliRead(benchmark::State &state)
{
    for (auto _ : state) {
        TStimuli read(g_stimuli);
        benchmark::DoNotOptimize(read.at(kChannels - 1).value(kSamples - 1));
    }
}

void PlainWrite(benchmark::State &state)
{
    for (auto _ : state) {
        QFile file(g_plain);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(g_header);
        for (int c = 0; c < kChannels; ++c)
            file.write(reinterpret_cast<const char *>(g_set->at(c).values().data()), kSamples * 8);
        file.close();
    }
}

void PlainRead(benchmark::State &state)
{
    for (auto _ : state) {
        QFile file(g_plain);
        file.open(QIODevice::ReadOnly);
        const QByteArray header = file.read(g_header.size());
        std::vector<std::vector<double>> channels(kChannels);
        for (std::vector<double> &values : channels) {
            values.resize(size_t(kSamples));
            file.read(reinterpret_cast<char *>(values.data()), kSamples * 8);
        }
        benchmark::DoNotOptimize(header.size() + channels.back().back());
    }
}

BENCHMARK(StimuliWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(StimuliRead)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
#ifdef __GLIBC__
    // Large buffers stay in the process between runs, so no run pays the
    // page faults of another's freed memory.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
#endif
    QTemporaryDir dir;
    g_stimuli = dir.filePath(QStringLiteral("set.dat"));
    g_plain = dir.filePath(QStringLiteral("plain.dat"));

    TStimuli set;
    set.SetDuration(double(kSamples - 1)); // at 1000 Hz: exactly kSamples samples
    for (int c = 0; c < kChannels; ++c) {
        TStimulus &stimulus = set.Add(QStringLiteral("Canal_%1").arg(c + 1), 1000);
        for (qsizetype i = 0; i < kSamples; ++i)
            stimulus.setValue(i, std::sin(double(i + c) * 1e-3));
    }
    g_set = &set;
    set.Write(g_stimuli, 1000);
    QFile written(g_stimuli);
    written.open(QIODevice::ReadOnly);
    g_header = written.read(written.size() - qint64(kChannels) * kSamples * 8);
    std::printf("File: %.1f MB, %d channels of %lld samples\n", double(written.size()) / 1e6, kChannels,
                static_cast<long long>(kSamples));

    benchmark::Initialize(&argc, argv);
    tavilo::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double stimuli = reporter.seconds("StimuliWrite") + reporter.seconds("StimuliRead");
    const double plain = reporter.seconds("PlainWrite") + reporter.seconds("PlainRead");
    std::printf("\nRatios (target in brackets)\n");
    std::printf("  write / plain write          %.2f\n", reporter.seconds("StimuliWrite") / reporter.seconds("PlainWrite"));
    std::printf("  read / plain read            %.2f\n", reporter.seconds("StimuliRead") / reporter.seconds("PlainRead"));
    std::printf("  write + read / plain         %.2f  [<= 1.5]\n", stimuli / plain);
    return 0;
}
