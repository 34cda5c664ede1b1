// The inspection's speed in ratios:
//   - our mixed-radix FFT against KissFFT and FFTW, single precision, for
//     N = 1000, 1024, 4096, 44100, 65536 and 1021 (target: within 2× of
//     KissFFT), with its error against FFTW in double precision;
//   - opening a 10,000,000-sample ".sau" file into a chart (read, envelope
//     levels, first drawing) against reading the file alone (target: under
//     1 s), and redrawing after a zoom (target: under 50 ms);
//   - the text export against reading the file and formatting its numbers
//     with std::to_chars alone.

#include "common/RatioReporter.h"

#include "charts/SignalChart.h"
#include "inspection/Curve.h"
#include "inspection/DataFiles.h"
#include "inspection/FFTs.h"
#include "inspection/TextExport.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include <fftw3.h>
#include <kiss_fft.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

using namespace tavilo;
using namespace tavilo::inspection;

namespace {

// Powers of two, products of small primes (1000, 44100) and the prime 1021, which cannot be split
// into smaller transforms. The summary goes through the same list to find the times again.
constexpr int Sizes[] = {1000, 1024, 4096, 44100, 65536, 1021};
constexpr qsizetype LongRecording = 10'000'000;
constexpr qsizetype ExportedSamples = 1'000'000;
const QSize ChartSize(1200, 400);

// Seeded with the size, so that the three transforms and the error check get identical input for a
// given n.
std::vector<TComplex> signal(int n)
{
    std::mt19937 random{unsigned(n)};
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<TComplex> x(static_cast<std::size_t>(n));
    for (TComplex &c : x)
        c = {value(random), value(random)};
    return x;
}

void ours(benchmark::State &state, int n)
{
    const std::vector<TComplex> x = signal(n);
    std::vector<TComplex> y(x.size());
    for (auto _ : state) {
        // This call takes no plan, so whatever the transform prepares for itself is timed, whereas
        // KissFFT and FFTW are set up before their loops. The input is const and the output
        // separate, so each iteration transforms the same data.
        FFT(x.data(), y.data(), n);
        benchmark::DoNotOptimize(y.data());
    }
}

void kiss(benchmark::State &state, int n)
{
    const std::vector<TComplex> x = signal(n);
    std::vector<kiss_fft_cpx> in(x.size()), out(x.size());
    for (std::size_t i = 0; i < x.size(); ++i)
        in[i] = {x[i].re, x[i].im};
    // The 0 asks for the forward transform, and the null pointers make the library allocate the
    // configuration itself, hence the kiss_fft_free() below.
    kiss_fft_cfg config = kiss_fft_alloc(n, 0, nullptr, nullptr);
    for (auto _ : state) {
        kiss_fft(config, in.data(), out.data());
        benchmark::DoNotOptimize(out.data());
    }
    kiss_fft_free(config);
}

void fftw(benchmark::State &state, int n)
{
    const std::vector<TComplex> x = signal(n);
    fftwf_complex *in = fftwf_alloc_complex(std::size_t(n));
    fftwf_complex *out = fftwf_alloc_complex(std::size_t(n));
    const fftwf_plan plan = fftwf_plan_dft_1d(n, in, out, FFTW_FORWARD, FFTW_MEASURE);
    // The input is filled after planning because FFTW_MEASURE tries out transforms on these arrays
    // and overwrites them. Filled earlier, the signal would be lost.
    for (std::size_t i = 0; i < x.size(); ++i) {
        in[i][0] = x[i].re;
        in[i][1] = x[i].im;
    }
    for (auto _ : state) {
        fftwf_execute(plan);
        benchmark::DoNotOptimize(out);
    }
    fftwf_destroy_plan(plan);
    fftwf_free(in);
    fftwf_free(out);
}

// The largest error of our transform over all bins, against FFTW in double
// precision, relative to the largest modulus.
double errorAgainstFftw(int n)
{
    const std::vector<TComplex> x = signal(n);
    std::vector<TComplex> y(x.size());
    FFT(x.data(), y.data(), n);
    fftw_complex *in = fftw_alloc_complex(std::size_t(n));
    fftw_complex *out = fftw_alloc_complex(std::size_t(n));
    // A quick plan is enough for a single execution whose speed is not measured.
    const fftw_plan plan = fftw_plan_dft_1d(n, in, out, FFTW_FORWARD, FFTW_ESTIMATE);
    for (std::size_t i = 0; i < x.size(); ++i) {
        in[i][0] = x[i].re;
        in[i][1] = x[i].im;
    }
    fftw_execute(plan);
    double worst = 0.0;
    double largest = 0.0;
    for (std::size_t k = 0; k < x.size(); ++k) {
        // The difference is taken in double, so the subtraction adds no single-precision rounding
        // of its own to the error.
        worst = std::max(worst, std::hypot(y[k].re - out[k][0], y[k].im - out[k][1]));
        largest = std::max(largest, std::hypot(out[k][0], out[k][1]));
    }
    fftw_destroy_plan(plan);
    fftw_free(in);
    fftw_free(out);
    // Dividing by the largest modulus, not by that of each bin, keeps a bin close to zero from
    // inflating the result. A worst error of 2e-5 against a largest modulus of 80 gives 2.5e-7.
    return worst / largest;
}

// ------------------------------------------------------------------ files

struct Files
{
    // Owns the folder on disk and removes it when destroyed. As files() keeps its instance in a
    // static, the recordings last until the program ends normally.
    QTemporaryDir directory;
    QString recording; // LongRecording samples
    QString exported;  // ExportedSamples samples
};

Files &files()
{
    static Files instance = [] {
        Files made;
        // A fixed seed, so the recordings hold the same samples from one run to the next.
        std::mt19937 random(7);
        std::normal_distribution<double> noise(0.0, 0.2);
        std::vector<float> samples(static_cast<std::size_t>(LongRecording));
        // A sine of amplitude 10 with a little noise, one period taking about 31,400 samples, or
        // 3.1 s at the 10 kHz used below.
        for (std::size_t k = 0; k < samples.size(); ++k)
            samples[k] = float(std::sin(double(k) * 2e-4) * 10.0 + noise(random));
        made.recording = made.directory.filePath(QStringLiteral("EAN1_S1_E1.sau"));
        writeSamples(made.recording, samples);
        // Cut down only after the long file is written: the exported file is the first tenth of
        // the recording.
        samples.resize(std::size_t(ExportedSamples));
        made.exported = made.directory.filePath(QStringLiteral("EAN1_S1_E2.sau"));
        writeSamples(made.exported, samples);
        return made;
    }();
    return instance;
}

void readFile(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(readSamples(files().recording).data());
}

// What opening a file does: the curve loaded, its series added (envelope
// levels built), the chart drawn once.
void openInChart(benchmark::State &state)
{
    // The curve and the chart are new in each iteration, so no envelope or drawing is reused;
    // their destruction is timed too.
    for (auto _ : state) {
        TCurve curve(QStringLiteral("EAN1_S1_E1"), 10000.0);
        curve.LoadBinary(files().recording, true);
        charts::SignalChart chart;
        charts::SeriesStyle style;
        style.stairs = true;
        style.penWidth = 2;
        // The step between samples is the inverse of the rate: 0.0001 s at 10 kHz, which makes the
        // ten million samples last 1000 s.
        chart.addSeries(curve.title(), curve.values(), 0.0, 1.0 / curve.rate(), style);
        // constBits() gives access to the pixels without the copy that bits() can cause.
        benchmark::DoNotOptimize(chart.render(ChartSize).constBits());
    }
}

void redrawAfterZoom(benchmark::State &state)
{
    // Loading and adding the series stay outside the loop: what is timed is the zoom, the drawing
    // and the return.
    TCurve curve(QStringLiteral("EAN1_S1_E1"), 10000.0);
    curve.LoadBinary(files().recording, true);
    charts::SignalChart chart;
    chart.addSeries(curve.title(), curve.values(), 0.0, 1.0 / curve.rate(), {});
    int step = 0;
    for (auto _ : state) {
        // A different window each time: a third of the recording, moving.
        const double start = 10.0 * (step++ % 50);
        // Starts go from 0 to 490 s in steps of 10 and then begin again. The furthest window ends
        // at 823 s, still within the 1000 s recorded.
        chart.zoomTo(start, start + 333.0, -12.0, 12.0);
        benchmark::DoNotOptimize(chart.render(ChartSize).constBits());
        // Pairs each zoom with one undo, so that zooms do not add up over the iterations.
        chart.undoZoom();
    }
}

void textExport(benchmark::State &state)
{
    for (auto _ : state)
        writeTextExport(files().exported, 10000.0f, '.');
    state.SetItemsProcessed(state.iterations() * ExportedSamples);
}

// The floor of any text export: the same numbers formatted, nothing written.
void readAndFormat(benchmark::State &state)
{
    for (auto _ : state) {
        const std::vector<float> samples = readSamples(files().exported);
        std::string text;
        // A line such as "-10.123456;99.999900" with its line end takes 22 characters, so 24 per
        // sample spare the string from growing while it is filled.
        text.reserve(samples.size() * 24);
        char buffer[64];
        for (std::size_t k = 0; k < samples.size(); ++k) {
            // to_chars writes no terminating zero; the pointer it returns marks the end of the
            // range to append.
            text.append(buffer, std::to_chars(buffer, buffer + 64, double(samples[k]), std::chars_format::fixed, 6).ptr);
            text += ';';
            // The time of sample k in seconds, at the same rate as the one given to the export: k
            // = 12345 gives 1.234500.
            text.append(buffer, std::to_chars(buffer, buffer + 64, double(k) / 10000.0f, std::chars_format::fixed, 6).ptr);
            text += "\r\n";
        }
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations() * ExportedSamples);
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before the application object, which picks its platform plugin when constructed.
    // The offscreen one needs no display; a value already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    // The size ends the name and is also bound as the function's extra argument. The summary
    // builds the same names again to look up the times.
    for (const int n : Sizes) {
        benchmark::RegisterBenchmark(("fft/ours/" + std::to_string(n)).c_str(), ours, n);
        benchmark::RegisterBenchmark(("fft/kissfft/" + std::to_string(n)).c_str(), kiss, n);
        benchmark::RegisterBenchmark(("fft/fftw/" + std::to_string(n)).c_str(), fftw, n);
    }
    benchmark::RegisterBenchmark("chart/read file", readFile)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("chart/open in chart", openInChart)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("chart/redraw after zoom", redrawAfterZoom)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("export/text", textExport)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("export/read and format", readAndFormat)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    // Generates and writes the recordings now, so that the first timed call to files() does not
    // include it.
    files();
    tavilo::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto time = [&](const std::string &name) { return reporter.seconds(name); };
    std::printf("\nFFT, single precision (target: ours / KissFFT <= 2)\n");
    std::printf("  %7s  %12s  %12s  %12s  %14s  %16s\n", "N", "ours (us)", "ours/kiss", "ours/fftw",
                "facteurs", "erreur / FFTW64");
    for (const int n : Sizes) {
        const std::string suffix = "/" + std::to_string(n);
        const double o = time("fft/ours" + suffix);
        const double k = time("fft/kissfft" + suffix);
        const double f = time("fft/fftw" + suffix);
        // Joins the factors with an "x" between them: 4 and 4 print as "4x4".
        std::string factors;
        for (const int factor : fftFactors(n))
            factors += (factors.empty() ? "" : "x") + std::to_string(factor);
        // Seconds are shown in microseconds, and a ratio whose reference has no time prints as
        // 0.00. The error is computed here, outside the timed runs, even for sizes that were not
        // benchmarked.
        std::printf("  %7d  %12.1f  %12.2f  %12.2f  %14s  %16.2e\n", n, o * 1e6, k > 0 ? o / k : 0.0,
                    f > 0 ? o / f : 0.0, factors.c_str(), errorAgainstFftw(n));
    }
    const double read = time("chart/read file");
    // Opening loads the file itself, so its ratio to reading counts that read as well as the
    // chart's work.
    const double open = time("chart/open in chart");
    const double redraw = time("chart/redraw after zoom");
    std::printf("\nChart of %lld samples, %dx%d pixels\n", (long long)LongRecording, ChartSize.width(),
                ChartSize.height());
    std::printf("  read the file alone        %8.1f ms\n", read * 1e3);
    std::printf("  open into a chart          %8.1f ms  (%.2f x reading; target < 1000 ms)\n", open * 1e3,
                read > 0 ? open / read : 0.0);
    std::printf("  redraw after a zoom        %8.2f ms  (target < 50 ms)\n", redraw * 1e3);
    const double exported = time("export/text");
    const double floor = time("export/read and format");
    std::printf("\nText export of %lld samples\n", (long long)ExportedSamples);
    // One sample makes one line: a million samples exported in 0.25 s print as 4.0 M lines/s.
    std::printf("  export                     %8.1f ms  (%.1f M lines/s)\n", exported * 1e3,
                exported > 0 ? ExportedSamples / exported / 1e6 : 0.0);
    std::printf("  read + std::to_chars       %8.1f ms  (export / floor: %.2f)\n", floor * 1e3,
                floor > 0 ? exported / floor : 0.0);
    return 0;
}
