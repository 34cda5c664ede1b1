#pragma once

#include "document/XMLClasses.h"

#include <QString>
#include <QStringList>

namespace tavilo::execoptions {

// The graphs a trial type shows live during a run, each with its curves. A
// curve plots a displayed channel (ordinate) against time, frequency or
// another displayed channel (abscissa). Graphs and curves are addressed by
// their index in their list, from 0.

namespace graphkind {
inline const QString Oscillo = QStringLiteral("Oscillo");
inline const QString Scrolling = QStringLiteral("Défilement");
inline const QString XY = QStringLiteral("Y=f(X)");
inline const QString Frequency = QStringLiteral("Fréquence");
} // namespace graphkind

// The four kinds, in the order the graph dialog lists them.
QStringList graphKinds();

// The abscissas that are not channels.
inline const QString TimeAxis = QStringLiteral("temps");
inline const QString FrequencyAxis = QStringLiteral("fréquence");

// A "Fréquence" graph stores its number of points where the others store
// their display time; a graph turned into one starts with this many.
inline constexpr double DefaultFrequencyPoints = 100;

struct GraphSettings
{
    QString kind = graphkind::Oscillo; // GENRE
    double time = 1;                   // TEMPSVISU
    bool autoY = false;                // ECHELLEYAUTO
    double yMin = -10;
    double yMax = 10;
    bool autoX = false; // ECHELLEXAUTO
    double xMin = -10;
    double xMax = 10;
    bool operator==(const GraphSettings &) const = default;
};

GraphSettings readGraph(const document::TXMLListeGraphesType &graph);

// Appends a graph without curves; returns its index. An unknown kind throws
// tavilo::Error and nothing is added.
int addGraph(document::TXMLSTType trialType, const GraphSettings &settings);
// Rewrites the graph's settings; its curves stay.
void updateGraph(document::TXMLSTType trialType, int graph, const GraphSettings &settings);
// Removes the graph with its curves.
void deleteGraph(document::TXMLSTType trialType, int graph);
// Appends a graph with the same settings and no curve; returns its index.
int duplicateGraph(document::TXMLSTType trialType, int graph);

struct CurveSettings
{
    QString ordinate; // NOMCANALORDO
    QString abscissa; // NOMCANALABSC
    int colour = 0xFFFFFF; // COLOR, 0x00BBGGRR
    bool operator==(const CurveSettings &) const = default;
};

CurveSettings readCurve(const document::TXMLListeCourbesType &curve);

// What the curve dialog offers for a curve of `graph`: the displayed
// channels that no curve of the trial type uses yet (the curve being edited
// does not count) as ordinates, and as abscissas for a "Y=f(X)" graph;
// "temps" or "fréquence" as the one abscissa of the other kinds, which the
// user cannot change.
struct CurveChoices
{
    QStringList ordinates;
    QStringList abscissas;
    bool abscissaFixed = false;
};

// `editedCurve` is the index of the curve being edited, or -1 for a new one.
CurveChoices curveChoices(const document::TXMLSTType &trialType, int graph, int editedCurve = -1);

enum class CurveCheck {
    Valid,
    Incomplete, // an empty ordinate or abscissa: incompleteCurveMessage()
    Identical,  // the same channel on both axes: identicalChannelsMessage()
};

CurveCheck checkCurve(const CurveSettings &settings);
QString identicalChannelsMessage();
// Which axis has no channel, and that nothing was written.
QString incompleteCurveMessage(const CurveSettings &settings);
// The message of a check that refused the curve; empty for a valid one.
QString curveCheckMessage(CurveCheck check, const CurveSettings &settings);

// Write the curve only when it is valid, and say why not otherwise.
CurveCheck addCurve(document::TXMLSTType trialType, int graph, const CurveSettings &settings);
CurveCheck updateCurve(document::TXMLSTType trialType, int graph, int curve, const CurveSettings &settings);
void deleteCurve(document::TXMLSTType trialType, int graph, int curve);

} // namespace tavilo::execoptions
