#pragma once

// Runs the registered benchmarks with the console output, keeps each one's
// processor time per iteration (steadier than wall time on a busy machine),
// and lets the program print ratios between them.

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace tavilo::bench {

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                m_seconds[run.benchmark_name()] = run.GetAdjustedCPUTime()
                                                  / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Seconds per iteration of the named benchmark, 0 when it did not run.
    double seconds(const std::string &name) const
    {
        const auto it = m_seconds.find(name);
        return it == m_seconds.end() ? 0.0 : it->second;
    }

private:
    std::map<std::string, double> m_seconds;
};

} // namespace tavilo::bench
