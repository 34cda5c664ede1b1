// Building the channel table and expanding every block and function of a
// large protocol (50 trial types of 100 functions), against the cost of
// reading the description files those functions use. Prints its figures and
// ratios after Google Benchmark's own report.

#include "LargeProtocol.h"

#include "codegen/DescriptionFile.h"
#include "codegen/FunctionNumber.h"
#include "codegen/TrialTypeExpansion.h"
#include "document/ProtocolDocument.h"
#include "hardware/ChannelTable.h"
#include "settings/Configuration.h"

#include <benchmark/benchmark.h>

#include <QMap>

#include <cstdio>
#include <vector>

using namespace tavilo;
using namespace tavilo::document;

namespace {

constexpr int TrialTypes = 50;
constexpr int FunctionsPerTrialType = 100;

// TAVILO_RESOURCE_DIR has to expand to a string literal, because adjacent literals join it to the
// rest of the path at compile time. The same folder goes into the configuration and into the bare
// file reading, so the ratios compare work on the same files.
const QString Library = QStringLiteral(TAVILO_RESOURCE_DIR "/Fonctions/Inf/");

// One process (NbProcess = NumProcess = 1) on a Pro system.
const settings::Configuration &configuration()
{
    // Filled once, on the first call, and then shared by reference: the table and the expansion
    // settings are thus made from one and the same configuration.
    static const settings::Configuration configuration = [] {
        settings::Configuration c;
        c.NbProcess = 1;
        c.NumProcess = 1;
        c.RepFichiersInf = Library;
        return c;
    }();
    return configuration;
}

const codegen::ExpansionSettings &expansionSettings()
{
    static const codegen::ExpansionSettings settings = codegen::expansionSettings(configuration());
    return settings;
}

// The parsed protocol that the benchmarks share, with its functions gathered into one flat list.
// The document is declared first, so it is built before the root and the list taken from it and
// destroyed after them.
struct Fixture
{
    Fixture()
    {
        protocol.loadFromBytes(largeProtocol(TrialTypes, FunctionsPerTrialType));
        root = protocol.root();
        for (const TXMLSTType st : root.ST())
            collect(st);
    }

    void collect(const TXMLSTType &st)
    {
        std::vector<TXMLBLOCType> pending(st.BLOC().begin(), st.BLOC().end());
        // An explicit stack replaces recursion, whatever the depth of nesting. Blocks come off the
        // back, so the functions are not in document order: those of a trial type's last blocks
        // enter the list first.
        while (!pending.empty()) {
            // The block is copied out before pop_back() destroys the element it came from.
            const TXMLBLOCType block = pending.back();
            pending.pop_back();
            for (const TXMLFONCTIONType f : block.FONCTION())
                functions.push_back(f);
            for (const TXMLBLOCType nested : block.BLOC())
                pending.push_back(nested);
        }
    }

    ProtocolDocument protocol;
    TXMLROOTType root;
    std::vector<TXMLFONCTIONType> functions;
};

Fixture &fixture()
{
    static Fixture instance;
    return instance;
}

// Mean seconds per iteration of each benchmark, by name.
QMap<std::string, double> &seconds()
{
    // Filled by CollectingReporter and read by printSummary(), under the exact names given at
    // registration.
    static QMap<std::string, double> times;
    return times;
}

class CollectingReporter : public benchmark::ConsoleReporter
{
public:
    // Tabular output without the colour option, so the report carries no colour codes.
    CollectingReporter()
        : ConsoleReporter(OO_Tabular)
    {
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            // With repetitions the library also reports aggregates such as the mean and the
            // deviation; these are not iteration runs and are left out. A repeated benchmark
            // overwrites its entry, so its last repetition stays. The accumulated time is in
            // seconds whatever unit is displayed: 0.8 s over 40 iterations stores 0.02.
            if (run.run_type == Run::RT_Iteration)
                seconds()[run.benchmark_name()] = run.real_accumulated_time / double(run.iterations);
        }
        // The base class prints the usual rows, which would be lost without this call.
        ConsoleReporter::ReportRuns(runs);
    }
};

void buildTable(benchmark::State &state)
{
    // The table is a local of the loop body, so its destruction is timed along with its
    // construction.
    for (auto _ : state) {
        const hardware::TInfoCanaux table = hardware::BuildChannelTable(fixture().root, configuration());
        benchmark::DoNotOptimize(table.rowCount());
    }
}

// One run of the expand command: a fresh cache, every block and function.
void expandWithCache(benchmark::State &state)
{
    // Built ahead of the loop, so that the timing covers the expansion alone.
    const hardware::TInfoCanaux table = hardware::BuildChannelTable(fixture().root, configuration());
    for (auto _ : state) {
        codegen::DescriptionCache cache;
        const codegen::ExpansionCounts counts = codegen::expandAllTrialTypes(fixture().root, expansionSettings(), table, cache);
        benchmark::DoNotOptimize(counts.functions);
    }
    // Gives a rate in functions per second: one iteration counts as the whole list, 5,000
    // functions at the sizes above.
    state.SetItemsProcessed(state.iterations() * int64_t(fixture().functions.size()));
}

// Every function reading its description files from the disk again.
void expandWithoutCache(benchmark::State &state)
{
    const hardware::TInfoCanaux table = hardware::BuildChannelTable(fixture().root, configuration());
    for (auto _ : state) {
        // Finding the function's number is part of the timed work here, as well as the expansion.
        for (TXMLFONCTIONType function : fixture().functions)
            codegen::ExpandFunctionCode(function, codegen::functionNumber(function), expansionSettings(), table);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(fixture().functions.size()));
}

// What the uncached expansion reads, and nothing else.
void readDescriptionFiles(benchmark::State &state)
{
    // The names are taken from the document before the loop, so that its access is not timed.
    // Duplicates stay: 5,000 functions give 10,000 read calls per iteration, two for each name.
    std::vector<QString> names;
    for (const TXMLFONCTIONType &function : fixture().functions)
        names.push_back(function.FICHIER());
    for (auto _ : state) {
        for (const QString &name : names) {
            benchmark::DoNotOptimize(codegen::readFunctionDescription(Library, name + QStringLiteral(".inf")));
            benchmark::DoNotOptimize(codegen::readFunctionDescription(Library, name + QStringLiteral(".pnf")));
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(names.size()));
}

// Has to run after the benchmarks, whose times it takes from seconds().
void printSummary()
{
    // A benchmark that did not run, for instance under a name filter, reads as 0.0. The tests on
    // zero below then skip the lines that would divide by it.
    const auto time = [](const char *name) { return seconds().value(name, 0.0); };
    const double n = double(fixture().functions.size());
    const double cached = time("expansion/cache par exécution");
    const double uncached = time("expansion/sans cache");
    const double reading = time("lecture des fichiers de description");
    const double table = time("table des canaux");
    std::printf("\n%d séquences types, %zu fonctions, %d lignes de table des canaux\n", TrialTypes,
                fixture().functions.size(), hardware::BuildChannelTable(fixture().root, configuration()).rowCount());
    std::printf("table des canaux                    : %10.3f ms\n", table * 1e3);
    // Functions divided by the seconds of one full pass: 5,000 functions in 0.25 s print as 20000
    // per second.
    if (cached > 0)
        std::printf("expansions par seconde (cache)      : %10.0f\n", n / cached);
    if (uncached > 0)
        std::printf("expansions par seconde (sans cache) : %10.0f\n", n / uncached);
    if (reading > 0) {
        std::printf("lectures des fichiers seules        : %10.3f ms pour %zu fonctions\n", reading * 1e3,
                    fixture().functions.size());
        std::printf("ratio expansion avec cache / lecture seule : %6.2f\n", cached / reading);
        std::printf("ratio expansion sans cache / lecture seule : %6.2f\n", uncached / reading);
    }
    if (cached > 0)
        std::printf("ratio sans cache / avec cache              : %6.2f\n", uncached / cached);
    if (table > 0 && cached > 0)
        std::printf("ratio table des canaux / expansion complète : %6.4f\n", table / cached);
}

} // namespace

int main(int argc, char **argv)
{
    // These names are also the keys printSummary() looks up, accents included: a name changed here
    // alone would leave its figure at zero. The unit affects the library's report, not the stored
    // seconds.
    benchmark::RegisterBenchmark("table des canaux", buildTable)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("expansion/cache par exécution", expandWithCache)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("expansion/sans cache", expandWithoutCache)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("lecture des fichiers de description", readDescriptionFiles)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    // Passing a reporter replaces the library's default console display.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    printSummary();
    return 0;
}
