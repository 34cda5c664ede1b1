// Exporting and importing the organisation, per trial, for a small and a
// large organisation: the INI file inserts and removes each key in constant
// time, so the ratio of the two stays near 1 (it grew with the number of
// trials when each insertion walked its section).

#include "common/RatioReporter.h"
#include "document/ProtocolDocument.h"
#include "organisation/OrganisationFile.h"
#include "platform/IniFile.h"

#include <cstdio>

using namespace tavilo;

namespace {

constexpr int Small = 1'000;
constexpr int Large = 50'000;

std::unique_ptr<document::ProtocolDocument> organisationOf(int trials)
{
    auto protocol = std::make_unique<document::ProtocolDocument>();
    protocol->loadFromBytes("<ROOT />");
    const document::TXMLROOTType root = protocol->root();
    // Ten sessions, the trials spread over them.
    for (int s = 0; s < 10; ++s) {
        document::TXMLSESSIONType session = root.SESSION().Add();
        session.setNOM(QStringLiteral("SESSION%1").arg(s + 1));
        for (int t = 0; t < trials / 10; ++t) {
            document::TXMLESSAIType trial = session.ESSAI().Add();
            trial.setNOMST(QStringLiteral("T%1").arg(t % 7));
            trial.setMODEDEM(QStringLiteral("Manuel"));
            trial.setETAT(QStringLiteral("NON EFFECTUE"));
        }
    }
    return protocol;
}

void exportOrganisation(benchmark::State &state)
{
    const auto protocol = organisationOf(int(state.range(0)));
    for (auto _ : state) {
        platform::IniFile ini;
        organisation::writeOrganisation(protocol->root(), ini);
        benchmark::DoNotOptimize(ini);
    }
}

// Exporting again into the file of a larger export removes its extra keys.
void exportOverLarger(benchmark::State &state)
{
    const int trials = int(state.range(0));
    const auto larger = organisationOf(2 * trials);
    const auto protocol = organisationOf(trials);
    platform::IniFile previous;
    organisation::writeOrganisation(larger->root(), previous);
    for (auto _ : state) {
        state.PauseTiming();
        platform::IniFile ini = previous;
        state.ResumeTiming();
        organisation::writeOrganisation(protocol->root(), ini);
        benchmark::DoNotOptimize(ini);
    }
}

BENCHMARK(exportOrganisation)->Arg(Small)->Arg(Large)->Unit(benchmark::kMillisecond);
BENCHMARK(exportOverLarger)->Arg(Small)->Arg(Large)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    tavilo::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char *name : {"exportOrganisation", "exportOverLarger"}) {
        const double small = reporter.seconds(std::string(name) + "/" + std::to_string(Small)) / Small;
        const double large = reporter.seconds(std::string(name) + "/" + std::to_string(Large)) / Large;
        if (small > 0 && large > 0)
            std::printf("%s : temps par essai, %d essais / %d essais = %.2f (1 : linéaire)\n", name, Large, Small,
                        large / small);
    }
    return 0;
}
