/*
 * Runs one trial type's simulation from start to finish without a window. The document becomes
 * annotated source, the source a library compiled in a temporary folder, and a runner loads that
 * library, receives the inputs and takes the steps. The channel table built from the same document
 * says which channels may have a generator and which are recorded. Setup problems detected here
 * are thrown, while a segment fault during the steps is reported in the result.
 */
#include "simulation/TrialTypeRun.h"

#include "document/XMLClasses.h"
#include "platform/Paths.h"
#include "settings/Configuration.h"
#include "simulation/GeneratorClass.h"
#include "simulation/ModelAccess.h"
#include "simulation/SimulationHost.h"
#include "simulation/SimulationRunner.h"
#include "simulation/SimulationSource.h"

#include <QTemporaryDir>

namespace tavilo::simulation {

using hardware::TInfoCanaux;

bool isRecordedChannel(const TInfoCanaux &table, int row)
{
    const QString direction = table.cell(TInfoCanaux::Direction, row);
    // A row flagged as an array whose name has no "[" stands for the whole array, while "X[2]" is
    // a single element. The test only excludes "canint" rows; an "out" row is accepted whatever
    // its flag.
    const bool wholeArray = table.cell(TInfoCanaux::ArrayFlag, row) == QLatin1String("1")
                            && !table.cell(TInfoCanaux::Name, row).contains(QLatin1Char('['));
    return direction == QLatin1String("out")
           || (direction == QLatin1String("canint") && table.cell(TInfoCanaux::InternalKind, row) == QLatin1String("PUR")
               && !wholeArray);
}

std::shared_ptr<TGenerator> generatorFromFile(const TInfoCanaux &table, int feg, const QString &channel,
                                              const QString &file)
{
    const int row = table.indexOf(channel);
    if (row < 0 || table.cell(TInfoCanaux::Direction, row) != QLatin1String("in")) {
        throw Error(QStringLiteral("Le canal \"%1\" n'est pas une entrée : seule une entrée peut avoir un "
                                   "générateur.")
                        .arg(channel));
    }
    // The last argument makes a whole-number generator of any value type other than "float".
    auto generator = std::make_shared<TGenerator>(channel, feg, table.cell(TInfoCanaux::Period, row).toInt(),
                                                  table.cell(TInfoCanaux::ValueType, row) != QLatin1String("float"));
    generator->load(file);
    return generator;
}

// The base class is initialised first, so result.started is read before the result is moved into
// the member.
SimulationCompileError::SimulationCompileError(CompileResult result)
    : Error(result.started ? QStringLiteral("Compilation KO") : QStringLiteral("le fichier à exécuter n'existe pas"))
    , m_result(std::move(result))
{
}

TrialTypeRunResult runTrialType(const document::TXMLROOTType &root, const settings::Configuration &configuration,
                                const QString &documentFolder, const TrialTypeRunRequest &request)
{
    const AnnotatedSource source = generateAnnotatedSimulationSource(root, request.position, sourceSettings(configuration));
    // Declared before the runner, so it is destroyed after it: the folder holding the library is
    // deleted only once the runner is gone.
    QTemporaryDir workDirectory;
    if (!workDirectory.isValid())
        throw Error(QStringLiteral("Le répertoire temporaire de compilation ne peut pas être créé."));
    const SimulationFiles files =
        SimulationFiles::forTrialType(platform::withTrailingSeparator(workDirectory.path()), request.position);
    writeSimulationSource(source.lines, files);
    CompileResult compiled = compileSimulation(files, configuration.RepRacine);
    if (!compiled.succeeded()) {
        // Must precede the throw, which moves the report out of `compiled`.
        locateReportLines(compiled.lines, source, files.source);
        throw SimulationCompileError(std::move(compiled));
    }

    const TInfoCanaux table = simulationChannelTable(root, configuration.NbProcess, configuration.NumProcess);
    SimulationRunner runner(table, root.EXPERIENCE().FEG(), defaultHostProgram());
    // The returned text serves as the error message when isLoaded() says the load failed.
    const QString loaded = runner.load(files.library, documentFolder);
    if (!runner.isLoaded())
        throw Error(loaded);
    for (const auto &[channel, value] : request.values) {
        if (!runner.isInput(channel)) {
            throw Error(QStringLiteral("Le canal \"%1\" n'est pas une entrée de la simulation (entrée ou "
                                       "paramètre interne).")
                            .arg(channel));
        }
        runner.setInputValue(channel, value);
    }
    for (const auto &[channel, inputSource] : request.sources)
        runner.setInputSource(channel, inputSource);

    TrialTypeRunResult result;
    if (request.record) {
        for (int r = 0; r < table.rowCount(); ++r) {
            if (isRecordedChannel(table, r))
                result.samples.addChannel(table.cell(TInfoCanaux::Name, r), table.cell(TInfoCanaux::Period, r).toInt());
        }
        // Watching the list held by the samples keeps the channel numbers of each batch in step
        // with theirs.
        runner.setWatchedChannels(result.samples.channels());
        runner.addObserver(&result.samples);
    }
    // Runs during runSteps(), so capturing the local result by reference is enough. Only the first
    // fault's text is kept.
    runner.setFaultHandler([&result](const SegmentFault &segmentFault) {
        if (!result.fault)
            result.fault = segmentFault.text();
        return FaultDecision::Abort;
    });
    runner.runSteps(request.steps);
    result.state = runner.loopState();
    result.index = runner.index();
    result.finalValues = runner.finalValues();
    // The runner was given the address of a local object, so it has to drop it before the function
    // returns.
    runner.removeObserver(&result.samples);
    runner.stop();
    return result;
}

} // namespace tavilo::simulation
