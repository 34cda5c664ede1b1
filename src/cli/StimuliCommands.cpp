// stimulus-new, stimulus-shape, stimulus-import and stimulus-dump: stimulus
// files prepared and inspected from scripts, with the editor's rules.

#include "cli/Command.h"
#include "document/ProtocolDocument.h"
#include "hardware/ChannelTable.h"
#include "platform/Numbers.h"
#include "shell/Configuration.h"
#include "stimuli/Shapes.h"
#include "stimuli/StimuliClass.h"
#include "stimuli/StimulusChannels.h"

#include <charconv>
#include <memory>
#include <optional>

namespace tavilo::cli {

namespace {

using namespace stimuli;

// Keeps the loaded document together with what the stimulus commands derive from it. The
// unique_ptr makes it movable but not copyable, so there is one owner of the protocol.
struct Document
{
    std::unique_ptr<document::ProtocolDocument> protocol;
    int feg = 0;
    QList<StimulusChannel> channels;
};

// The channels depend on both the document and the program configuration, so main must have loaded
// the configuration before a command gets here.
Document loadStimulusDocument(const QString &path)
{
    Document d;
    d.protocol = loadDocument(path);
    const document::TXMLROOTType root = d.protocol->root();
    d.feg = root.EXPERIENCE().FEG();
    d.channels = stimulusChannels(hardware::BuildChannelTable(root, shell::programConfiguration()));
    return d;
}

// Returns a reference to the channel found in the document's list, so the caller must keep `d`
// alive while using it. An unknown name throws, which spares the callers a null test.
const StimulusChannel &requireChannel(const Document &d, const QString &name)
{
    if (const StimulusChannel *channel = findStimulusChannel(d.channels, name))
        return *channel;
    throw Error(QStringLiteral("\"%1\" n'est pas un canal que peut piloter un stimulus (une sortie ou un "
                               "canal interne pur) dans ce document.")
                    .arg(name));
}

// The stimulus of `channel` in the set, its kind taken from the document.
TStimulus &requireStimulus(const TStimuli &set, const QString &file, const StimulusChannel &channel)
{
    // The set is taken as const, yet the stimulus found can be modified. Callers change it through
    // the returned reference and then write the same set.
    TStimulus *stimulus = set.Find(channel.name);
    if (!stimulus) {
        throw Error(QStringLiteral("Le fichier stimuli \"%1\" n'a pas de stimulus pour le canal \"%2\".")
                        .arg(file, channel.name));
    }
    stimulus->setSignalKind(channel.kind);
    return *stimulus;
}

// The shortest text that reads back as exactly the same double.
QString exactReal(double value)
{
    // Without a format or precision, to_chars gives the shortest form that round-trips: 0.1
    // becomes "0.1", not a long run of digits. Such a form of a double needs at most 24
    // characters, so 64 leave ample room.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the length has to come from the end pointer it
    // returns.
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

int stimulusNew(const QStringList &arguments, Io &io)
{
    const Command &command = *findCommand(QStringLiteral("stimulus-new"));
    const std::optional<Arguments> parsed = parseArguments(arguments, {QStringLiteral("--duration")});
    // Three positionals are the minimum: the document, the output file and one channel. --duration
    // has no default and must be present.
    if (!parsed || !parsed->options.contains(QStringLiteral("--duration")) || parsed->positional.size() < 3)
        return usageError(command, io);
    const QStringList &positional = parsed->positional;
    const double duration = platform::toReal(parsed->options.value(QStringLiteral("--duration")));

    const Document d = loadStimulusDocument(positional[0]);
    TStimuli set;
    set.SetDuration(duration);
    // The first two positionals are the document and the output file; the names of the channels
    // start at the third.
    for (const QString &name : positional.mid(2)) {
        const StimulusChannel &channel = requireChannel(d, name);
        // Looking the name up in the set being built catches a repeated channel. The file is
        // written only after the loop, so neither a duplicate nor an unknown channel leaves a
        // partial file.
        if (set.Find(name))
            throw Error(QStringLiteral("Le canal \"%1\" est nommé deux fois.").arg(name));
        set.Add(name, channel.frequency(d.feg)).setSignalKind(channel.kind);
    }
    set.Write(positional[1], d.feg);
    return 0;
}

// Checks all that the command line alone can tell first (shape, number of values, options), then
// what needs the document, and only then reads the stimuli file. The file is rewritten at the very
// end, so an error thrown by these steps leaves it as it was.
int stimulusShape(const QStringList &arguments, Io &io)
{
    const Command &command = *findCommand(QStringLiteral("stimulus-shape"));
    const std::optional<Arguments> parsed =
        parseArguments(arguments, {QStringLiteral("--bip")}, {QStringLiteral("--add")});
    if (!parsed || parsed->positional.size() < 4)
        return usageError(command, io);
    const QStringList &positional = parsed->positional;
    const bool add = parsed->options.contains(QStringLiteral("--add"));
    // Kept optional so that "not given" differs from a given 100: --bip is refused for the other
    // shapes, even with the default value.
    std::optional<int> bip;
    if (parsed->options.contains(QStringLiteral("--bip")))
        bip = platform::toInt(parsed->options.value(QStringLiteral("--bip")));
    const std::optional<Shape> shape = shapeFromKey(positional[3]);
    if (!shape) {
        throw Error(QStringLiteral("Forme inconnue \"%1\" : Constante, Rampe, Sinus, Niveau, Carre ou "
                                   "CarreModule.")
                        .arg(positional[3]));
    }
    // The field labels of the shape set how many values are expected and in which order, so this
    // command follows the shape's definition without a table of its own.
    const QStringList labels = shapeFieldLabels(*shape);
    const QStringList values = positional.mid(4);
    // The message lists the expected fields before the usage, since the general usage line only
    // says VALEUR... and cannot tell what a given shape needs.
    if (values.size() != labels.size()) {
        io.err << positional[3] << " attend " << labels.size() << " valeurs :";
        for (const QString &label : labels)
            io.err << " \"" << label.trimmed() << '"';
        io.err << '\n';
        return usageError(command, io);
    }
    const bool addable = *shape == Shape::Constante || *shape == Shape::Rampe || *shape == Shape::Sinus;
    if (add && !addable)
        throw Error(QStringLiteral("--add ne s'applique qu'aux formes Constante, Rampe et Sinus."));
    if (bip && *shape != Shape::CarreModule)
        throw Error(QStringLiteral("--bip ne s'applique qu'à la forme CarreModule."));

    const Document d = loadStimulusDocument(positional[0]);
    const QString &file = positional[1];
    const StimulusChannel &channel = requireChannel(d, positional[2]);
    // Depends on the kind of the channel's signal, so it can only be tested once the document is
    // loaded and the channel found.
    if (!shapesFor(channel.kind).contains(*shape)) {
        throw Error(QStringLiteral("La forme %1 ne s'applique pas au canal \"%2\" (signal %3).")
                        .arg(positional[3], channel.name, signalKindName(channel.kind)));
    }
    TStimuli set(file);
    // `stimulus` refers into `set`, so the shape applied below is part of what set.Write stores.
    // The set must outlive this reference.
    TStimulus &stimulus = requireStimulus(set, file, channel);
    applyShape(stimulus, *shape, values, add, bip.value_or(100));
    // The stimulus has already been changed by now. The plan is computed again from the same
    // values and the set's duration, only to print its figures.
    if (*shape == Shape::CarreModule) {
        const ModulatedSquarePlan plan = planModulatedSquare(modulatedSettings(values), set.duration());
        io.out << plan.maxBipCaption() << '\n';
        for (const QString &line : plan.resultLines())
            io.out << line << '\n';
        // The 100 used when --bip is absent must stay the same as in the applyShape call above, or
        // the caption would describe a percentage other than the one applied.
        io.out << plan.totalCaption() << '\n' << plan.bipCaption(bip.value_or(100)) << '\n';
    }
    // Writes back to the file that was read, with the FEG of the document and not the frequency
    // found in the file.
    set.Write(file, d.feg);
    return 0;
}

int stimulusImport(const QStringList &arguments, Io &io)
{
    if (arguments.size() != 5)
        return usageError(*findCommand(QStringLiteral("stimulus-import")), io);
    const QString &format = arguments[3];
    // The format is checked before anything is loaded. The choice further down can therefore treat
    // whatever is not "text" as "sau".
    if (format != QLatin1String("text") && format != QLatin1String("sau"))
        return usageError(*findCommand(QStringLiteral("stimulus-import")), io);
    const Document d = loadStimulusDocument(arguments[0]);
    const QString &file = arguments[1];
    const StimulusChannel &channel = requireChannel(d, arguments[2]);
    TStimuli set(file);
    TStimulus &stimulus = requireStimulus(set, file, channel);
    if (format == QLatin1String("text"))
        stimulus.LoadText(arguments[4]);
    else
        stimulus.LoadBinary(arguments[4], false);
    // Reached only if the source was loaded without an exception, so a throwing import does not
    // rewrite the stimuli file.
    set.Write(file, d.feg);
    return 0;
}

// Needs no document: the frequency, duration and channels all come from the stimuli file itself.
int stimulusDump(const QStringList &arguments, Io &io)
{
    if (arguments.size() != 1)
        return usageError(*findCommand(QStringLiteral("stimulus-dump")), io);
    const TStimuli set(arguments[0]);
    const int feg = set.fileFrequency();
    io.out << "F=" << feg << " D=" << exactReal(set.duration()) << " C=" << set.count() << '\n';
    // One line per stimulus, its fields separated by tabs: title, divider, frequency and number of
    // samples. The divider is worked out from the file's frequency and that of the stimulus.
    for (int c = 0; c < set.count(); ++c) {
        const TStimulus &stimulus = set.at(c);
        io.out << stimulus.title() << '\t' << dividerFor(feg, stimulus.frequency(), stimulus.title()) << '\t'
               << exactReal(stimulus.frequency()) << '\t' << stimulus.sampleCount() << '\n';
    }
    for (int c = 0; c < set.count(); ++c) {
        const std::vector<double> &values = set.at(c).values();
        QString line;
        // Eight characters per value is only an estimate to limit reallocations, 800 for 100
        // values. Longer numbers still fit, as the string grows when needed.
        line.reserve(qsizetype(values.size()) * 8);
        for (size_t i = 0; i < values.size(); ++i) {
            // The blank goes before each value but the first, so a line does not end with a
            // separator.
            if (i > 0)
                line += u' ';
            line += exactReal(values[i]);
        }
        io.out << line << '\n';
    }
    return 0;
}

// Registers the four commands during static initialisation, before main searches for the requested
// one. The names must match those the handlers pass to findCommand, whose result they dereference
// to print their usage.
const bool registered =
    registerCommand({"stimulus-new", "DOC OUT.dat --duration MS CANAL...",
                     "écrit un fichier stimuli de signaux nuls pour ces canaux du document (f = FEG / "
                     "décimation du canal)",
                     stimulusNew})
    && registerCommand({"stimulus-shape", "DOC FICHIER.dat CANAL FORME VALEUR... [--add] [--bip POURCENT]",
                        "applique une forme (Constante, Rampe, Sinus, Niveau, Carre, CarreModule) au stimulus "
                        "d'un canal, les valeurs dans l'ordre des champs de la page ; le fichier est réécrit",
                        stimulusShape})
    && registerCommand({"stimulus-import", "DOC FICHIER.dat CANAL text|sau SOURCE",
                        "importe le stimulus d'un canal d'un fichier texte (une valeur par ligne) ou binaire "
                        "(.sau) ; le fichier est réécrit",
                        stimulusImport})
    && registerCommand({"stimulus-dump", "FICHIER.dat",
                        "affiche l'en-tête, les canaux (nom, diviseur, f, n) et les valeurs d'un fichier stimuli",
                        stimulusDump});

} // namespace

} // namespace tavilo::cli
