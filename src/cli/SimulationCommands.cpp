// simulation-source, simulate and sim-dump: the Pascal library of a trial
// type, a run of it from a script (its inputs given or generated), and the
// samples of a signal generator's file.

#include "cli/Command.h"
#include "cli/TrialRunOptions.h"
#include "document/ProtocolDocument.h"
#include "platform/Error.h"
#include "platform/Numbers.h"
#include "platform/TextFile.h"
#include "shell/Configuration.h"
#include "simulation/GeneratorClass.h"
#include "simulation/ModelAccess.h"
#include "simulation/SimulationRunner.h"
#include "simulation/SimulationSource.h"
#include "simulation/TrialTypeRun.h"

#include <QFileInfo>

#include <memory>
#include <optional>

namespace tavilo::cli {

namespace {

using namespace document;
using namespace simulation;

int simulationSource(const QStringList &arguments, Io &io)
{
    if (arguments.size() != 3)
        return usageError(*findCommand(QStringLiteral("simulation-source")), io);
    const shell::Configuration &configuration = shell::programConfiguration();
    // Comes before the document is loaded, so a throw here ends the command with no source
    // generated and OUT.pas untouched.
    requireFunctionLibrary(configuration);
    const std::unique_ptr<ProtocolDocument> protocol = loadDocument(arguments[0]);
    const TXMLROOTType root = protocol->root();
    const int position = trialTypePosition(root, arguments[1]);
    const QStringList source = generateSimulationSource(root, position, sourceSettings(configuration));
    // The source is written in Windows-1252 with CR LF line ends, so an accented letter such as
    // "é" takes one byte, not the two it has in UTF-8.
    platform::writeTextFile(arguments[2], source, platform::TextEncoding::Windows1252, QStringLiteral("\r\n"));
    return 0;
}

int simulate(const QStringList &arguments, Io &io)
{
    // "--steps" names the option that fills `limit`, and the last argument makes --sau acceptable.
    // An empty result means a malformed line, while a wrong value throws from the parser.
    const std::optional<TrialRunOptions> parsed =
        parseTrialRunOptions(arguments, QStringLiteral("--steps"), true);
    if (!parsed)
        return usageError(*findCommand(QStringLiteral("simulate")), io);
    const shell::Configuration &configuration = shell::programConfiguration();
    requireFunctionLibrary(configuration);

    const std::unique_ptr<ProtocolDocument> protocol = loadDocument(parsed->document);
    const TXMLROOTType root = protocol->root();
    TrialTypeRunRequest request;
    request.position = trialTypePosition(root, parsed->trialType);
    request.steps = parsed->limit;
    request.values = parsed->values;
    // An empty folder name stands for "no --sau", so samples are asked for only when there is a
    // place to write them.
    request.record = !parsed->sauDirectory.isEmpty();
    // The channel table is needed only to read generator files, so it is built once, and only when
    // at least one was given. Each file is read with its channel's name, the table and the
    // document's FEG.
    if (!parsed->generators.isEmpty()) {
        const hardware::TInfoCanaux table =
            simulationChannelTable(root, configuration.NbProcess, configuration.NumProcess);
        for (const auto &[channel, file] : parsed->generators)
            request.sources.append({channel, generatorFromFile(table, root.EXPERIENCE().FEG(), channel, file)});
    }

    // Declared outside the try block because the output below still reads it once the run has
    // succeeded.
    TrialTypeRunResult result;
    try {
        result = runTrialType(root, configuration, QFileInfo(parsed->document).absolutePath(), request);
    } catch (const SimulationCompileError &error) {
        // A failed compilation prints its whole report on the error stream: marked lines start
        // with "***", and a line with a known origin is followed by that origin on a line of its
        // own. Other exceptions are not caught here and go up to main.
        for (const ReportLine &line : error.result().lines) {
            io.err << (line.marked ? "*** " : "      ") << line.text << '\n';
            if (!line.origin.isEmpty())
                io.err << "      " << line.origin << '\n';
        }
        io.err << error.message() << '\n';
        return ExitFailure;
    }
    // A fault during the run comes back as data, not as an exception. The command then fails
    // before printing a state or final values and before writing any .sau file.
    if (result.fault) {
        io.err << *result.fault << '\n';
        return ExitFailure;
    }
    io.out << "state=" << loopStateName(result.state) << '\n' << "index=" << result.index << '\n';
    // The decimal separator is passed explicitly as '.', so a script reads "NAME=1.5" and not
    // "NAME=1,5".
    for (const auto &[name, value] : result.finalValues)
        io.out << name << '=' << platform::formatReal(value, u'.') << '\n';
    if (request.record) {
        // The spans only view the samples held by `result`, which must stay alive and unchanged
        // until writeSauFiles returns. Entry c belongs to channel c, as the writer pairs names and
        // values by index.
        QList<std::span<const float>> values;
        for (int c = 0; c < result.samples.channels().size(); ++c)
            values << std::span<const float>(result.samples.values(c));
        writeSauFiles(parsed->sauDirectory, result.samples.channels(), values);
    }
    return 0;
}

int simDump(const QStringList &arguments, Io &io)
{
    if (arguments.size() != 1)
        return usageError(*findCommand(QStringLiteral("sim-dump")), io);
    const std::vector<double> samples = readSimFile(arguments[0]);
    // The count goes on the first line, so a reader knows how many sample lines follow: a file of
    // 3 samples gives 4 lines.
    io.out << samples.size() << '\n';
    for (const double sample : samples)
        io.out << exactReal(sample) << '\n';
    return 0;
}

// Registers the three commands during static initialisation. An option added to a handler also has
// to be added to the usage text here, since main prints the help from these strings.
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
