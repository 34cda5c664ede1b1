// Assembling the ADbasic program of every trial type of the large benchmark
// protocol (50 trial types of 100 functions), against writing the same bytes
// to the same files; and the stand-in compiler's reading speed, in lines
// checked per second over the same programs with their include files.

#include "LargeProtocol.h"
#include "common/RatioReporter.h"

#include "adbasic/Checker.h"
#include "codegen/AdbasicAssembly.h"
#include "codegen/DescriptionFile.h"
#include "codegen/FunctionCode.h"
#include "codegen/TrialTypeExpansion.h"
#include "document/ProtocolDocument.h"
#include "hardware/ChannelTable.h"
#include "platform/TextFile.h"
#include "settings/Configuration.h"

#include <QTemporaryDir>

#include <cstdio>

using namespace tavilo;
using namespace tavilo::document;

namespace {

// These sizes make 5,000 functions in all; the loops over the fixture's lists rely on the same
// count of trial types.
constexpr int TrialTypes = 50;
constexpr int FunctionsPerTrialType = 100;

const QString Resources = QStringLiteral(TAVILO_RESOURCE_DIR "/");

// Holds what the benchmarks share: the expanded protocol, the assembled programs as lines of text
// and the paths they are written to. The temporary folder lives as long as the fixture, so the
// files stay in place until the program ends.
struct Fixture
{
    Fixture()
    {
        configuration = settings::defaultConfiguration(Resources);
        configuration.RepRacine = Resources;
        configuration.RepManips = directory.path() + QLatin1Char('/');
        protocol.loadFromBytes(largeProtocol(TrialTypes, FunctionsPerTrialType));
        const TXMLROOTType root = protocol.root();
        // The functions carry the code the expansion stores in a document.
        codegen::DescriptionCache cache;
        // Must come before the assembly below, which reads the code that expansion puts into the
        // functions.
        codegen::expandAllTrialTypes(root, codegen::expansionSettings(configuration),
                                     hardware::BuildChannelTable(root, configuration), cache);
        for (int k = 0; k < TrialTypes; ++k) {
            codegen::MessageLines messages;
            // Gives the lines without writing them, so the reference benchmark can write the same
            // text with no assembling in its time.
            const QStringList program = codegen::assembleProgram(root, k, configuration, messages);
            programs << program;
            paths << codegen::sourcesDirectory(configuration) + root.ST().Items(k).NOM() + QStringLiteral(".BAS");
            // The two extra bytes are the CR LF written after a line. Windows-1252 takes one byte
            // per character, so "n = 0" counts for 7.
            for (const QString &line : program)
                bytes += line.size() + 2;
            lines += program.size();
        }
        QDir().mkpath(codegen::sourcesDirectory(configuration));
        // The files are written here too, so the checker has something to read even when a filter
        // leaves out the writing benchmarks.
        for (int k = 0; k < TrialTypes; ++k)
            platform::writeTextFile(paths[k], programs[k], platform::TextEncoding::Windows1252, QStringLiteral("\r\n"));
    }

    QTemporaryDir directory;
    settings::Configuration configuration;
    ProtocolDocument protocol;
    QList<QStringList> programs;
    QStringList paths;
    qint64 bytes = 0;
    qint64 lines = 0;
};

// Built on the first call and then reused. Expansion and assembly of the whole protocol happen in
// that call.
Fixture &fixture()
{
    static Fixture instance;
    return instance;
}

// Génération: assemble and write every trial type's source.
void assembleAll(benchmark::State &state)
{
    // Fetched ahead of the timed loop, so that building the fixture is not counted as assembling.
    const TXMLROOTType root = fixture().protocol.root();
    for (auto _ : state) {
        for (int k = 0; k < TrialTypes; ++k) {
            // A new list per trial type keeps messages from piling up over the iterations.
            codegen::MessageLines messages;
            benchmark::DoNotOptimize(codegen::AssembleTrialType(root, k, fixture().configuration, messages));
        }
    }
}

// The reference: the same text written to the same files.
void writeSameBytes(benchmark::State &state)
{
    for (auto _ : state) {
        // The lines are ready in memory, so the time covers encoding and writing alone. What
        // assembleAll takes beyond this is the cost of assembling.
        for (int k = 0; k < TrialTypes; ++k)
            platform::writeTextFile(fixture().paths[k], fixture().programs[k], platform::TextEncoding::Windows1252,
                                    QStringLiteral("\r\n"));
    }
}

void checkAll(benchmark::State &state)
{
    const QStringList includes{Resources + QStringLiteral("ADwin/ADbasic")};
    for (auto _ : state) {
        // Reads the sources from their files on each iteration. Passing the number of diagnostics
        // to DoNotOptimize keeps the result in use.
        for (const QString &path : fixture().paths)
            benchmark::DoNotOptimize(adbasic::checkSource(path, includes).size());
    }
}

} // namespace

int main(int argc, char **argv)
{
    // The names given here are also the keys looked up in the reporter below; a name changed in
    // one place only would read as 0 seconds.
    benchmark::RegisterBenchmark("assemblage et écriture", assembleAll)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("écriture des mêmes octets", writeSameBytes)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("compilateur de substitution", checkAll)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    tavilo::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const Fixture &f = fixture();
    // These are processor times per iteration, so time spent waiting for the disk does not enter
    // the ratio.
    const double assemble = reporter.seconds("assemblage et écriture");
    const double write = reporter.seconds("écriture des mêmes octets");
    const double check = reporter.seconds("compilateur de substitution");
    std::printf("\n%d séquences types de %d fonctions : %lld lignes, %.1f Mo de programmes\n", TrialTypes,
                FunctionsPerTrialType, static_cast<long long>(f.lines), double(f.bytes) / 1e6);
    // A benchmark left out by a filter reports 0 seconds. The test avoids a division by zero and
    // leaves the line out.
    if (assemble > 0 && write > 0)
        std::printf("ratio assemblage et écriture / écriture des mêmes octets : %6.2f\n", assemble / write);
    // A separate pass outside the timings, since the timed one keeps no diagnostics.
    int accepted = 0;
    adbasic::Diagnostics first;
    for (const QString &path : f.paths) {
        const adbasic::Diagnostics diagnostics = adbasic::checkSource(path, {Resources + QStringLiteral("ADwin/ADbasic")});
        // Adds 1 for a program without diagnostics and 0 otherwise.
        accepted += diagnostics.isEmpty();
        // Keeps the diagnostics of the first program that has some; later ones no longer replace
        // them.
        if (first.isEmpty())
            first = diagnostics;
    }
    // The speed below is that of programs the stand-in accepts, read to
    // their end rather than stopped at a first error.
    std::printf("programmes acceptés par le compilateur de substitution : %d sur %d\n", accepted, TrialTypes);
    if (!first.isEmpty()) {
        std::printf("premières erreurs :\n");
        for (const adbasic::Diagnostic &d : first.mid(0, 3))
            std::printf("  %s:%d: %s\n", qPrintable(d.file), d.line, qPrintable(d.message));
    }
    // One iteration checks the whole set, so the speed is the set's line count over that time:
    // 500,000 lines in 0.5 s would give 1,000,000 per second. Lines of the include files are read
    // but not counted.
    if (check > 0) {
        std::printf("compilateur de substitution : %10.0f lignes de programme vérifiées par seconde\n",
                    double(f.lines) / check);
    }
    return 0;
}
