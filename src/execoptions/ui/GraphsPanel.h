#pragma once

#include "document/XMLClasses.h"

#include <QWidget>

#include <functional>

class QPushButton;

namespace tavilo::execoptions {

class CurveDialog;
class GraphDialog;
class OptionsGrid;

// "  GRAPHES  " and "  COURBES  ": the graphs of a trial type and the curves
// of the graph clicked last, with their commands and dialogs. A graph
// command rebuilds the graph grid and empties the curve grid; a curve
// command rebuilds the curve grid.
class GraphsPanel : public QWidget
{
    Q_OBJECT

public:
    explicit GraphsPanel(QWidget *parent = nullptr);

    // ShowGraphs for trial type `index` of the document (-1: none).
    void showTrialType(int index);
    void clear();

private:
    // The trial type shown; read it inside a command, as it may throw.
    document::TXMLSTType trialType() const;
    void ShowGraphs();
    void ShowCurves();
    void graphPressed(int row);

    void newGraph();
    void editGraph(int row);
    // "Supprimer" and "Dupliquer": nothing without a selected graph.
    void onSelectedGraph(const std::function<void(document::TXMLSTType, int)> &command);
    void deleteGraph();
    void duplicateGraph();
    void newCurve();
    void editCurve(int row);
    void deleteCurve();

    OptionsGrid *m_graphs;
    OptionsGrid *m_curves;
    QList<QPushButton *> m_buttons;
    GraphDialog *m_graphDialog;
    CurveDialog *m_curveDialog;
    int m_trialType = -1;
    int m_graph = -1; // the graph whose curves are shown
};

} // namespace tavilo::execoptions
