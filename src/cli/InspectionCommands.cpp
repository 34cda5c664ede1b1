// data-files, fft, export-text, export-adw and example-data: the recorded
// data files of a subject or of a trial type's test runs, their spectra and
// their exports.

#include "cli/Command.h"
#include "document/ProtocolDocument.h"
#include "hardware/ChannelTable.h"
#include "hardware/InfoCanaux.h"
#include "inspection/AnalysisExport.h"
#include "inspection/Curve.h"
#include "inspection/DataFiles.h"
#include "inspection/ExampleData.h"
#include "inspection/Spectrum.h"
#include "inspection/TextExport.h"
#include "organisation/Subjects.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "shell/Configuration.h"

#include <QFileInfo>

#include <charconv>

namespace tavilo::cli {

namespace {

using namespace document;
using namespace inspection;

// The open document's view of its data: what every command here needs.
struct DataContext
{
    // Members are initialised in the order of their declaration, not in that of the constructor's
    // list. root needs protocol, and table, feg and options need root, so moving a declaration
    // would make an initialiser read a member that is not built yet.
    std::unique_ptr<ProtocolDocument> protocol;
    TXMLROOTType root;
    hardware::TInfoCanaux table;
    int feg = 0;
    FileNameOptions options;
    // The experiments directory: the document's folder, as in the program
    // once the document is open (not the configured RepManips).
    QString experiments;

    // Does all the loading, so a command that has a DataContext has a complete one: an exception
    // from any step leaves no object behind.
    explicit DataContext(const QString &path)
        : protocol(loadDocument(path))
        , root(protocol->root())
        , table(hardware::BuildChannelTable(root, shell::programConfiguration()))
        , feg(root.EXPERIENCE().FEG())
        , options(fileNameOptions(root))
        , experiments(platform::directoryOf(path))
    {
    }

    // The data directory of a subject or a "Test_" entry of the document.
    QString directoryOf(const QString &entry) const
    {
        // The entry must be one the document lists before it is turned into a directory. Free text
        // from the command line, such as "../other", is therefore refused unless the document has
        // an entry of that very name.
        if (!inspectionEntries(root).contains(entry)) {
            throw Error(QStringLiteral("\"%1\" n'est ni un sujet ni \"Test_\" suivi d'une séquence type du "
                                       "document")
                            .arg(entry));
        }
        return entryDirectory(experiments, entry);
    }
};

// Single-precision results in their shortest exact form.
QString formatSingle(float value)
{
    // 32 characters are more than the longest shortest-form float needs, about 15 with sign and
    // exponent, so the conversion cannot run out of room.
    char text[32];
    // Working on the float itself matters: 0.1f gives "0.1", whereas widening it to double first
    // would give 0.10000000149011612. to_chars writes no terminating zero, hence the explicit
    // length on the next line.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    QString result = QString::fromLatin1(text, end - text);
    // to_chars writes a point whatever the locale, so the separator is put in afterwards.
    result.replace(u'.', platform::decimalSeparator());
    return result;
}

int dataFiles(const QStringList &arguments, Io &io)
{
    if (arguments.size() != 2)
        return usageError(*findCommand(QStringLiteral("data-files")), io);
    const DataContext context(arguments[0]);
    const QString directory = context.directoryOf(arguments[1]);
    for (const QString &name : listDataFiles(directory)) {
        const DataFileChannel found = dataFileChannel(name, context.options, context.table, context.feg);
        // A file whose channel is unknown is not dropped: the message goes to the error stream and
        // the row is still printed with "?" as its rate. The output keeps one row per file and the
        // status stays 0.
        if (!found.rate)
            io.err << name << " : " << unknownChannelMessage(found.channel) << '\n';
        // The path is made by plain joining here and in exportText, so entryDirectory has to
        // return a directory that ends with a separator.
        io.out << name << '\t' << found.channel << '\t'
               << (found.rate ? platform::formatReal(*found.rate) : QStringLiteral("?")) << '\t'
               << sampleCountOf(directory + name) << '\n';
    }
    return 0;
}

// Works on a single file without its document, so nothing here can supply the sampling rate and
// --rate is compulsory although it is written as an option.
int fft(const QStringList &arguments, Io &io)
{
    const Command &command = *findCommand(QStringLiteral("fft"));
    const auto parsed = parseArguments(arguments, {"--rate", "--threshold"});
    if (!parsed || parsed->positional.size() != 1 || !parsed->options.contains("--rate"))
        return usageError(command, io);
    const double rate = platform::toReal(parsed->options["--rate"]);
    // Written as a negation so that a NaN is refused too; rate <= 0 would be false for it and let
    // it through.
    if (!(rate > 0))
        throw Error(QStringLiteral("La fréquence d'échantillonnage doit être positive"));
    // The default is taken from the table as text and goes through the same conversion as a typed
    // threshold.
    const double threshold = platform::toReal(
        parsed->options.value("--threshold", ModulusThresholds[DefaultModulusThreshold]));

    const QString path = parsed->positional[0];
    TCurve curve(curveTitle(QFileInfo(path).fileName()), rate);
    curve.LoadBinary(path, true);
    // An empty curve stops here with its own message, so computeSpectrum is not called without
    // samples.
    if (curve.isEmpty())
        throw Error(emptySpectrumMessage(curve.title()));
    const Spectrum spectrum = computeSpectrum(curve.values(), rate, threshold);
    io.out << spectrumCaption(curve.title(), spectrum) << '\n';
    for (const SpectrumPoint &point : spectrum.points) {
        io.out << platform::formatReal(point.frequency) << '\t' << formatSingle(point.modulus) << '\t'
               << formatSingle(point.phase) << '\n';
    }
    return 0;
}

int exportText(const QStringList &arguments, Io &io)
{
    if (arguments.size() < 2)
        return usageError(*findCommand(QStringLiteral("export-text")), io);
    const DataContext context(arguments[0]);
    const QString directory = context.directoryOf(arguments[1]);
    // Empty when the command line has just the document and the entry, which later selects all the
    // files of the entry.
    QStringList names = arguments.mid(2);
    // All the names are checked before the export starts, so one wrong name stops the command with
    // no file exported. For "../x.sau" fileName() gives "x.sau", which differs from the name, and
    // the argument is refused.
    for (const QString &name : names) {
        // Names of the entry's own files only, never a path elsewhere.
        if (QFileInfo(name).fileName() != name || !QFileInfo(directory + name).isFile())
            throw Error(QStringLiteral("\"%1\" n'est pas un fichier de données de \"%2\"").arg(name, arguments[1]));
    }
    // Filled in after the check, since these names come from the directory itself.
    if (names.isEmpty())
        names = listDataFiles(directory);
    const TextExportResult result = exportTextFiles(directory, names, context.table, context.feg, context.options,
                                                    platform::decimalSeparator());
    // Lists the files produced, in the order of names. Skipped files appear only in the message on
    // the error stream, and the status is 0 even if there are some.
    for (const QString &name : names) {
        if (!result.skipped.contains(name))
            io.out << QFileInfo(textExportPath(directory + name)).fileName() << '\n';
    }
    if (!result.skipped.isEmpty())
        io.err << skippedTextFilesMessage(result.skipped) << '\n';
    return 0;
}

int exportAdw(const QStringList &arguments, Io &io)
{
    const auto parsed = parseArguments(arguments, {}, {"--force"});
    if (!parsed || parsed->positional.size() != 2)
        return usageError(*findCommand(QStringLiteral("export-adw")), io);
    const DataContext context(parsed->positional[0]);
    // The index alone is not taken as proof: the name found must also equal the argument exactly.
    // The test for a negative index comes first, so Items is not called with it.
    const int subject = organisation::indexOfSubject(context.root, parsed->positional[1]);
    if (subject < 0 || context.root.SUJET().Items(subject).NOM() != parsed->positional[1])
        throw Error(QStringLiteral("Le sujet \"%1\" n'existe pas").arg(parsed->positional[1]));
    // --force lets the export go on but does not change what is written: it is not passed to
    // writeAnalysisFile.
    if (!allSessionsDone(context.root.SUJET().Items(subject)) && !parsed->options.contains("--force")) {
        io.err << SessionsNotDoneMessage << '\n';
        return ExitFailure;
    }
    const AnalysisExportResult result = writeAnalysisFile(context.root, subject, context.table, context.experiments);
    // Two outcomes are kept apart: nothing written is a failure, while a file written with some
    // data left out is a success with a warning. In both cases the text goes to the error stream,
    // so the output holds nothing but the path.
    if (!result.written) {
        io.err << NoDataFilesMessage << '\n';
        return ExitFailure;
    }
    if (!result.leftOut.isEmpty())
        io.err << leftOutMessage(result.leftOut) << '\n';
    io.out << result.path << '\n';
    return 0;
}

int exampleData(const QStringList &arguments, Io &io)
{
    const auto parsed = parseArguments(arguments, {"--seconds", "--seed"});
    if (!parsed || parsed->positional.size() != 2)
        return usageError(*findCommand(QStringLiteral("example-data")), io);
    const DataContext context(parsed->positional[0]);
    // Called for its check alone, and the directory it returns is dropped. An unknown entry throws
    // here, before any recording is written.
    context.directoryOf(parsed->positional[1]);
    // Starts with the defaults of ExampleDataOptions; an option that is not given leaves its field
    // as it is.
    ExampleDataOptions options;
    if (parsed->options.contains("--seconds"))
        options.seconds = platform::toReal(parsed->options["--seconds"]);
    // The conversion to quint32 wraps a negative number instead of refusing it: -1 becomes
    // 4294967295. The same text still gives the same seed.
    if (parsed->options.contains("--seed"))
        options.seed = quint32(platform::toInt(parsed->options["--seed"]));
    // Tested after the options are read, so the default duration passes through it as well. 0 and
    // NaN are refused, and 3600 itself is accepted.
    if (!(options.seconds > 0) || options.seconds > 3600)
        throw Error(QStringLiteral("La durée d'un essai doit être comprise entre 0 et 3600 secondes"));
    for (const QString &name :
         writeExampleData(context.root, parsed->positional[1], context.table, context.experiments, options))
        io.out << name << '\n';
    return 0;
}

// The option names in these usage texts are the ones given to parseArguments in each command, and
// both have to be kept in step. As the links are joined by &&, a registration that returns false
// also leaves out those after it.
const bool registered =
    registerCommand({"data-files", "DOC ENTREE",
                     "liste les fichiers de données d'un sujet ou d'un \"Test_\" + séquence type : nom, canal, "
                     "fréquence, nombre d'échantillons",
                     dataFiles})
    && registerCommand({"fft", "FICHIER.sau --rate F [--threshold T]",
                        "TFD d'un fichier de données : légende, puis fréquence, module et phase de chaque point",
                        fft})
    && registerCommand({"export-text", "DOC ENTREE [FICHIER...]",
                        "exporte au format texte les fichiers nommés (tous ceux de l'entrée par défaut)",
                        exportText})
    && registerCommand({"export-adw", "DOC SUJET [--force]",
                        "écrit le fichier pour analyse (.adw) du sujet ; refuse si ses sessions ne sont pas "
                        "toutes effectuées, sauf avec --force",
                        exportAdw})
    && registerCommand({"example-data", "DOC ENTREE [--seconds S] [--seed N]",
                        "écrit des enregistrements d'exemple pour un sujet (essais effectués) ou un \"Test_\"",
                        exampleData});

} // namespace

} // namespace tavilo::cli
