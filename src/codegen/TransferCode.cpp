/*
 * Produces the ADbasic lines that send output channels to the PC or to an ICE unit, and trims a
 * trial type's recording, display and graph lists to the channels it still provides. Both
 * generators resolve each bound output to its row of the channel table and pace the sending with a
 * counter that starts at the period. The trimming works on the document itself and produces no
 * code. It shares with the ICE generator the climb from a function to an enclosing element.
 */
#include "codegen/TransferCode.h"

#include "codegen/SystemTypes.h"
#include "hardware/ChannelTable.h"
#include "platform/Error.h"
#include "platform/Numbers.h"

#include <QSet>

#include <algorithm>
#include <cstring>

namespace tavilo::codegen {

using namespace document;
using hardware::TInfoCanaux;

namespace {

// The ancestor element with that name, or a null node.
pugi::xml_node ancestorNamed(const XmlNode &node, const char *name)
{
    // The climb starts at the parent, so the node itself is never the answer. Past the top,
    // parent() gives a null node, which ends the loop; callers test the result for that.
    for (pugi::xml_node n = node.dom().parent(); n; n = n.parent()) {
        if (n.type() == pugi::node_element && std::strcmp(n.name(), name) == 0)
            return n;
    }
    return {};
}

// Removes one occurrence at most and returns the text unchanged when there is none. Taking out '['
// and then ']' turns tab[3] into tab3] and then tab3.
QString withoutFirst(QString text, QChar c)
{
    const qsizetype at = text.indexOf(c);
    if (at >= 0)
        text.remove(at, 1);
    return text;
}

} // namespace

void appendTransferCode(const FunctionBindings &function, const TInfoCanaux &table, SectionLines &adbasic)
{
    QStringList &var = adbasic[CodeSection::VAR];
    QStringList &lowinit = adbasic[CodeSection::LOWINIT];
    QStringList &code = adbasic[CodeSection::CODE];
    code << QStringLiteral("REM ******** Début transfert données vers PC");
    for (int o = 0; o < function.outputs.size(); ++o) {
        const QString &n = function.outputs[o];
        if (n.isEmpty())
            continue; // an output not bound yet transfers nothing
        const int row = requireOutputRow(table, function, o);
        const QString i = table.cell(TInfoCanaux::DataIndex, row);
        const QString p = table.cell(TInfoCanaux::Period, row);
        const QString b = table.cell(TInfoCanaux::BufferSize, row);
        // Any flag other than "0", an empty cell included, counts as an array.
        const bool arrayRow = table.cell(TInfoCanaux::ArrayFlag, row) != QLatin1String("0");
        // Three cases follow: a plain channel and a whole array keep their name, and a single
        // element such as tab[3] gets a name without brackets, because w becomes part of
        // identifiers. The value itself is still read through n.
        const bool wholeArray = arrayRow && !n.contains(u'[');
        // One element of an array: tab[3] is transferred as tab3.
        const QString w = arrayRow && !wholeArray ? withoutFirst(withoutFirst(n, u'['), u']') : n;

        var << QStringLiteral("REM ******** Variables pour transfert de : ") + n
            << QStringLiteral("#DEFINE ") + w + QStringLiteral("_TAB DATA_") + i;
        // Only a whole array is sent by a loop, so only it needs an index variable.
        if (wholeArray)
            var << QStringLiteral("DIM ") + n + QStringLiteral("_INDEX AS LONG");
        var << QStringLiteral("DIM ") + w + QStringLiteral("_TAB[") + b + QStringLiteral("] AS FLOAT AS FIFO")
            << QStringLiteral("DIM TRANSFERT_") + w + QStringLiteral(" AS LONG");

        // The counter starts at the period so that the first event already transfers; the FIFO is
        // emptied so that nothing left in it reaches the PC first.
        lowinit << QStringLiteral("TRANSFERT_") + w + QStringLiteral(" = ") + p
                << QStringLiteral("FIFO_CLEAR(") + i + QLatin1Char(')');

        // FIFO_EMPTY gives the number of free elements, so 0 means the PC has not kept up. The
        // full buffer is then counted in PAR_i and thrown away, and the new value is still written
        // after it.
        code << QStringLiteral("IF (TRANSFERT_") + w + QStringLiteral(" = ") + p + QStringLiteral(") THEN")
             << QStringLiteral("   TRANSFERT_") + w + QStringLiteral(" = 0")
             << QStringLiteral("   IF (FIFO_EMPTY(") + i + QStringLiteral(") = 0) THEN")
             << QStringLiteral("      PAR_") + i + QStringLiteral(" = PAR_") + i + QStringLiteral(" + 1")
             << QStringLiteral("      FIFO_CLEAR(") + i + QLatin1Char(')')
             << QStringLiteral("   ENDIF");
        if (wholeArray) {
            // Each assignment to the FIFO alias appends one element, so a period adds as many
            // values as the array holds, in index order from 1. For an array of 4, the PC finds
            // four consecutive values per period.
            const QString s = table.cell(TInfoCanaux::ArraySize, row);
            code << QStringLiteral("   FOR ") + n + QStringLiteral("_INDEX = 1 TO ") + s
                 << QStringLiteral("       ") + n + QStringLiteral("_TAB =") + n + QLatin1Char('[') + n
                        + QStringLiteral("_INDEX]")
                 << QStringLiteral("   NEXT ") + n + QStringLiteral("_INDEX");
        } else {
            code << QStringLiteral("   ") + w + QStringLiteral("_TAB =") + n;
        }
        // The increment stands outside the IF and runs at each event. With a period of 5 the
        // counter is back at 5 five events after a transfer.
        code << QStringLiteral("ENDIF") << QStringLiteral("INC(TRANSFERT_") + w + QLatin1Char(')');
    }
    code << QStringLiteral("REM ******** Fin transfert données vers PC") << QString();
}

// Changes the document although `function` is const: the wrapper only serves to find the enclosing
// ST element.
void pruneTrialTypeToTransfers(const TXMLFONCTIONType &function)
{
    const pugi::xml_node stNode = ancestorNamed(function, "ST");
    if (!stNode)
        return;
    const TXMLSTType trialType(stNode, function.domState());

    // Transferred channels and stimulus outputs go into one list, as either source is enough to
    // keep a name.
    QStringList kept;
    trialType.CollectTransferChannels(kept);
    trialType.CollectStimulusOutputs(kept);
    QSet<QString> keep;
    // Names are compared without regard to case: a curve on "FORCE" stays when the transfer says
    // "Force".
    for (const QString &name : kept)
        keep.insert(name.toCaseFolded());
    const auto isKept = [&](const QString &name) { return keep.contains(name.toCaseFolded()); };

    for (auto list : {trialType.LISTECANAUXENREG(), trialType.LISTECANAUXVISU()}) {
        // Elements to remove are collected first and removed after the walk, because removing them
        // inside the loop would change the list being walked. The curves and graphs below follow
        // the same pattern.
        QList<TXMLListeCanauxEnregVisuType> dropped;
        for (const TXMLListeCanauxEnregVisuType item : list) {
            if (!isKept(item.NOMCANAL()))
                dropped << item;
        }
        for (const auto &item : dropped)
            list.Remove(item);
    }

    TXMLListeGraphesTypeList graphs = trialType.GRAPHES();
    QList<TXMLListeGraphesType> emptyGraphs;
    for (const TXMLListeGraphesType graph : graphs) {
        // The abscissa channel counts only for a "Y=f(X)" graph; in other kinds a curve stays or
        // goes by its ordinate alone.
        const bool xy = graph.GENRE() == QStringLiteral("Y=f(X)");
        TXMLListeCourbesTypeList curves = graph.COURBES();
        QList<TXMLListeCourbesType> dropped;
        for (const TXMLListeCourbesType curve : curves) {
            if (!isKept(curve.NOMCANALORDO()) || (xy && !isKept(curve.NOMCANALABSC())))
                dropped << curve;
        }
        for (const auto &curve : dropped)
            curves.Remove(curve);
        // Only a graph this clean-up emptied goes: one the user has just
        // created or duplicated waits for its first curve.
        if (!dropped.isEmpty() && curves.isEmpty())
            emptyGraphs << graph;
    }
    for (const auto &graph : emptyGraphs)
        graphs.Remove(graph);
}

// All checks come before the first line is appended: parameter, document, port, period, system
// type, then outputs. A throw therefore leaves `adbasic` as it was.
void appendIceTransferCode(const TXMLFONCTIONType &element, const FunctionBindings &function,
                           const TInfoCanaux &table, const QString &systemType, SectionLines &adbasic)
{
    // Q, the parameter's text as written ("01" stays "01"), names the
    // counter and the port of the send calls; q, its number, the FIFO of the
    // terminator. Q is part of an identifier: digits only.
    const QString firstParameter = function.parameters.value(0);
    // The empty text needs its own test, since all_of is true on an empty range. Signs and spaces
    // are refused too.
    const bool digitsOnly = !firstParameter.isEmpty()
                            && std::all_of(firstParameter.begin(), firstParameter.end(),
                                           [](QChar c) { return c >= u'0' && c <= u'9'; });
    const std::optional<int> port =
        digitsOnly ? platform::parseInt(QStringView(firstParameter)) : std::nullopt;
    if (!port) {
        throw Error(QStringLiteral("Le premier paramètre de %1 doit être le numéro du port série de "
                                   "l'unité ICE, pas \"%2\".")
                        .arg(function.label(), firstParameter));
    }
    const pugi::xml_node rootNode = ancestorNamed(element, "ROOT");
    if (!rootNode)
        throw Error(QStringLiteral("%1 n'appartient à aucun document.").arg(function.label()));
    const TXMLROOTType root(rootNode, element.domState());

    // The number alone is not enough: a port with the same number but another SYSTEME is passed
    // over. The first match in document order is used.
    std::optional<TXMLPSERIEType> icePort;
    for (const TXMLPSERIEType candidate : root.PSERIE()) {
        if (candidate.NUMERO() == *port && candidate.SYSTEME() == QLatin1String("ICE")) {
            icePort = candidate;
            break;
        }
    }
    if (!icePort) {
        throw Error(QStringLiteral("Aucun port série %1 de type \"ICE\" n'est déclaré pour %2.")
                        .arg(*port)
                        .arg(function.label()));
    }
    const QString &Q = firstParameter;
    const QString q = QString::number(*port);
    // The period comes from the experiment's frequency and the port's. It is computed once,
    // because the same text must serve as the counter's start value and as its comparison.
    const QString c = QString::number(
        hardware::channelPeriod(root.EXPERIENCE().FEG(), icePort->FREQUENCE(), icePort->NOM()));

    // The second write is nested in the first and runs only if that one returned 0. Both families
    // open exactly two IFs here, which the fixed ENDIF lines at the end close; a new variant must
    // keep that number or change them as well.
    QStringList terminator;
    const SystemKind kind = systemKind(systemType);
    if (isProFamily(kind)) {
        terminator << QStringLiteral("   IF(write_fifo(1,") + q + QStringLiteral(",10)=0) THEN")
                   << QStringLiteral("      IF(write_fifo(1,") + q + QStringLiteral(",13)=0) THEN");
    } else if (isGoldFamily(kind)) {
        terminator << QStringLiteral("   IF(write_fifo(") + q + QStringLiteral(",10)=0) THEN")
                   << QStringLiteral("   IF(write_fifo(") + q + QStringLiteral(",13)=0) THEN");
    } else {
        throw Error(QStringLiteral("Type de système \"%1\" inconnu : le code de %2 ne peut pas être généré.")
                        .arg(systemType, function.label()));
    }

    // Every output must be known before a line is produced.
    QStringList sends;
    for (int o = 0; o < function.outputs.size(); ++o) {
        const QString &n = function.outputs[o];
        if (n.isEmpty())
            continue;
        const int row = requireOutputRow(table, function, o);
        sends << QStringLiteral("   Call_ConvIEEE754SendICE(") + Q + QLatin1Char(',')
                     + table.cell(TInfoCanaux::DataIndex, row) + QLatin1Char(',') + n + QLatin1Char(')');
    }

    // Built on the text as written, so parameter "01" gives Envoie_PC_Ice_01.
    const QString counter = QStringLiteral("Envoie_PC_Ice_") + Q;
    adbasic[CodeSection::VAR] << QStringLiteral("REM ******** Variables pour cadence transfert vers PC Ice : ")
                              << QStringLiteral("DIM ") + counter + QStringLiteral(" AS SHORT");
    adbasic[CodeSection::LOWINIT] << counter + QStringLiteral(" = ") + c;
    // The order inside the IF is the message itself: every output, then the terminator. Of the
    // three ENDIFs, the first two close the terminator's IFs and the last the period test.
    adbasic[CodeSection::CODE] << QStringLiteral("REM ******** Début transfert données vers PC Ice")
                               << QStringLiteral("IF(") + counter + QStringLiteral(" = ") + c
                                      + QStringLiteral(") THEN")
                               << QStringLiteral("   ") + counter + QStringLiteral(" = 0") << sends
                               << terminator << QStringLiteral("      ENDIF") << QStringLiteral("   ENDIF")
                               << QStringLiteral("ENDIF") << QStringLiteral("INC(") + counter + QLatin1Char(')')
                               << QStringLiteral("REM ******** Fin transfert données vers PC Ice") << QString();
}

} // namespace tavilo::codegen
