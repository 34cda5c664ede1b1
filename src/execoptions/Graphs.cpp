/*
 * Edits the graphs of a trial type and their curves, and works out which channels a curve may use.
 * Settings travel as plain values: the read functions fill them from the document and the two
 * write helpers store them. A graph needs a known kind, or an error is thrown; a curve must pass
 * checkCurve, whose result is returned so that the caller can turn it into a message. Indices are
 * positions in the lists, so a deletion shifts those that follow.
 */
#include "execoptions/Graphs.h"

#include "execoptions/ChannelNames.h"
#include "platform/Error.h"

namespace tavilo::execoptions {

using namespace document;

namespace {

// The match is exact, accents and case included, and the message lists the accepted kinds.
void requireKind(const QString &kind)
{
    if (!graphKinds().contains(kind)) {
        throw Error(QStringLiteral("\"%1\" n'est pas un type de graphe (%2).")
                        .arg(kind, graphKinds().join(QStringLiteral(", "))));
    }
}

void write(TXMLListeGraphesType graph, const GraphSettings &s)
{
    // Checked ahead of the first setter, so an unknown kind leaves an existing graph unchanged.
    requireKind(s.kind);
    graph.setGENRE(s.kind);
    graph.setTEMPSVISU(s.time);
    graph.setECHELLEYAUTO(s.autoY ? 1 : 0);
    graph.setYMIN(s.yMin);
    graph.setYMAX(s.yMax);
    graph.setECHELLEXAUTO(s.autoX ? 1 : 0);
    graph.setXMIN(s.xMin);
    graph.setXMAX(s.xMax);
}

void write(TXMLListeCourbesType curve, const CurveSettings &s)
{
    curve.setNOMCANALORDO(s.ordinate);
    curve.setNOMCANALABSC(s.abscissa);
    curve.setCOLOR(s.colour);
}

} // namespace

QStringList graphKinds()
{
    return {graphkind::Oscillo, graphkind::Scrolling, graphkind::XY, graphkind::Frequency};
}

GraphSettings readGraph(const TXMLListeGraphesType &graph)
{
    GraphSettings s;
    s.kind = graph.GENRE();
    s.time = graph.TEMPSVISU();
    // As with the file naming flags, only a stored 1 means automatic.
    s.autoY = graph.ECHELLEYAUTO() == 1;
    s.yMin = graph.YMIN();
    s.yMax = graph.YMAX();
    s.autoX = graph.ECHELLEXAUTO() == 1;
    s.xMin = graph.XMIN();
    s.xMax = graph.XMAX();
    return s;
}

int addGraph(TXMLSTType trialType, const GraphSettings &settings)
{
    // write checks the kind too, but by then Add would already have put an empty graph in the
    // list.
    requireKind(settings.kind);
    TXMLListeGraphesTypeList graphs = trialType.GRAPHES();
    write(graphs.Add(), settings);
    return graphs.Count() - 1;
}

void updateGraph(TXMLSTType trialType, int graph, const GraphSettings &settings)
{
    write(trialType.GRAPHES().Items(graph), settings);
}

void deleteGraph(TXMLSTType trialType, int graph)
{
    trialType.GRAPHES().Delete(graph);
}

int duplicateGraph(TXMLSTType trialType, int graph)
{
    TXMLListeGraphesTypeList graphs = trialType.GRAPHES();
    // GraphSettings holds no curves, which is why the duplicate starts without them.
    const GraphSettings settings = readGraph(graphs.Items(graph));
    write(graphs.Add(), settings);
    return graphs.Count() - 1;
}

CurveSettings readCurve(const TXMLListeCourbesType &curve)
{
    return {curve.NOMCANALORDO(), curve.NOMCANALABSC(), curve.COLOR()};
}

CurveChoices curveChoices(const TXMLSTType &trialType, int graph, int editedCurve)
{
    const TXMLListeGraphesType shown = trialType.GRAPHES().Items(graph);
    const QString kind = shown.GENRE();
    // For a new curve this stays a default-constructed item, which tests false below, so no curve
    // is left out of the used set.
    const TXMLListeCourbesType edited =
        editedCurve >= 0 ? shown.COURBES().Items(editedCurve) : TXMLListeCourbesType();

    // Both axes count, over all the graphs of the trial type and not just the one shown. With ai1,
    // ai2 and ai3 displayed and one curve of ai1 against "temps", a new curve is offered ai2 and
    // ai3; editing that curve offers ai1 as well.
    ChannelSet used;
    for (const TXMLListeGraphesType g : trialType.GRAPHES()) {
        for (const TXMLListeCourbesType curve : g.COURBES()) {
            if (edited && curve == edited)
                continue;
            used.insert(curve.NOMCANALORDO());
            used.insert(curve.NOMCANALABSC());
        }
    }

    CurveChoices choices;
    for (const TXMLListeCanauxEnregVisuType item : trialType.LISTECANAUXVISU()) {
        const QString name = item.NOMCANAL();
        if (used.contains(name))
            continue;
        choices.ordinates << name;
        // The same names go to both axes, so a user can pick one channel twice; checkCurve catches
        // that.
        if (kind == graphkind::XY)
            choices.abscissas << name;
    }
    if (kind == graphkind::Oscillo || kind == graphkind::Scrolling) {
        choices.abscissas << TimeAxis;
        choices.abscissaFixed = true;
    } else if (kind == graphkind::Frequency) {
        choices.abscissas << FrequencyAxis;
        choices.abscissaFixed = true;
    }
    return choices;
}

CurveCheck checkCurve(const CurveSettings &settings)
{
    // Emptiness is tested first, since two empty names would otherwise compare equal and be
    // reported as identical channels.
    if (settings.ordinate.isEmpty() || settings.abscissa.isEmpty())
        return CurveCheck::Incomplete;
    if (sameChannel(settings.ordinate, settings.abscissa))
        return CurveCheck::Identical;
    return CurveCheck::Valid;
}

QString identicalChannelsMessage()
{
    return QStringLiteral("Les canaux en abscisse et ordonnée sont identiques !");
}

QString incompleteCurveMessage(const CurveSettings &settings)
{
    // Expects at least one empty axis: the last branch names the abscissa without testing it.
    const QString axis = settings.ordinate.isEmpty() && settings.abscissa.isEmpty()
                             ? QStringLiteral("en ordonnée ni en abscisse")
                             : settings.ordinate.isEmpty() ? QStringLiteral("en ordonnée")
                                                           : QStringLiteral("en abscisse");
    return QStringLiteral("La courbe n'a pas de canal %1 : elle n'a pas été enregistrée. Seuls les canaux "
                          "visualisés qu'aucune autre courbe n'utilise sont proposés.")
        .arg(axis);
}

QString curveCheckMessage(CurveCheck check, const CurveSettings &settings)
{
    switch (check) {
    case CurveCheck::Incomplete:
        return incompleteCurveMessage(settings);
    case CurveCheck::Identical:
        return identicalChannelsMessage();
    case CurveCheck::Valid:
        break;
    }
    return {};
}

CurveCheck addCurve(TXMLSTType trialType, int graph, const CurveSettings &settings)
{
    // The curve is appended only after the check, so a refused one leaves no empty entry behind.
    const CurveCheck check = checkCurve(settings);
    if (check == CurveCheck::Valid)
        write(trialType.GRAPHES().Items(graph).COURBES().Add(), settings);
    return check;
}

CurveCheck updateCurve(TXMLSTType trialType, int graph, int curve, const CurveSettings &settings)
{
    // The target is looked up before the settings are checked, so both indices are used even when
    // the curve is then refused.
    const TXMLListeCourbesType target = trialType.GRAPHES().Items(graph).COURBES().Items(curve);
    const CurveCheck check = checkCurve(settings);
    if (check == CurveCheck::Valid)
        write(target, settings);
    return check;
}

// Curves after the deleted one move down by one: with three curves, deleting 1 makes the former 2
// the new 1.
void deleteCurve(TXMLSTType trialType, int graph, int curve)
{
    trialType.GRAPHES().Items(graph).COURBES().Delete(curve);
}

} // namespace tavilo::execoptions
