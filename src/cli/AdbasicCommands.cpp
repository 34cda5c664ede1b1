// generate and compile: the real-time programs of a document's trial types.

#include "cli/Command.h"
#include "codegen/AdbasicAssembly.h"
#include "codegen/Compilation.h"
#include "document/ProtocolDocument.h"
#include "shell/Configuration.h"

#include <memory>

namespace tavilo::cli {

namespace {

using namespace document;

// What a command line asks for, as plain text: parseSelection() fills it without checking that the
// document or the trial types exist.
struct Selection
{
    QString document;
    QString directory;   // generate only
    QStringList trialTypes; // --st NAME, in the order given
};

// "DOC [OUTDIR] [--st NAME]...": false on a malformed line.
bool parseSelection(const QStringList &arguments, bool withDirectory, Selection &selection)
{
    QStringList positional;
    for (qsizetype k = 0; k < arguments.size(); ++k) {
        if (arguments[k] == QLatin1String("--st")) {
            if (k + 1 >= arguments.size())
                return false;
            // Takes the next argument as the name whatever it looks like, and steps past it so
            // that it is not counted as positional.
            selection.trialTypes << arguments[++k];
        } else {
            positional << arguments[k];
        }
    }
    // Any other option has landed among the positional arguments, so an extra one makes the count
    // wrong and the line malformed.
    if (positional.size() != (withDirectory ? 2 : 1))
        return false;
    selection.document = positional[0];
    if (withDirectory)
        selection.directory = positional[1];
    return true;
}

// The positions of the chosen trial types (all of them when none is named).
QList<int> positions(const TXMLROOTType &root, const QStringList &names)
{
    // Indexed by position in the document, so that an index found here is also the trial type's
    // position.
    QStringList all;
    for (const TXMLSTType trialType : root.ST())
        all << trialType.NOM();
    QList<int> result;
    if (names.isEmpty()) {
        for (int k = 0; k < all.size(); ++k)
            result << k;
        return result;
    }
    for (const QString &name : names) {
        // The first match wins when two trial types share a name. A name given twice yields its
        // position twice, and the order of the command line is kept.
        const int k = int(all.indexOf(name));
        if (k < 0)
            throw Error(QStringLiteral("La séquence type \"%1\" n'existe pas dans le document.").arg(name));
        result << k;
    }
    return result;
}

void print(QTextStream &out, const codegen::MessageLines &lines)
{
    for (const codegen::MessageLine &line : lines)
        out << line.text << '\n';
}

// Generates the chosen trial types into `directory`; false when one failed
// (its message is on standard error, the others are written).
bool generateAll(const TXMLROOTType &root, const QList<int> &chosen, const QString &directory, Io &io)
{
    bool allWritten = true;
    for (const int k : chosen) {
        codegen::MessageLines messages;
        try {
            codegen::AssembleTrialType(root, k, shell::programConfiguration(), messages, directory);
            print(io.out, messages);
        } catch (const Error &error) {
            // The messages gathered before the failure are still shown, ahead of the error itself.
            print(io.out, messages);
            io.err << error.message() << '\n';
            allWritten = false;
        }
    }
    return allWritten;
}

// The document and the chosen positions of a command line, or nothing after
// the usage line when it is malformed.
struct Loaded
{
    // The positions in `chosen` refer to the root of `protocol`, so the two are kept together for
    // as long as the command runs.
    Selection selection;
    ProtocolDocument protocol;
    QList<int> chosen;
};

// Null means only a malformed line, with the usage already reported. An unknown trial type name
// throws Error instead, which neither command catches around this call.
std::unique_ptr<Loaded> load(const QStringList &arguments, bool withDirectory, const char *command, Io &io)
{
    auto loaded = std::make_unique<Loaded>();
    if (!parseSelection(arguments, withDirectory, loaded->selection)) {
        usageError(*findCommand(QLatin1String(command)), io);
        return nullptr;
    }
    loaded->protocol.load(loaded->selection.document);
    loaded->chosen = positions(loaded->protocol.root(), loaded->selection.trialTypes);
    return loaded;
}

int generate(const QStringList &arguments, Io &io)
{
    const std::unique_ptr<Loaded> loaded = load(arguments, true, "generate", io);
    // Exit code 2 is kept for a malformed line; a failed generation gives ExitFailure.
    if (!loaded)
        return 2;
    return generateAll(loaded->protocol.root(), loaded->chosen, loaded->selection.directory, io) ? 0 : ExitFailure;
}

int compile(const QStringList &arguments, Io &io)
{
    const std::unique_ptr<Loaded> loaded = load(arguments, false, "compile", io);
    if (!loaded)
        return 2;
    const TXMLROOTType root = loaded->protocol.root();
    const QList<int> &chosen = loaded->chosen;
    const shell::Configuration &configuration = shell::programConfiguration();

    QStringList names;
    for (const int k : chosen)
        names << root.ST().Items(k).NOM();
    // Done once for all the chosen names before the loop, so that it cannot touch a source
    // generated further down.
    codegen::deleteSources(names, configuration);
    bool allOk = true;
    for (const int k : chosen) {
        const QString name = root.ST().Items(k).NOM();
        try {
            codegen::MessageLines progress; // not part of this command's report
            codegen::AssembleTrialType(root, k, configuration, progress);
        } catch (const Error &error) {
            // Here a failed generation is a result of the command, so it goes to standard output
            // with the KO line, and the loop moves on without compiling this trial type.
            io.out << name << " KO\n" << error.message() << '\n';
            allOk = false;
            continue;
        }
        const codegen::CompilationResult result = codegen::compileTrialType(name, configuration);
        // A compiler that does not start ends the whole command: no OK or KO is printed for this
        // trial type and the remaining ones are not tried. Results already printed stay.
        if (!result.compilerStarted) {
            io.err << result.failure << '\n';
            return ExitFailure;
        }
        io.out << name << (result.ok ? " OK\n" : " KO\n");
        for (const QString &line : result.errorLines)
            io.out << line << '\n';
        // Once false it stays false, so a single KO among several OK still makes the command fail.
        allOk = allOk && result.ok;
    }
    return allOk ? 0 : ExitFailure;
}

// The constant exists for its initializer, which registers the command during static
// initialization. The name must match the one generate() passes to load(), where it is looked up
// to print the usage.
const bool registered = registerCommand(
    {"generate", "DOC OUTDIR [--st NOM]...",
     "écrit le programme ADbasic NOM.BAS de chaque séquence type nommée (toutes sans --st) dans OUTDIR et "
     "affiche les messages de génération",
     generate});

// The same lookup by name applies to compile(), so both strings have to change together.
const bool registeredCompile = registerCommand(
    {"compile", "DOC [--st NOM]...",
     "génère dans RepManips BinSources et compile chaque séquence type nommée (toutes sans --st) avec le "
     "compilateur configuré ; affiche \"NOM OK\" ou \"NOM KO\" suivi des erreurs",
     compile});

} // namespace

} // namespace tavilo::cli
