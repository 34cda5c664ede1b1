// exec-options, set-buffer, set-membership, apply-config and example-name:
// what each trial type records and shows, its transfer buffers and graphs,
// and the naming of the data files.

#include "cli/Command.h"
#include "document/ProtocolDocument.h"
#include "execoptions/ChannelOptions.h"
#include "execoptions/FileNaming.h"
#include "execoptions/Graphs.h"
#include "hardware/ChannelTable.h"
#include "hardware/edits/BufferSizeEdits.h"
#include "platform/Numbers.h"
#include "shell/Configuration.h"

#include <memory>

namespace tavilo::cli {

namespace {

using namespace document;
using namespace execoptions;

// The 1/0 form that the help text of exec-options announces for its columns.
QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// Writes tab-separated lines in a fixed order: the channel rows, then each GRAPHE line followed
// directly by its own COURBE lines. A curve line does not name its graph, so a reader must attach
// it to the last GRAPHE line seen.
int execOptions(const QStringList &arguments, Io &io)
{
    if (arguments.size() != 2)
        return usageError(*findCommand(QStringLiteral("exec-options")), io);
    const auto protocol = loadDocument(arguments[0]);
    const TXMLROOTType root = protocol->root();
    const TXMLSTType trialType = trialTypeNamed(root, arguments[1]);
    const hardware::TInfoCanaux table = hardware::BuildChannelTable(root, shell::programConfiguration());
    // Each row has four fields. When bufferSize holds no value the last field is empty but its tab
    // is still written, so the number of columns does not change.
    for (const ChannelRow &row : channelRows(trialType, table)) {
        io.out << row.name << '\t' << flag(row.recorded) << '\t' << flag(row.displayed) << '\t'
               << (row.bufferSize ? QString::number(*row.bufferSize) : QString()) << '\n';
    }
    for (const TXMLListeGraphesType graph : trialType.GRAPHES()) {
        const GraphSettings g = readGraph(graph);
        // Nine fields, the Y axis before the X axis. The limits are written even when the
        // automatic flag of their axis is 1, which keeps the positions fixed for whoever splits
        // the line.
        io.out << QStringList{QStringLiteral("GRAPHE"), g.kind, platform::formatReal(g.time), flag(g.autoY),
                              platform::formatReal(g.yMin), platform::formatReal(g.yMax), flag(g.autoX),
                              platform::formatReal(g.xMin), platform::formatReal(g.xMax)}
                      .join(u'\t')
               << '\n';
        for (const TXMLListeCourbesType curve : graph.COURBES()) {
            const CurveSettings c = readCurve(curve);
            // Four fields, with the ordinate before the abscissa; the colour is written as a plain
            // decimal number.
            io.out << QStringList{QStringLiteral("COURBE"), c.ordinate, c.abscissa, QString::number(c.colour)}
                          .join(u'\t')
                   << '\n';
        }
    }
    return 0;
}

int setBuffer(const QStringList &arguments, Io &io)
{
    if (arguments.size() != 5)
        return usageError(*findCommand(QStringLiteral("set-buffer")), io);
    // Read before the document is opened, so an exception raised for the size comes before any
    // loading. OUT is touched only by saveAs, after the edit has gone through.
    const int size = edits::parseBufferSize(arguments[3]);
    const auto protocol = loadDocument(arguments[0]);
    const TXMLROOTType root = protocol->root();
    SetBufferSize(root, trialTypeNamed(root, arguments[1]), {arguments[2]}, size, shell::programConfiguration());
    protocol->saveAs(arguments[4]);
    return 0;
}

int setMembership(const QStringList &arguments, Io &io)
{
    // Fetched once at the top because several of the checks below end in the same usage error.
    const Command &command = *findCommand(QStringLiteral("set-membership"));
    if (arguments.size() != 6)
        return usageError(command, io);
    const QString &which = arguments[3];
    const QString &state = arguments[4];
    // Has no initial value: each branch below either sets it or returns, and a new branch must do
    // the same before SetMembership reads it.
    MembershipLists lists;
    if (which == QLatin1String("record"))
        lists = MembershipLists::Recorded;
    else if (which == QLatin1String("display"))
        lists = MembershipLists::Displayed;
    else if (which == QLatin1String("both"))
        lists = MembershipLists::Both;
    else
        return usageError(command, io);
    // Both words are tested because the next step takes whatever is not "on" as off. Without this
    // check "On" or "yes" would remove the channel instead of being refused, as the comparison is
    // case-sensitive.
    if (state != QLatin1String("on") && state != QLatin1String("off"))
        return usageError(command, io);
    const bool on = state == QLatin1String("on");

    const auto protocol = loadDocument(arguments[0]);
    // The same value goes in both flags, and lists says which of the memberships is concerned. For
    // "record" and "on" the call receives true, true and MembershipLists::Recorded.
    SetMembership(trialTypeNamed(protocol->root(), arguments[1]), {arguments[2]}, on, on, lists);
    protocol->saveAs(arguments[5]);
    return 0;
}

int applyConfig(const QStringList &arguments, Io &io)
{
    if (arguments.size() != 4)
        return usageError(*findCommand(QStringLiteral("apply-config")), io);
    const auto protocol = loadDocument(arguments[0]);
    const TXMLROOTType root = protocol->root();
    const TXMLSTType from = trialTypeNamed(root, arguments[1]);
    // A lone * stands for the whole document, so it cannot be used here to name a single trial
    // type. A shell may expand it to file names unless it is quoted.
    if (arguments[2] == QLatin1String("*")) {
        // The loop does not leave out the source: ApplyConfiguration is also called with from as
        // its own target, and has to cope with that.
        for (const TXMLSTType to : root.ST())
            ApplyConfiguration(from, to);
    } else {
        ApplyConfiguration(from, trialTypeNamed(root, arguments[2]));
    }
    // One save after all the targets are done, so an exception on any of them leaves OUT
    // unwritten.
    protocol->saveAs(arguments[3]);
    return 0;
}

int exampleName(const QStringList &arguments, Io &io)
{
    if (arguments.size() != 1)
        return usageError(*findCommand(QStringLiteral("example-name")), io);
    const auto protocol = loadDocument(arguments[0]);
    const TXMLROOTType root = protocol->root();
    const hardware::TInfoCanaux table = hardware::BuildChannelTable(root, shell::programConfiguration());
    // The example uses the first row of the channel table. With no channel there is no row 0 to
    // read, so an empty name is passed on instead. In cell the column comes first, then the row.
    const QString firstChannel = table.isEmpty() ? QString() : table.cell(hardware::TInfoCanaux::Name, 0);
    io.out << exampleFileName(root, readFileNaming(root), firstChannel) << '\n';
    return 0;
}

// Registration happens while this constant is initialised, in the order written, and a false
// result stops the chain. The argument order in each usage text is the order in which the command
// reads its arguments, so the two must change together.
const bool registered =
    registerCommand({"exec-options", "DOC ST",
                     "affiche les options d'exécution de la séquence type ST : une ligne par canal "
                     "configurable (nom, enregistré 1/0, visualisé 1/0, taille du tampon), puis ses graphes "
                     "(GRAPHE) et leurs courbes (COURBE), séparés par des tabulations",
                     execOptions})
    && registerCommand({"set-buffer", "DOC ST CANAL TAILLE OUT",
                        "donne au tampon de transfert du canal la taille indiquée et régénère le code qui "
                        "l'utilise",
                        setBuffer})
    && registerCommand({"set-membership", "DOC ST CANAL record|display|both on|off OUT",
                        "ajoute (on) ou retire (off) le canal des canaux enregistrés, visualisés ou des deux "
                        "dans la séquence type ST",
                        setMembership})
    && registerCommand({"apply-config", "DOC DE VERS OUT",
                        "applique la configuration d'exécution de la séquence type DE à la séquence type "
                        "VERS, ou à toutes les autres avec VERS = *",
                        applyConfig})
    && registerCommand({"example-name", "DOC",
                        "affiche l'exemple de nom de fichier de données du format choisi dans le document",
                        exampleName});

} // namespace

} // namespace tavilo::cli
