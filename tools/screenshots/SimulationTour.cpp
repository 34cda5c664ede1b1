/*
 * Takes the simulation pictures on the live page and the user's open document, then puts back what
 * it changed. It picks channels to show, adds an array channel if there is none, gives the input a
 * sine, and runs the trial type to a fixed step before saving. The configuration's experiments
 * folder and the document's modified flag are shared state: both are noted at the start and
 * restored at the end. Widgets and actions are looked up at run time, and pictures whose widget is
 * absent are skipped.
 */
#include "SimulationTour.h"

#include "TemporaryArrayChannel.h"

#include "document/XMLClasses.h"
#include "hardware/InfoCanaux.h"
#include "shell/Configuration.h"
#include "shell/CurrentDocument.h"
#include "simulation/GeneratorClass.h"
#include "simulation/ModelAccess.h"
#include "simulation/SimulationRunner.h"
#include "simulation/ui/GeneratorForm.h"
#include "simulation/ui/GrapheSimulFrame.h"
#include "simulation/ui/GrapheTabSimulForm.h"
#include "simulation/ui/SimulFrame.h"
#include "stimuli/Shapes.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <optional>

namespace tavilo::screenshots {

using namespace simulation;

namespace {

using document::TXMLROOTType;
using hardware::TInfoCanaux;

constexpr int ArraySize = 4;
constexpr qint64 WaitMs = 20000;

// Long enough for the charts' gathered redraws (at most 25 a second).
void settle()
{
    // At 25 redraws a second one comes every 40 ms, so 120 ms leaves room for about three. Events
    // are processed throughout, since the redraws depend on the event loop.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 120)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

void trigger(SimulFrame &page, const char *action)
{
    if (auto *found = page.findChild<QAction *>(QLatin1String(action)))
        found->trigger();
}

// The channels the pictures show: the first analog input, the first output
// or computed channel, and the first whole array.
struct Shown
{
    QString input;
    QString output;
    QString array;
};

// One pass over the table, where a row fills at most one field and a filled field is never
// replaced. A field stays empty when no row suits it.
Shown pickChannels(const TInfoCanaux &table)
{
    Shown shown;
    for (int r = 0; r < table.rowCount(); ++r) {
        const QString name = table.cell(TInfoCanaux::Name, r);
        const QString direction = table.cell(TInfoCanaux::Direction, r);
        // "pure" covers internal channels of kind "PUR". Without the array flag they can serve as
        // the output, with it as the array. A name with "[" is refused as an array, because it
        // denotes one element, as in "Profil[2]".
        const bool pure = direction == QLatin1String("canint")
                          && table.cell(TInfoCanaux::InternalKind, r) == QLatin1String("PUR");
        const bool array = table.cell(TInfoCanaux::ArrayFlag, r) == QLatin1String("1");
        if (shown.input.isEmpty() && direction == QLatin1String("in")
            && table.cell(TInfoCanaux::ValueType, r) == QLatin1String("float"))
            shown.input = name;
        else if (shown.output.isEmpty() && (direction == QLatin1String("out") || (pure && !array)))
            shown.output = name;
        else if (shown.array.isEmpty() && pure && array && !name.contains(QLatin1Char('[')))
            shown.array = name;
    }
    return shown;
}

// An empty or unlisted name is ignored, so results of pickChannels can be passed without a check.
void tick(QListWidget *channels, const QString &name)
{
    const QList<QListWidgetItem *> found = channels->findItems(name, Qt::MatchExactly);
    if (!name.isEmpty() && !found.isEmpty())
        found.front()->setCheckState(Qt::Checked);
}

// A 1 Hz sine of amplitude 2 over three seconds, on the input's generator.
TGeneratorForm *sineOnInput(SimulFrame &page, QListWidget *channels, const QString &input)
{
    const QList<QListWidgetItem *> found = channels->findItems(input, Qt::MatchExactly);
    if (input.isEmpty() || found.isEmpty())
        return nullptr;
    // The channel is made current first, because the action takes no argument and opens the
    // generator for the selected row.
    channels->setCurrentItem(found.front());
    trigger(page, "GenerateurAction");
    auto *form = page.findChild<TGeneratorForm *>();
    if (!form || !form->generator())
        return nullptr;
    TGenerator *generator = form->generator();
    generator->setDuration(3000);
    stimuli::applySine(*generator, 0, 3000, 2, 1, 0, 0, false);
    // The window was opened before the sine was written, so it is shown again for the same
    // generator to display the new signal.
    form->showFor(generator);
    return form;
}

// Runs to a little past the middle of the visible window, then pauses.
void runHalfWay(SimulFrame &page)
{
    trigger(page, "LancerSimulationAction");
    trigger(page, "LancerSimulationAction"); // paused after the first batch
    QElapsedTimer waited;
    waited.start();
    // The pause is not immediate: events must keep running until the runner reports it, for at
    // most WaitMs.
    while (page.runner() && !page.runner()->isPaused() && waited.elapsed() < WaitMs)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    settle();
    // Steps the paused runner up to index 1400 exactly, so the picture doesn't depend on the
    // machine's speed. Paused at 400, it runs 1000 more steps; at 1400 or beyond, none.
    if (page.runner() && page.runner()->index() < 1400)
        page.runner()->runSteps(1400 - page.runner()->index());
    settle();
}

// The mouse over the input's graph, 60 % of the way: the linked cursor.
void pointAt(TGrapheSimulFrame *graph)
{
    QWidget *chart = graph->chart();
    const QRectF plot = graph->chart()->plotRect();
    // In the chart's own coordinates: a plot starting at x = 50 and 500 wide gives x = 350.
    const QPointF at(plot.left() + plot.width() * 0.6, plot.center().y());
    // The events go straight to the chart, entering before moving, and the real mouse pointer
    // stays where it is.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(chart, &enter);
    QMouseEvent move(QEvent::MouseMove, at, chart->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(chart, &move);
}

} // namespace

void saveSimulationScreens(SimulFrame &page, const std::function<void(QWidget *, const QString &)> &save)
{
    document::ProtocolDocument &document = shell::currentDocument();
    // Leaves before anything is changed. The trial type is also needed later, when index 0 is
    // selected.
    if (!document.isOpen() || document.root().ST().isEmpty())
        return;
    shell::Configuration &configuration = shell::programConfiguration();
    const bool wasModified = document.isModified();
    const QString manips = configuration.RepManips;
    QTemporaryDir work; // the compiled library goes there, not to the experiments
    configuration.RepManips = work.path() + QLatin1Char('/');
    {
        // The table is read before any channel is added, so it describes the user's own document.
        const TXMLROOTType root = document.root();
        const TInfoCanaux before = simulationChannelTable(root, configuration.NbProcess, configuration.NumProcess);
        Shown shown = pickChannels(before);
        // Lives until the end of this inner block, and its destructor takes the added channel out
        // again. Its name is empty if nothing could be added, and then no array is ticked.
        std::optional<TemporaryArrayChannel> added;
        if (shown.array.isEmpty()) {
            added.emplace(root, before, shown.input, ArraySize);
            shown.array = added->name();
        }
        // Loaded after the addition, so that the page's list includes the new channel.
        page.loadFromDocument();
        auto *channels = page.findChild<QListWidget *>(QStringLiteral("GraphCheckListBox"));
        auto *trialTypes = page.findChild<QComboBox *>(QStringLiteral("STCombobox"));
        if (channels && trialTypes) {
            trialTypes->setCurrentIndex(0);
            TGeneratorForm *generator = sineOnInput(page, channels, shown.input);
            if (generator)
                save(generator, QStringLiteral("simulation-generateur"));
            tick(channels, shown.input);
            tick(channels, shown.output);
            tick(channels, shown.array);
            if (generator)
                generator->hide();
            // The sine and the ticked channels are in place before the page is reinitialised.
            // Without a runner afterwards, the running pictures are skipped.
            trigger(page, "ReinitAction");
            if (page.runner()) {
                runHalfWay(page);
                if (auto *graph = page.findChild<TGrapheSimulFrame *>(TGrapheSimulFrame::identifier(shown.input)))
                    pointAt(graph);
                settle();
                save(page.window(), QStringLiteral("simulation-graphes"));
                if (auto *array = page.findChild<TGrapheTabSimulForm *>())
                    save(array, QStringLiteral("simulation-graphe-tableau"));
                trigger(page, "ArreterSimulationAction");
            }
        }
        // The page is emptied while the temporary channel still exists, so it doesn't hold on to
        // something about to be removed.
        page.clearPage();
    }
    configuration.RepManips = manips;
    // Restored after the block has closed, since removing the temporary channel is itself a change
    // to the document. The page is then loaded again from the restored content.
    document.setModified(wasModified);
    page.loadFromDocument();
}

} // namespace tavilo::screenshots
