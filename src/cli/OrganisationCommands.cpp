// export-org, import-org, distribute and stats: the organisation of a
// document (sessions, trials and the trial types spread over them).

#include "cli/Command.h"
#include "document/ProtocolDocument.h"
#include "organisation/Distribution.h"
#include "organisation/OrganisationFile.h"
#include "platform/Numbers.h"
#include "shell/RandomGenerator.h"

#include <QFileInfo>
#include <QHash>

#include <memory>
#include <optional>

namespace tavilo::cli {

namespace {

using namespace document;
using namespace organisation;

// The session given by its number from 1, as the pages show it.
TXMLSESSIONType sessionNumbered(const TXMLROOTType &root, const QString &text)
{
    // Sessions are counted from 1 for the user and from 0 in Items(). In a document of three
    // sessions, "3" passes the check and reads Items(2), while "0" and "4" throw. A document
    // without sessions refuses every number, so Items() never gets an index out of range.
    const int number = platform::toInt(text);
    const int count = root.SESSION().Count();
    if (number < 1 || number > count) {
        throw Error(QStringLiteral("La session %1 n'existe pas : le document compte %2 session(s)")
                        .arg(text.trimmed())
                        .arg(count));
    }
    return root.SESSION().Items(number - 1);
}

// Gathers the names in document order. distribute uses the list only to test whether a requested
// name exists.
QStringList trialTypeNames(const TXMLROOTType &root)
{
    QStringList names;
    for (const TXMLSTType trialType : root.ST())
        names << trialType.NOM();
    return names;
}

// Accepts a decimal number that fits 32 unsigned bits, blanks around it ignored. Letters, a
// negative number or anything above 4294967295 clear `ok` and end in the error, so a mistyped seed
// is never replaced by another one.
quint32 parseSeed(const QString &text)
{
    bool ok = false;
    const quint32 seed = text.trimmed().toUInt(&ok);
    if (!ok)
        throw Error(platform::notAnIntegerMessage(text));
    return seed;
}

Error unknownMode(const QString &mode)
{
    return Error(QStringLiteral("Mode de répartition inconnu : \"%1\"").arg(mode));
}

// Only the organisation file is written. The document is loaded, read and dropped without a save.
int exportOrg(const QStringList &arguments, Io &io)
{
    if (arguments.size() != 2)
        return usageError(*findCommand(QStringLiteral("export-org")), io);
    const auto protocol = loadDocument(arguments[0]);
    exportOrganisation(protocol->root(), arguments[1]);
    return 0;
}

int importOrg(const QStringList &arguments, Io &io)
{
    if (arguments.size() != 3)
        return usageError(*findCommand(QStringLiteral("import-org")), io);
    const auto protocol = loadDocument(arguments[0]);
    // The page passes over a missing file, or one without an organisation,
    // silently; a script is better told, and nothing is written.
    if (!QFileInfo(arguments[1]).isFile())
        throw Error(QStringLiteral("Le fichier \"%1\" n'existe pas").arg(arguments[1]));
    // The import changes the loaded document in memory. When it reports that no organisation was
    // found, the throw comes before saveAs, so OUT is not written.
    if (!importOrganisation(protocol->root(), arguments[1])) {
        throw Error(QStringLiteral("Le fichier \"%1\" ne contient aucune organisation : sa première section "
                                   "doit être [SESSION1]")
                        .arg(arguments[1]));
    }
    protocol->saveAs(arguments[2]);
    return 0;
}

int distribute(const QStringList &arguments, Io &io)
{
    const Command &command = *findCommand(QStringLiteral("distribute"));
    const auto parsed = parseArguments(
        arguments, {"--session", "--types", "--list", "--packets", "--mode", "--seed"});
    // The last comparison holds when --list and --packets are both given or both absent, so the
    // usage is shown unless exactly one of them is there. The later `else` branch relies on this
    // to read --packets without another test.
    if (!parsed || parsed->positional.size() != 2 || !parsed->options.contains("--session")
        || !parsed->options.contains("--types") || !parsed->options.contains("--mode")
        || parsed->options.contains("--list") == parsed->options.contains("--packets"))
        return usageError(command, io);
    const QHash<QString, QString> &options = parsed->options;

    const auto protocol = loadDocument(parsed->positional[0]);
    const TXMLROOTType root = protocol->root();
    TXMLSESSIONType session = sessionNumbered(root, options["--session"]);
    // The names are split at commas and not trimmed, so each one has to match a trial type
    // exactly: "A,B" asks for A and B, but "A, B" asks for " B" with its leading blank.
    const QStringList types = options["--types"].split(u',');
    const QStringList known = trialTypeNames(root);
    // All the names are checked before any trial is changed, so one unknown name stops the command
    // with nothing distributed or saved.
    for (const QString &type : types) {
        if (!known.contains(type))
            throw Error(QStringLiteral("La Séquence type \"%1\" n'existe pas").arg(type));
    }

    // `random` points either to this local generator or to the program's shared one. The local one
    // is declared at function level because it must outlive the calls that draw from it.
    shell::RandomGenerator seeded;
    shell::RandomGenerator *random = &seeded;
    // With --seed the draws start from a known state, so the same seed, document and options can
    // repeat a distribution. Without it, the shared generator is seeded from the clock at each
    // run.
    if (options.contains("--seed")) {
        seeded.seed(parseSeed(options["--seed"]));
    } else {
        shell::seedProgramRandomFromClock();
        random = &shell::programRandom();
    }

    const QString mode = options["--mode"];
    if (options.contains("--list")) {
        // `order` has no initial value: every branch either sets it or throws, and a new mode must
        // do the same.
        SelectionOrder order;
        if (mode == QLatin1String("list"))
            order = SelectionOrder::List;
        else if (mode == QLatin1String("random"))
            order = SelectionOrder::Random;
        else if (mode == QLatin1String("norandomrepeat"))
            order = SelectionOrder::RandomNoRepeat;
        else
            throw unknownMode(mode);
        distributeBySelection(session, types, options["--list"], order, *random);
    } else {
        // Packets know two modes only. "norandomrepeat" is valid with --list but ends here in the
        // unknown mode error.
        PacketOrder order;
        if (mode == QLatin1String("list"))
            order = PacketOrder::List;
        else if (mode == QLatin1String("random"))
            order = PacketOrder::Random;
        else
            throw unknownMode(mode);
        // A false return means that the packet size was refused. It becomes an error here, before
        // saveAs, so OUT is not written.
        if (!distributeByPackets(session, types, options["--packets"], order, *random)) {
            throw Error(QStringLiteral("La taille des paquets doit être un nombre entier strictement positif, "
                                       "pas \"%1\"")
                            .arg(options["--packets"]));
        }
    }

    // The save comes before the listing, so a save that throws leaves no list of trials on the
    // output.
    protocol->saveAs(parsed->positional[1]);
    // Prints the trial type name of each trial in session order, one per line, read back from the
    // session after the distribution.
    for (const TXMLESSAIType trial : session.ESSAI())
        io.out << trial.NOMST() << '\n';
    return 0;
}

int stats(const QStringList &arguments, Io &io)
{
    const auto parsed = parseArguments(arguments, {"--session"});
    if (!parsed || parsed->positional.size() != 1 || !parsed->options.contains("--session"))
        return usageError(*findCommand(QStringLiteral("stats")), io);
    const auto protocol = loadDocument(parsed->positional[0]);
    const TXMLROOTType root = protocol->root();
    const TXMLSESSIONType session = sessionNumbered(root, parsed->options["--session"]);
    for (const auto &[name, count] : trialTypeStatistics(root, session))
        io.out << name << '\t' << count << '\n';
    return 0;
}

// Initialising this constant registers the commands, before main looks one up by name. The calls
// are chained with &&, so a registration that returns false keeps the following ones from running.
const bool registered =
    registerCommand({"export-org", "DOC FICHIER",
                     "écrit l'organisation (sessions et essais) dans un fichier INI", exportOrg})
    && registerCommand({"import-org", "DOC FICHIER OUT",
                        "remplace l'organisation par celle du fichier INI et enregistre sous OUT",
                        importOrg})
    && registerCommand(
        {"distribute",
         "DOC OUT --session S --types A,B,... (--list \"1;3;10-20\" --mode "
         "list|random|norandomrepeat | --packets P --mode list|random) [--seed N]",
         "répartit des Séquences type sur les essais de la session S et enregistre sous OUT",
         distribute})
    && registerCommand({"stats", "DOC --session S",
                        "compte les essais de la session S par Séquence type", stats});

} // namespace

} // namespace tavilo::cli
