#pragma once

// One run of a trial type's simulation library from a script: generated and
// compiled in a folder of its own, run without its page until the trial ends
// or a number of steps, its inputs given or played by sources. What
// "tavilo-cli simulate" does, and what the comparison with the real-time
// program runs as the simulation's side.

#include "hardware/InfoCanaux.h"
#include "platform/Error.h"
#include "simulation/AcceptedSamples.h"
#include "simulation/SimulationBuild.h"

#include <QList>
#include <QPair>

#include <memory>
#include <optional>

namespace tavilo::document {
class TXMLROOTType;
}
namespace tavilo::settings {
struct Configuration;
}

namespace tavilo::simulation {

class InputSource;
class TGenerator;

// The output and computed channels of the table (not whole arrays), whose
// values a run records at the steps they are sampled at.
bool isRecordedChannel(const hardware::TInfoCanaux &table, int row);

// A generator of the input `channel` (direction "in", as on the page) with
// the samples of a ".sim" file. Throws tavilo::Error for another channel or
// a file that cannot be read.
std::shared_ptr<TGenerator> generatorFromFile(const hardware::TInfoCanaux &table, int feg, const QString &channel,
                                              const QString &file);

struct TrialTypeRunRequest
{
    int position = 1;       // the trial type, from 1 (trialTypePosition)
    qint64 steps = 1000000; // at most
    QList<QPair<QString, double>> values;                                      // inputs and parameters
    QList<QPair<QString, std::shared_ptr<const InputSource>>> sources;        // in place of a value
    bool record = false;    // the recorded channels' values at their sampled steps
};

struct TrialTypeRunResult
{
    int state = -1;
    qint32 index = 0;
    QList<QPair<QString, double>> finalValues;
    std::optional<QString> fault; // "Erreur dans le segment ..."
    AcceptedSamples samples;       // when recorded
};

// The library did not compile; the report says why.
class SimulationCompileError : public Error
{
public:
    explicit SimulationCompileError(CompileResult result);
    const CompileResult &result() const { return m_result; }

private:
    CompileResult m_result;
};

// Generates, compiles (in a temporary folder) and runs the simulation of
// the trial type; the library runs in `documentFolder`, where its stimulus
// files are. Throws SimulationCompileError when it does not compile, and
// tavilo::Error when it cannot be loaded or an input is not one of the
// simulation's (the message says which).
TrialTypeRunResult runTrialType(const document::TXMLROOTType &root, const settings::Configuration &configuration,
                                const QString &documentFolder, const TrialTypeRunRequest &request);

} // namespace tavilo::simulation
