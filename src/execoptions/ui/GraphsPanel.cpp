/*
 * Shows a trial type's graphs in one grid and the pressed graph's curves in another, and runs the
 * commands that change them. State is two indexes, m_trialType and m_graph, with -1 for none;
 * document elements are looked up again by index when needed. A command checks its indexes, opens
 * a modal dialog if it needs values, changes the document inside pages::runCommand, then refills a
 * grid from the document. ShowGraphs drops the graph selection and goes on to ShowCurves, so a
 * change of graphs empties the curve grid too.
 */
#include "execoptions/ui/GraphsPanel.h"

#include "execoptions/Graphs.h"
#include "execoptions/ui/CurveColour.h"
#include "execoptions/ui/CurveDialog.h"
#include "execoptions/ui/GraphDialog.h"
#include "execoptions/ui/OptionsGrid.h"
#include "pages/CommandGuard.h"
#include "pages/FadeIn.h"
#include "pages/RowKeys.h"
#include "pages/UserPrompts.h"
#include "platform/Numbers.h"
#include "shell/CurrentDocument.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavilo::execoptions {

using namespace document;

namespace {

// The order must match graphCells, which fills the columns by position.
QStringList graphHeadings()
{
    return {QStringLiteral("Type de graphe"), QStringLiteral("Temps/Fréq. de visu."), QStringLiteral("Echelle Y auto ?"),
            QStringLiteral("Ymin"),           QStringLiteral("Ymax"),                 QStringLiteral("Echelle X auto ?"),
            QStringLiteral("Xmin"),           QStringLiteral("Xmax")};
}

// ShowCurves builds its rows in this order; the colour column gets an empty text and an icon.
QStringList curveHeadings()
{
    return {QStringLiteral("Couleur"), QStringLiteral("Ordonnée"), QStringLiteral("Abscisse")};
}

QString yesNo(bool flag)
{
    return flag ? QStringLiteral("Oui") : QStringLiteral("Non");
}

QStringList graphCells(const GraphSettings &g)
{
    return {g.kind,
            platform::formatReal(g.time),
            yesNo(g.autoY),
            platform::formatReal(g.yMin),
            platform::formatReal(g.yMax),
            yesNo(g.autoX),
            platform::formatReal(g.xMin),
            platform::formatReal(g.xMax)};
}

// The stretch after the buttons keeps them packed to the left, above the grid. Adding the row to
// the box's layout makes the box the parent of the buttons.
QGroupBox *group(const QString &title, const QList<QPushButton *> &buttons, QWidget *grid, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    auto *row = new QHBoxLayout;
    for (QPushButton *button : buttons)
        row->addWidget(button);
    row->addStretch();
    auto *layout = new QVBoxLayout(box);
    layout->addLayout(row);
    layout->addWidget(grid);
    return box;
}

} // namespace

GraphsPanel::GraphsPanel(QWidget *parent)
    : QWidget(parent)
    , m_graphs(new OptionsGrid(graphHeadings(), false, this))
    , m_curves(new OptionsGrid(curveHeadings(), false, this))
    , m_graphDialog(new GraphDialog(this))
    , m_curveDialog(new CurveDialog(this))
{
    m_graphs->setObjectName(QStringLiteral("GraphGrid"));
    m_curves->setObjectName(QStringLiteral("CurveGrid"));
    m_graphDialog->setObjectName(QStringLiteral("GraphDialog"));
    m_curveDialog->setObjectName(QStringLiteral("CurveDialog"));

    // Each button is also put in m_buttons, the list through which showTrialType enables or
    // disables them together.
    auto button = [this](const QString &text, const char *name, void (GraphsPanel::*slot)()) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, slot);
        m_buttons << b;
        return b;
    };
    QGroupBox *graphs = group(QStringLiteral("  GRAPHES  "),
                              {button(QStringLiteral("Nouveau ..."), "NewGraphButton", &GraphsPanel::newGraph),
                               button(QStringLiteral("Supprimer"), "DeleteGraphButton", &GraphsPanel::deleteGraph),
                               button(QStringLiteral("Dupliquer"), "DuplicateGraphButton", &GraphsPanel::duplicateGraph)},
                              m_graphs, this);
    QGroupBox *curves = group(QStringLiteral("  COURBES  "),
                              {button(QStringLiteral("Nouvelle ..."), "NewCurveButton", &GraphsPanel::newCurve),
                               button(QStringLiteral("Supprimer"), "DeleteCurveButton", &GraphsPanel::deleteCurve)},
                              m_curves, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(graphs, 3);
    layout->addWidget(curves, 2);

    // OptionsGrid emits leftPressed before the base class moves the current cell, so on a click
    // m_graph already holds the row when currentCellChanged arrives. The test on m_graph then
    // avoids a second refill, while a move by keyboard still gets through.
    connect(m_graphs, &OptionsGrid::leftPressed, this, &GraphsPanel::graphPressed);
    connect(m_graphs, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row >= 0 && row != m_graph)
            graphPressed(row);
    });
    connect(m_graphs, &QTableWidget::cellDoubleClicked, this, &GraphsPanel::editGraph);
    connect(m_curves, &QTableWidget::cellDoubleClicked, this, &GraphsPanel::editCurve);
    // The current row is read when the key is pressed, not now; with no current row it is -1,
    // which editGraph and editCurve ignore.
    pages::bindRowKeys(m_graphs, [this] { editGraph(m_graphs->currentRow()); }, [this] { deleteGraph(); });
    pages::bindRowKeys(m_curves, [this] { editCurve(m_curves->currentRow()); }, [this] { deleteCurve(); });
    // Needs the grids and m_buttons in place, as it refills the former and disables the latter.
    clear();
}

// Requires m_trialType >= 0, which the callers check first. The element is fetched anew on each
// call, so no handle is held while a dialog is open.
TXMLSTType GraphsPanel::trialType() const
{
    return shell::currentDocument().root().ST().Items(m_trialType);
}

void GraphsPanel::showTrialType(int index)
{
    m_trialType = index;
    // Only the trial type decides here: "Supprimer" is enabled even with no graph selected, and
    // the commands test m_graph themselves.
    for (QPushButton *button : std::as_const(m_buttons))
        button->setEnabled(index >= 0);
    ShowGraphs();
}

void GraphsPanel::clear()
{
    showTrialType(-1);
}

void GraphsPanel::ShowGraphs()
{
    // Filled inside the command but used after it, so the grid is refilled even when there is
    // nothing to read.
    QList<QStringList> rows;
    if (m_trialType >= 0 && shell::currentDocument().isOpen()) {
        pages::runCommand(this, [&] {
            for (const TXMLListeGraphesType graph : trialType().GRAPHES())
                rows << graphCells(readGraph(graph));
        });
    }
    {
        // Refilling moves the current cell; unblocked, currentCellChanged could call graphPressed
        // and read curves through an index from before the change.
        const QSignalBlocker quiet(m_graphs);
        m_graphs->setRows(rows);
        m_graphs->setCurrentCell(-1, -1);
    }
    // Reset before ShowCurves: after a deletion the old index could stand for another graph. With
    // -1, ShowCurves reads nothing and empties its grid.
    m_graph = -1;
    ShowCurves();
}

void GraphsPanel::ShowCurves()
{
    QList<QStringList> rows;
    QList<QColor> colours;
    if (m_trialType >= 0 && m_graph >= 0) {
        pages::runCommand(this, [&] {
            for (const TXMLListeCourbesType curve : trialType().GRAPHES().Items(m_graph).COURBES()) {
                // The curve is read before either list grows, so rows and colours stay the same
                // length and colours[r] belongs to row r.
                const CurveSettings c = readCurve(curve);
                rows.append({QString(), c.ordinate, c.abscissa});
                colours << curveColour(c.colour);
            }
        });
    }
    m_curves->setRows(rows);
    // The icon size follows the height of the grid's font. Icons come after setRows because
    // setCellIcon does nothing for a cell that has no item yet.
    const int disc = m_curves->fontMetrics().height();
    for (int r = 0; r < colours.size(); ++r)
        m_curves->setCellIcon(r, 0, colourDisc(colours[r], disc));
}

// A left press comes here with any row, -1 included; a change of current cell only with a row of 0
// or more that differs from m_graph.
void GraphsPanel::graphPressed(int row)
{
    // A click below the last graph shows no curves.
    m_graph = row;
    ShowCurves();
}

void GraphsPanel::newGraph()
{
    if (m_trialType < 0)
        return;
    // The dialog object is reused, so default settings replace whatever was typed the last time.
    m_graphDialog->setGraph(GraphSettings{});
    if (pages::execFadingIn(m_graphDialog) != QDialog::Accepted)
        return;
    // graph() converts the typed text and may throw, hence its place inside the command along with
    // the change to the document.
    pages::runCommand(this, [this] {
        addGraph(trialType(), m_graphDialog->graph());
    });
    ShowGraphs();
}

void GraphsPanel::editGraph(int row)
{
    if (m_trialType < 0 || row < 0)
        return;
    // Stays false if the lambda does not reach its end, so the dialog is not opened on settings
    // that could not be read.
    bool opened = false;
    pages::runCommand(this, [&] {
        m_graphDialog->setGraph(readGraph(trialType().GRAPHES().Items(row)));
        opened = true;
    });
    if (!opened || pages::execFadingIn(m_graphDialog) != QDialog::Accepted)
        return;
    // The trial type is looked up again after the dialog closes; row still gives the position of
    // the graph to update.
    pages::runCommand(this, [&] {
        updateGraph(trialType(), row, m_graphDialog->graph());
    });
    ShowGraphs();
}

// Works on m_graph, the graph whose curves are shown, rather than on the grid's current row. The
// command gets the trial type and that index, and the refill afterwards leaves no graph selected.
void GraphsPanel::onSelectedGraph(const std::function<void(TXMLSTType, int)> &command)
{
    if (m_trialType < 0 || m_graph < 0)
        return;
    pages::runCommand(this, [&] { command(trialType(), m_graph); });
    ShowGraphs();
}

void GraphsPanel::deleteGraph()
{
    // The namespace is spelled out because inside the class a plain deleteGraph would name this
    // member, which takes no arguments.
    onSelectedGraph([](TXMLSTType trialType, int graph) { execoptions::deleteGraph(trialType, graph); });
}

void GraphsPanel::duplicateGraph()
{
    onSelectedGraph([](TXMLSTType trialType, int graph) { execoptions::duplicateGraph(trialType, graph); });
}

void GraphsPanel::newCurve()
{
    if (m_trialType < 0 || m_graph < 0)
        return;
    bool opened = false;
    pages::runCommand(this, [&] {
        // std::nullopt means there is no existing curve to show; editCurve passes the curve being
        // edited there.
        m_curveDialog->setChoices(curveChoices(trialType(), m_graph), std::nullopt);
        opened = true;
    });
    if (!opened || pages::execFadingIn(m_curveDialog) != QDialog::Accepted)
        return;
    pages::runCommand(this, [&] {
        const CurveSettings curve = m_curveDialog->curve();
        // addCurve runs first and its result is turned into a message; an empty message means
        // there is nothing to tell the user.
        if (const QString refusal = curveCheckMessage(addCurve(trialType(), m_graph, curve), curve); !refusal.isEmpty())
            pages::inform(this, refusal);
    });
    ShowCurves();
}

void GraphsPanel::editCurve(int row)
{
    if (m_trialType < 0 || m_graph < 0 || row < 0)
        return;
    bool opened = false;
    pages::runCommand(this, [&] {
        // Both indexes are needed to reach the curve: m_graph within the trial type, then row
        // within that graph.
        const CurveSettings edited = readCurve(trialType().GRAPHES().Items(m_graph).COURBES().Items(row));
        m_curveDialog->setChoices(curveChoices(trialType(), m_graph, row), edited);
        opened = true;
    });
    if (!opened || pages::execFadingIn(m_curveDialog) != QDialog::Accepted)
        return;
    pages::runCommand(this, [&] {
        const CurveSettings curve = m_curveDialog->curve();
        if (const QString refusal = curveCheckMessage(updateCurve(trialType(), m_graph, row, curve), curve);
            !refusal.isEmpty())
            pages::inform(this, refusal);
    });
    // Reads the curves back from the document, so the grid shows what is stored there whether or
    // not a message came up. m_graph is kept, unlike after a graph command.
    ShowCurves();
}

void GraphsPanel::deleteCurve()
{
    // Takes the selected row, or -1 when the selection is empty; the test below then stops the
    // command.
    const int row = m_curves->selectedRows().value(0, -1);
    if (m_trialType < 0 || m_graph < 0 || row < 0)
        return;
    pages::runCommand(this, [&] {
        execoptions::deleteCurve(trialType(), m_graph, row);
    });
    ShowCurves();
}

} // namespace tavilo::execoptions
