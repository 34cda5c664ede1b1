// adwin and compare: a trial type's compiled process run on the simulated
// ADwin system as the executor runs it, and the same trial type's two
// translations (the real-time program and the Pascal simulation) held
// against each other.

#include "cli/Command.h"
#include "cli/TrialRunOptions.h"
#include "document/ProtocolDocument.h"
#include "platform/Error.h"
#include "platform/Numbers.h"
#include "shell/Configuration.h"
#include "simulation/GeneratorClass.h"
#include "simulation/SimulationRunner.h"
#include "simulation/SimulationSource.h"
#include "simulation/TrialTypeRun.h"
#include "trialrun/Comparison.h"
#include "trialrun/RigSetup.h"
#include "trialrun/TrialRun.h"

#include <QFileInfo>

#include <memory>

namespace tavilo::cli {

namespace {

using namespace document;

// Exit status of compare when either side cannot run.
constexpr int ExitCannotRun = 2;

// What both commands prepare: the document, the trial type, its process
// (compiled when missing or older than the document) and a run with the
// inputs and parameters given.
struct Prepared
{
    // Kept beside the run because compare() reads the root from it again after prepare() has
    // returned.
    std::unique_ptr<ProtocolDocument> protocol;
    // Functions that take an index get position - 1, while TrialTypeRunRequest gets the position
    // as it is: the third trial type is 2 for the former and 3 for the latter.
    int position = 0; // from 1
    trialrun::PreparedProcess process;
    // Declared after the document, so it is destroyed before it: members are released in reverse
    // order of declaration.
    std::unique_ptr<trialrun::TrialRun> run;
    // The samples of each generator, in the channel's units.
    QList<QPair<QString, std::vector<double>>> generated;
};

// Loads the document, finds the trial type, obtains its compiled process, builds the run and then
// applies the constant values and the generators. A failure leaves as an exception: adwin() lets
// it through, compare() catches it and turns it into ExitCannotRun.
Prepared prepare(const TrialRunOptions &options)
{
    const shell::Configuration &configuration = shell::programConfiguration();
    Prepared prepared;
    prepared.protocol = loadDocument(options.document);
    const TXMLROOTType root = prepared.protocol->root();
    prepared.position = simulation::trialTypePosition(root, options.trialType);
    const QFileInfo document(options.document);
    // Gets the full path of the document file, whose age decides whether the process is compiled
    // again. The run below gets only the directory: for /lab/a.xml, /lab/a.xml here and /lab
    // there.
    prepared.process = trialrun::prepareProcess(root, prepared.position - 1, configuration, document.absoluteFilePath());
    prepared.run =
        std::make_unique<trialrun::TrialRun>(root, prepared.position - 1, configuration, document.absolutePath());
    for (const auto &[channel, value] : options.values)
        prepared.run->setValue(channel, value);
    for (const auto &[channel, file] : options.generators) {
        // Tested before the file is read, so a wrong channel name is reported as such and not as a
        // file error. compare() relies on it as well: it dereferences input(channel) for each
        // generated channel without testing it.
        if (!prepared.run->input(channel)) {
            throw Error(QStringLiteral("Le canal \"%1\" n'est pas une entrée analogique ou numérique : seule une "
                                       "entrée peut avoir un générateur.")
                            .arg(channel));
        }
        const auto generator =
            simulation::generatorFromFile(prepared.run->channels(), root.EXPERIENCE().FEG(), channel, file);
        // The run receives the samples in the next statement. This second set is for compare(),
        // which has to quantise the same signal for the Pascal simulation.
        prepared.generated.append({channel, generator->samples()});
        prepared.run->setSamples(channel, generator->samples());
    }
    return prepared;
}

// Standard output carries only name=value lines for a script to parse, while compilation notices,
// faults and lost buffers go to standard error. The status is 0 both when the process stopped by
// itself and when the limit was reached; the state line tells which.
int adwin(const QStringList &arguments, Io &io)
{
    const std::optional<TrialRunOptions> options = parseTrialRunOptions(arguments, QStringLiteral("--events"), true);
    if (!options)
        return usageError(*findCommand(QStringLiteral("adwin")), io);
    Prepared prepared = prepare(*options);
    if (prepared.process.compiled)
        io.err << "Processus compilé : " << prepared.process.path << '\n';
    trialrun::TrialRun &run = *prepared.run;
    run.run(prepared.process.path, options->limit);
    // Looked at before anything is printed: after a fault no state, no final value and no .sau
    // file is produced, so a script cannot take a partial result for a complete one.
    if (const std::optional<adwin::ProcessFault> fault = run.fault()) {
        io.err << fault->text() << '\n';
        return ExitFailure;
    }
    // INDEX is printed as 0 when the run has no value for it. Reals are written with a point as
    // the decimal separator, so 2.5 stays 2.5 in output meant for scripts.
    io.out << "state=" << (run.stopped() ? "STOPPED" : "EVENT") << '\n'
           << "index=" << platform::formatReal(run.index().value_or(0), u'.') << '\n';
    for (const auto &[name, value] : run.finalValues())
        io.out << name << '=' << platform::formatReal(value, u'.') << '\n';
    for (const trialrun::TransferredChannel &channel : run.transfers()) {
        // A lost buffer is only a warning: the loop goes on to the other channels and the exit
        // status stays 0.
        if (channel.lostBuffers > 0) {
            io.err << "Canal " << channel.name << " : " << channel.lostBuffers
                   << " tampon(s) perdu(s) (tampon de " << channel.bufferSize << " valeurs)\n";
        }
    }
    if (!options->sauDirectory.isEmpty()) {
        // Both lists are filled in the same loop, so entry i of one belongs to entry i of the
        // other. The spans view the samples without owning them: the storage must last until
        // writeSauFiles() returns.
        QStringList names;
        QList<std::span<const float>> values;
        for (const trialrun::TransferredChannel &channel : run.transfers()) {
            names << channel.name;
            values << std::span<const float>(channel.samples);
        }
        writeSauFiles(options->sauDirectory, names, values);
    }
    return 0;
}

// The samples of an input at its rate as the simulation plays a generator:
// sample k at the step of Index 1 + k × period, 0 between and after.
class SampledInput : public simulation::InputSource
{
public:
    // The period is raised to at least 1 because valueAt() divides by it: a period of 0 would be a
    // division by zero. With 0 given, the samples are played one per step.
    SampledInput(std::vector<double> samples, int period)
        : m_samples(std::move(samples))
        , m_period(std::max(1, period))
    {
    }

    // With samples {2, 3} and a period of 5, Index 1 gives 2, Index 6 gives 3, and Indexes 2 to 5
    // and 11 give 0.
    double valueAt(qint32 index) const override
    {
        // Widened to 64 bits before the subtraction, so that even the lowest 32-bit index cannot
        // overflow. An index of 0 or less gives a negative step, which is answered with 0 before
        // the division.
        const qint64 step = qint64(index) - 1;
        if (step < 0 || step % m_period != 0)
            return 0.0;
        const qint64 k = step / m_period;
        return k < qint64(m_samples.size()) ? m_samples[size_t(k)] : 0.0;
    }

private:
    std::vector<double> m_samples;
    int m_period;
};

// Runs the Pascal simulation and the real-time program on the same inputs for at most the same
// number of steps, then compares the channels both of them produced. The status separates a
// difference (1) from a comparison that could not be made (2), so a script can tell a translation
// error from a setup problem.
int compare(const QStringList &arguments, Io &io)
{
    const std::optional<TrialRunOptions> options = parseTrialRunOptions(arguments, QStringLiteral("--steps"), false);
    if (!options)
        return usageError(*findCommand(QStringLiteral("compare")), io);
    const shell::Configuration &configuration = shell::programConfiguration();
    // Comes before prepare(), so that no document is loaded and no process compiled when the
    // library directory does not exist.
    requireFunctionLibrary(configuration);

    // Declared outside the try block because the run and the document are needed until the end;
    // the result of prepare() is moved into it.
    Prepared prepared;
    try {
        prepared = prepare(*options);
    } catch (const Error &error) {
        io.err << error.message() << '\n';
        return ExitCannotRun;
    }
    trialrun::TrialRun &run = *prepared.run;
    const TXMLROOTType root = prepared.protocol->root();

    // The simulation gets what the program reads: the converters' levels of
    // the inputs, the same parameters.
    simulation::TrialTypeRunRequest request;
    request.position = prepared.position;
    // The same limit is given to run.run() below, so neither side is allowed more steps than the
    // other.
    request.steps = options->limit;
    request.record = true;
    request.values = run.parameterValues();
    for (const trialrun::InputLine &line : run.inputs()) {
        // An input that was not given a value starts from 0 and is quantised like the others, so
        // each input of the run has an entry in the request.
        double value = 0.0;
        // There is no break on a match, so the last value given for a channel wins: with A=1
        // followed by A=2, value ends at 2.
        for (const auto &[channel, given] : options->values) {
            if (channel == line.channel)
                value = given;
        }
        request.values.append({line.channel, line.quantised(value, run.inputRange())});
    }
    for (const auto &[channel, samples] : prepared.generated) {
        // Can be dereferenced without a test because prepare() has already refused the generators
        // of channels that are not inputs.
        const trialrun::InputLine line = *run.input(channel);
        std::vector<double> levels(samples.size());
        std::transform(samples.begin(), samples.end(), levels.begin(),
                       [&](double units) { return line.quantised(units, run.inputRange()); });
        // The period of the line spaces the samples: with a period of 10, sample 0 is played at
        // Index 1 and sample 1 at Index 11.
        request.sources.append({channel, std::make_shared<SampledInput>(std::move(levels), line.period)});
    }

    simulation::TrialTypeRunResult simulated;
    // The simulation goes first, so the compiled process is not started when the Pascal side does
    // not compile. The handler for the compile error stands before the one for Error because
    // handlers are tried in order, and only the first prints the lines of the report.
    try {
        simulated = simulation::runTrialType(root, configuration, QFileInfo(options->document).absolutePath(), request);
        run.run(prepared.process.path, options->limit);
    } catch (const simulation::SimulationCompileError &error) {
        for (const simulation::ReportLine &line : error.result().lines)
            io.err << (line.marked ? "*** " : "      ") << line.text << '\n';
        io.err << "La simulation ne compile pas : " << error.message() << '\n';
        return ExitCannotRun;
    } catch (const Error &error) {
        io.err << error.message() << '\n';
        return ExitCannotRun;
    }
    // A fault on either side ends the command before any channel is compared: it counts as a side
    // that cannot run, not as a difference.
    if (simulated.fault) {
        io.err << *simulated.fault << '\n';
        return ExitCannotRun;
    }
    if (const std::optional<adwin::ProcessFault> fault = run.fault()) {
        io.err << fault->text() << '\n';
        return ExitCannotRun;
    }

    const TXMLSTType trialType = root.ST().Items(prepared.position - 1);
    bool allSame = true;
    int compared = 0;
    // Pairs channels by name, in the order of the simulation. A channel found on one side only is
    // passed over without a message and does not count in compared.
    for (int c = 0; c < simulated.samples.channels().size(); ++c) {
        const QString &name = simulated.samples.channels()[c];
        for (const trialrun::TransferredChannel &channel : run.transfers()) {
            if (channel.name != name)
                continue;
            trialrun::ChannelComparison result =
                trialrun::compareChannel(name, simulated.samples.values(c), channel.samples, channel.period);
            // The titles of the writing functions are looked up only for a channel that differs,
            // where they help to find the cause.
            if (!result.same)
                result.writers = trialrun::writerTitles(trialType, name);
            io.out << trialrun::comparisonLine(result) << '\n';
            allSame = allSame && result.same;
            ++compared;
        }
    }
    // Needed because allSame is still true when nothing was paired: without this test, a
    // comparison of nothing would return 0 as if everything agreed.
    if (compared == 0) {
        io.err << "Aucun canal n'est à la fois enregistré par la simulation (sorties et canaux calculés) et transféré "
                  "par le programme temps réel : rien à comparer.\n";
        return ExitCannotRun;
    }
    return allSame ? 0 : ExitFailure;
}

// Evaluated while the static objects of the program are initialised, which puts both commands in
// the registry. The && does not cut the chain short, since registerCommand() returns true.
const bool registered =
    registerCommand({"adwin",
                     "DOC ST [--events N] [--set CANAL=VALEUR]... [--generator CANAL=FICHIER.sim]... [--sau DIR]",
                     "exécute le processus compilé de la séquence type ST (généré et compilé s'il manque ou est plus "
                     "ancien que le document) sur le système ADwin simulé jusqu'à sa fin ou N cycles, puis affiche "
                     "l'état, INDEX et la valeur finale de chaque canal ; --set donne la valeur d'une entrée ou d'un "
                     "paramètre, --generator le signal d'un fichier .sim à une entrée, --sau écrit chaque canal "
                     "transféré en fichier .sau",
                     adwin})
    && registerCommand({"compare",
                        "DOC ST [--steps N] [--set CANAL=VALEUR]... [--generator CANAL=FICHIER.sim]...",
                        "exécute les deux traductions de la séquence type ST (le programme temps réel sur le système "
                        "simulé et la simulation Pascal) sur les mêmes entrées et compare chaque canal que les deux "
                        "calculent : une ligne par canal, \"identique\" ou \"différent\" ; statut 0 quand tout "
                        "concorde, 1 quand un canal diffère, 2 quand l'une des deux ne peut pas s'exécuter",
                        compare});

} // namespace

} // namespace tavilo::cli
