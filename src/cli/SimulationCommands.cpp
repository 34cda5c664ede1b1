// simulation-source, simulate and sim-dump: the Pascal library of a trial
// type, a run of it from a script (its inputs given or generated), and the
// samples of a signal generator's file.

#include "cli/Command.h"
#include "document/ProtocolDocument.h"
#include "platform/Error.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/SampleFile.h"
#include "platform/TextFile.h"
#include "shell/Configuration.h"
#include "simulation/AcceptedSamples.h"
#include "simulation/GeneratorClass.h"
#include "simulation/ModelAccess.h"
#include "simulation/SimulationBuild.h"
#include "simulation/SimulationHost.h"
#include "simulation/SimulationRunner.h"
#include "simulation/SimulationSource.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace tavilo::cli {

namespace {

using namespace document;
using namespace simulation;

constexpr qint64 DefaultSteps = 1000000;

int simulationSource(const QStringList &arguments, Io &io)
{
    if (arguments.size() != 3)
        return usageError(*findCommand(QStringLiteral("simulation-source")), io);
    const shell::Configuration &configuration = shell::programConfiguration();
    requireFunctionLibrary(configuration);
    const std::unique_ptr<ProtocolDocument> protocol = loadDocument(arguments[0]);
    const TXMLROOTType root = protocol->root();
    const int position = trialTypePosition(root, arguments[1]);
    const QStringList source = generateSimulationSource(root, position, sourceSettings(configuration));
    platform::writeTextFile(arguments[2], source, platform::TextEncoding::Windows1252, QStringLiteral("\r\n"));
    return 0;
}

struct SimulateArguments
{
    QString document;
    QString trialType;
    qint64 steps = DefaultSteps;
    QList<QPair<QString, double>> inputs;
    QList<QPair<QString, QString>> generators; // channel, ".sim" file
    QString sauDirectory;
};

// "NAME=TEXT" split at its first "=", both parts present.
std::optional<QPair<QString, QString>> assignment(const QString &text)
{
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    if (equals <= 0 || equals == text.size() - 1)
        return std::nullopt;
    return QPair<QString, QString>(text.left(equals), text.mid(equals + 1));
}

std::optional<SimulateArguments> parseSimulate(const QStringList &arguments)
{
    const std::optional<Arguments> options =
        parseArguments(arguments, {QStringLiteral("--steps"), QStringLiteral("--sau")}, {}, {QStringLiteral("--set"), QStringLiteral("--generator")});
    if (!options || options->positional.size() != 2)
        return std::nullopt;
    SimulateArguments parsed;
    if (options->options.contains(QStringLiteral("--steps"))) {
        const QString value = options->options.value(QStringLiteral("--steps"));
        bool ok = false;
        parsed.steps = value.toLongLong(&ok);
        if (!ok || parsed.steps < 1)
            throw Error(QStringLiteral("--steps attend un nombre de pas d'au moins 1, pas \"%1\".").arg(value));
    }
    for (const QString &value : options->repeated.value(QStringLiteral("--set"))) {
        const auto set = assignment(value);
        if (!set)
            throw Error(QStringLiteral("--set attend CANAL=VALEUR, pas \"%1\".").arg(value));
        const std::optional<double> number = platform::parseReal(set->second);
        if (!number)
            throw Error(platform::notARealMessage(set->second));
        parsed.inputs.append({set->first, *number});
    }
    for (const QString &value : options->repeated.value(QStringLiteral("--generator"))) {
        const auto generator = assignment(value);
        if (!generator)
            throw Error(QStringLiteral("--generator attend CANAL=FICHIER.sim, pas \"%1\".").arg(value));
        parsed.generators.append(*generator);
    }
    parsed.sauDirectory = options->options.value(QStringLiteral("--sau"));
    parsed.document = options->positional[0];
    parsed.trialType = options->positional[1];
    return parsed;
}

// The output and computed channels, whose values a run records.
bool isRecorded(const hardware::TInfoCanaux &table, int row)
{
    using hardware::TInfoCanaux;
    const QString direction = table.cell(TInfoCanaux::Direction, row);
    const bool wholeArray = table.cell(TInfoCanaux::ArrayFlag, row) == QLatin1String("1")
                            && !table.cell(TInfoCanaux::Name, row).contains(QLatin1Char('['));
    return direction == QLatin1String("out")
           || (direction == QLatin1String("canint") && table.cell(TInfoCanaux::InternalKind, row) == QLatin1String("PUR")
               && !wholeArray);
}

void writeSauFiles(const QString &directory, const AcceptedSamples &samples)
{
    if (!QDir().mkpath(directory))
        throw Error(QStringLiteral("Le répertoire \"%1\" ne peut pas être créé.").arg(directory));
    for (int c = 0; c < samples.channels().size(); ++c) {
        const QString &name = samples.channels()[c];
        if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
            throw Error(QStringLiteral("Le nom du canal \"%1\" ne peut pas nommer un fichier.").arg(name));
        platform::writeSampleFile(QDir(directory).filePath(name + QStringLiteral(".sau")),
                                  std::span<const float>(samples.values(c)));
    }
}

// A generator of the input `channel` (direction "in", as on the page) with
// the samples of a ".sim" file.
std::shared_ptr<TGenerator> loadGenerator(const hardware::TInfoCanaux &table, int feg, const QString &channel,
                                          const QString &file)
{
    using hardware::TInfoCanaux;
    const int row = table.indexOf(channel);
    if (row < 0 || table.cell(TInfoCanaux::Direction, row) != QLatin1String("in")) {
        throw Error(QStringLiteral("Le canal \"%1\" n'est pas une entrée : seule une entrée peut avoir un "
                                   "générateur.")
                        .arg(channel));
    }
    auto generator = std::make_shared<TGenerator>(channel, feg, table.cell(TInfoCanaux::Period, row).toInt(),
                                                  table.cell(TInfoCanaux::ValueType, row) != QLatin1String("float"));
    generator->load(file);
    return generator;
}

int simulate(const QStringList &arguments, Io &io)
{
    const std::optional<SimulateArguments> parsed = parseSimulate(arguments);
    if (!parsed)
        return usageError(*findCommand(QStringLiteral("simulate")), io);
    const shell::Configuration &configuration = shell::programConfiguration();
    requireFunctionLibrary(configuration);

    const std::unique_ptr<ProtocolDocument> protocol = loadDocument(parsed->document);
    const TXMLROOTType root = protocol->root();
    const int position = trialTypePosition(root, parsed->trialType);
    const AnnotatedSource source = generateAnnotatedSimulationSource(root, position, sourceSettings(configuration));

    QTemporaryDir workDirectory;
    if (!workDirectory.isValid())
        throw Error(QStringLiteral("Le répertoire temporaire de compilation ne peut pas être créé."));
    const SimulationFiles files =
        SimulationFiles::forTrialType(platform::withTrailingSeparator(workDirectory.path()), position);
    writeSimulationSource(source.lines, files);
    CompileResult compiled = compileSimulation(files, configuration.RepRacine);
    if (!compiled.succeeded()) {
        locateReportLines(compiled.lines, source, files.source);
        for (const ReportLine &line : std::as_const(compiled.lines)) {
            io.err << (line.marked ? "*** " : "      ") << line.text << '\n';
            if (!line.origin.isEmpty())
                io.err << "      " << line.origin << '\n';
        }
        io.err << (compiled.started ? "Compilation KO" : "le fichier à exécuter n'existe pas") << '\n';
        return ExitFailure;
    }

    const hardware::TInfoCanaux table =
        simulationChannelTable(root, configuration.NbProcess, configuration.NumProcess);
    SimulationRunner runner(table, root.EXPERIENCE().FEG(), defaultHostProgram());
    const QString loaded = runner.load(files.library, QFileInfo(parsed->document).absolutePath());
    if (!runner.isLoaded()) {
        io.err << loaded << '\n';
        return ExitFailure;
    }
    for (const auto &[channel, value] : parsed->inputs) {
        if (!runner.isInput(channel)) {
            throw Error(QStringLiteral("Le canal \"%1\" n'est pas une entrée de la simulation (entrée ou "
                                       "paramètre interne).")
                            .arg(channel));
        }
        runner.setInputValue(channel, value);
    }
    for (const auto &[channel, file] : parsed->generators)
        runner.setInputSource(channel, loadGenerator(table, root.EXPERIENCE().FEG(), channel, file));
    AcceptedSamples samples;
    if (!parsed->sauDirectory.isEmpty()) {
        for (int r = 0; r < table.rowCount(); ++r) {
            if (isRecorded(table, r))
                samples.addChannel(table.cell(hardware::TInfoCanaux::Name, r),
                                   table.cell(hardware::TInfoCanaux::Period, r).toInt());
        }
        runner.setWatchedChannels(samples.channels());
        runner.addObserver(&samples);
    }
    std::optional<QString> fault;
    runner.setFaultHandler([&fault](const SegmentFault &segmentFault) {
        if (!fault)
            fault = segmentFault.text();
        return FaultDecision::Abort;
    });

    runner.runSteps(parsed->steps);
    const int state = runner.loopState();
    const qint32 index = runner.index();
    const QList<QPair<QString, double>> values = runner.finalValues();
    runner.stop();
    if (fault) {
        io.err << *fault << '\n';
        return ExitFailure;
    }
    io.out << "state=" << loopStateName(state) << '\n' << "index=" << index << '\n';
    for (const auto &[name, value] : values)
        io.out << name << '=' << platform::formatReal(value, u'.') << '\n';
    if (!parsed->sauDirectory.isEmpty())
        writeSauFiles(parsed->sauDirectory, samples);
    return 0;
}

int simDump(const QStringList &arguments, Io &io)
{
    if (arguments.size() != 1)
        return usageError(*findCommand(QStringLiteral("sim-dump")), io);
    const std::vector<double> samples = readSimFile(arguments[0]);
    io.out << samples.size() << '\n';
    for (const double sample : samples)
        io.out << exactReal(sample) << '\n';
    return 0;
}

const bool registered =
    registerCommand({"simulation-source", "DOC ST OUT.pas",
                     "écrit la source Pascal de la bibliothèque de simulation de la séquence type ST",
                     simulationSource})
    && registerCommand({"simulate",
                        "DOC ST [--steps N] [--set CANAL=VALEUR]... [--generator CANAL=FICHIER.sim]... [--sau DIR]",
                        "génère, compile et exécute la simulation de la séquence type ST jusqu'à son arrêt ou "
                        "N pas (1 000 000 par défaut), puis affiche l'état, l'Index et la valeur finale de "
                        "chaque canal ; --set donne la valeur d'une entrée, --generator lui donne le signal d'un "
                        "générateur lu dans un fichier .sim, --sau écrit les valeurs des sorties et canaux "
                        "calculés en fichiers .sau",
                        simulate})
    && registerCommand({"sim-dump", "FICHIER.sim",
                        "affiche le nombre d'échantillons d'un fichier de générateur (.sim), puis ses "
                        "échantillons, un par ligne",
                        simDump});

} // namespace

} // namespace tavilo::cli
