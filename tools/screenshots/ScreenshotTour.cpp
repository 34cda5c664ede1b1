/*
 * Walks the main window through its menus, pages, editors and dialogs and saves a picture of each
 * into one folder. runScreenshotTour sets the order and ends the program's event loop when it is
 * done; the helpers prepare one window or a group of them, save it and take it down, and return
 * quietly when the document lacks what they need. They share the main window, the current document
 * and the program's configuration. Nothing may wait for a user, so menus are popped up, dialogs
 * are shown without blocking, and a library's modal dialog is closed by a timer.
 */
#include "ScreenshotTour.h"

#include "InspectionScreens.h"
#include "ScreenGrab.h"
#include "SimulationTour.h"

#include "calibration/ui/CalibForm.h"
#include "calibration/ui/CalibMonitorForm.h"
#include "calibration/ui/InFrame.h"
#include "codegen/ui/RunSubjectDialog.h"
#include "description/Addresses.h"
#include "description/FunctionLibraries.h"
#include "description/Regeneration.h"
#include "description/XMLClassesEchanges.h"
#include "description/ui/ActStimTrait.h"
#include "description/ui/BlocDefForm.h"
#include "description/ui/BlockTree.h"
#include "description/ui/DescriptFrame.h"
#include "description/ui/FunctionArea.h"
#include "description/ui/FunctionList.h"
#include "execoptions/ChannelOptions.h"
#include "execoptions/Graphs.h"
#include "execoptions/ui/ChannelOptionsDialog.h"
#include "execoptions/ui/CurveDialog.h"
#include "execoptions/ui/GraphDialog.h"
#include "hardware/ChannelTable.h"
#include "inspection/ui/InspectFrame.h"
#include "pages/HelpPages.h"
#include "pages/UserPrompts.h"
#include "platform/WaitMicroseconds.h"
#include "shell/Configuration.h"
#include "shell/CurrentDocument.h"
#include "shell/RandomGenerator.h"
#include "shell/ui/AboutBox.h"
#include "shell/ui/MainCommands.h"
#include "shell/ui/OptionsForm.h"
#include "shell/ui/PageArea.h"
#include "shell/ui/UTavilo.h"
#include "simulation/ui/SimulFrame.h"
#include "stimuli/ui/EditStimulusFunction.h"
#include "stimuli/ui/ShapeDialog.h"
#include "stimuli/ui/StimuliForm.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QTableWidget>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>

#include <optional>

namespace tavilo::screenshots {

using namespace shell;

namespace {

// The run-subject dialog with the document's first subject chosen.
void saveRunSubjectDialog(TTaviForm &form, const QString &directory)
{
    SilentPrompts silent;
    // The prompts point to a local object from here on, so they are reset before this function
    // ends. Messages given in between are dropped.
    pages::setPrompts(&silent);
    codegen::TRunSubjectDialog dialog(currentDocument().root(), programRandom(), &form);
    dialog.show();
    if (auto *subjects = dialog.findChild<QListWidget *>(QStringLiteral("SubjectList")); subjects && subjects->count() > 0)
        subjects->setCurrentRow(0);
    saveGrab(&dialog, directory, QStringLiteral("dialogue-execution-sujet"));
    dialog.hide();
    pages::setPrompts(nullptr);
}

void saveMenu(QMenu *menu, const QString &directory, const QString &name)
{
    // popup() returns at once, where exec() would wait until someone closed the menu.
    menu->popup(QPoint(0, 0));
    saveGrab(menu, directory, name);
    menu->hide();
}

// The first Stimulus function of the document, in document order.
std::optional<document::TXMLFONCTIONType> firstStimulusFunction(const document::TXMLBLOCType &block)
{
    // The block's own functions are tried before those of its nested blocks, and a nested block is
    // searched to its full depth before the next one.
    for (const document::TXMLFONCTIONType function : block.FONCTION()) {
        if (function.GENRE() == QLatin1String("S"))
            return function;
    }
    for (const document::TXMLBLOCType nested : block.BLOC()) {
        if (const auto found = firstStimulusFunction(nested))
            return found;
    }
    return std::nullopt;
}

// The stimulus editor on the document's first Stimulus function, its first
// channel selected, then each page of the shape dialog. Nothing is saved.
void saveStimulusEditor(TTaviForm &form, const QString &directory)
{
    std::optional<document::TXMLFONCTIONType> function;
    for (const document::TXMLSTType trialType : currentDocument().root().ST()) {
        for (const document::TXMLBLOCType block : trialType.BLOC()) {
            // The loops run to their end, but once a function is found the remaining blocks are no
            // longer searched, so the first match is kept.
            if (!function)
                function = firstStimulusFunction(block);
        }
    }
    if (!function)
        return;
    // The editor is owned here and is destroyed on each way out, the early return below included.
    std::unique_ptr<stimuli::TStimuliForm> editor = stimuli::createStimulusEditor(
        &form, *function, programConfiguration(), currentDocument().fileName());
    // The missing file is tested first, so openSet() is not tried in that case.
    if (editor->editing().fileMissing() || !editor->openSet())
        return; // no question may block the tour
    editor->show();
    // mid(0, 1) gives an empty list when no channel is used, where first() would require one.
    editor->selectChannels(editor->editing().usedChannels().mid(0, 1));
    saveGrab(editor.get(), directory, QStringLiteral("dialogue-stimuli"));

    // The dialog is reached through the editor, so it is hidden at the end and not deleted.
    stimuli::TShapeDialog *dialog = editor->shapeDialog();
    const QList<stimuli::Shape> shapes = stimuli::shapesFor(stimuli::SignalKind::Canint);
    dialog->setShapes(shapes);
    // Paired with the shapes by position: the shape at index 2 is saved as "dialogue-forme-sinus".
    // The table must keep the order shapesFor() gives for Canint and hold at least as many names
    // as it returns shapes.
    const char *names[] = {"constante", "rampe", "sinus", "niveau", "carre", "carre-module"};
    for (int i = 0; i < shapes.size(); ++i) {
        dialog->showPage(shapes[i]);
        saveGrab(dialog, directory, QStringLiteral("dialogue-forme-") + QLatin1String(names[i]));
    }
    dialog->hide();
}

// The execution options of the first trial type, its first channels and its
// first graph selected, as a user would look at them.
void showFirstTrialTypeOptions(TTaviForm &form)
{
    auto *trialTypes = form.findChild<QComboBox *>(QStringLiteral("TrialTypeCombo"));
    // The page may not be there or may have no trial type; its picture is then taken as it stands.
    if (!trialTypes || trialTypes->count() == 0)
        return;
    trialTypes->setCurrentIndex(0);
    // Selects rows 0 and 1 over the full width, hence the test for at least two rows; a grid with
    // a single row gets no selection.
    if (auto *channels = form.findChild<QTableWidget *>(QStringLiteral("ChannelGrid")); channels && channels->rowCount() > 1)
        channels->setRangeSelected(QTableWidgetSelectionRange(0, 0, 1, channels->columnCount() - 1), true);
    if (auto *graphs = form.findChild<QTableWidget *>(QStringLiteral("GraphGrid")); graphs && graphs->rowCount() > 0)
        graphs->setCurrentCell(0, 0);
}

// The three dialogs of the execution options page, filled as they open on
// the first trial type's first channels, graph and curve.
void saveExecutionOptionsDialogs(QWidget *parent, const QString &directory)
{
    const document::TXMLROOTType root = currentDocument().root();
    if (root.ST().isEmpty())
        return;
    const document::TXMLSTType trialType = root.ST().Items(0);
    // The rows are built from the document and not read from the page's grid, so the dialogs do
    // not depend on what the page has selected.
    const QList<execoptions::ChannelRow> rows =
        execoptions::channelRows(trialType, hardware::BuildChannelTable(root, programConfiguration()));
    execoptions::ChannelOptionsDialog options(parent);
    // mid(0, 2) takes two rows, or fewer when the trial type has fewer.
    options.prepare(rows.mid(0, 2));
    options.show();
    saveGrab(&options, directory, QStringLiteral("dialogue-options-canaux"));
    options.hide();

    execoptions::GraphDialog graph(parent);
    execoptions::CurveDialog curve(parent);
    // The graph and curve dialogs are saved in any case; without a graph or a curve in the
    // document they keep the state they were built with.
    if (!trialType.GRAPHES().isEmpty()) {
        const document::TXMLListeGraphesType first = trialType.GRAPHES().Items(0);
        graph.setGraph(execoptions::readGraph(first));
        if (!first.COURBES().isEmpty())
            curve.setChoices(execoptions::curveChoices(trialType, 0, 0), execoptions::readCurve(first.COURBES().Items(0)));
    }
    graph.show();
    saveGrab(&graph, directory, QStringLiteral("dialogue-graphe"));
    graph.hide();
    curve.show();
    saveGrab(&curve, directory, QStringLiteral("dialogue-courbe"));
    curve.hide();
}

// The monitoring window after a few seconds of live inputs, charts open on
// the first lines, and the calibration dialog of its first analog input.
void saveCalibration(TTaviForm &form, const QString &directory)
{
    using namespace calibration;
    TCalibMonitorForm *monitor = openCalibrationMonitor(&form);
    // Without a monitoring window the tour goes on and these two pictures are left out.
    if (!monitor)
        return;
    const QList<QToolButton *> chartButtons = monitor->findChildren<QToolButton *>(QStringLiteral("GrapheButton"));
    // Opens at most two charts, fewer when there are fewer lines.
    for (int i = 0; i < chartButtons.size() && i < 2; ++i)
        chartButtons[i]->click();
    // The time is in microseconds: three seconds for the inputs to come in before the picture is
    // taken.
    platform::WaitMicroseconds(3'000'000);
    saveGrab(monitor, directory, QStringLiteral("fenetre-calibration-monitoring"));

    for (TInFrame *line : monitor->findChildren<TInFrame *>()) {
        if (line->input().kind != SignalKind::Analog)
            continue;
        const MonitoredInput &input = line->input();
        // The dialog reads the voltage through `line`, which belongs to the monitoring window. It
        // is destroyed at the end of this loop pass, before the window is closed below.
        TCalibForm dialog(lineLabel(input.name, input.number), input.unit, input.calibration,
                          [line] { return line->latestVolts(); }, {}, monitor);
        dialog.show();
        saveGrab(&dialog, directory, QStringLiteral("dialogue-calibration"));
        dialog.hide();
        // One analog input is enough: further ones would overwrite the same picture.
        break;
    }
    monitor->close();
}


// The description page on its first trial type's first block that holds
// functions, with its menus and the block definition dialog.
void saveDescriptionScreens(TTaviForm &form, const QString &directory)
{
    // The page area hands out the description page through its hooks, so the cast recovers the
    // concrete page and gives null if another class is behind them.
    auto *page = dynamic_cast<description::DescriptFrame *>(form.findChild<PageArea *>()->descriptionHooks());
    if (!page)
        return;
    form.goToPage(PageArea::ProtocolPage, PageArea::DescriptionTab);
    auto *tree = page->findChild<description::BlockTree *>();
    const document::TXMLROOTType root = currentDocument().root();
    if (root.ST().isEmpty())
        return;
    // Only the top-level blocks of the first trial type are looked at. When none holds a function,
    // the tree keeps the selection it had.
    for (const document::TXMLBLOCType block : root.ST().Items(0).BLOC()) {
        if (!block.FONCTION().isEmpty()) {
            tree->selectBlock(block);
            break;
        }
    }
    saveGrab(&form, directory, QStringLiteral("page-2-protocole-description-fonctions"));
    saveMenu(page->trialTypeMenu(), directory, QStringLiteral("menu-description-sequence-type"));
    saveMenu(page->blockMenu(), directory, QStringLiteral("menu-description-bloc"));
    const QList<description::TActStimTrait *> &panels = page->functionArea()->list()->panels();
    // Brings the actions in line with the first function, or with no function when the block shows
    // none, before the function and channel menus are saved.
    page->functionArea()->updateActions(panels.isEmpty() ? nullptr : panels.first());
    saveMenu(page->functionArea()->functionMenu(), directory, QStringLiteral("menu-description-fonction"));
    saveMenu(page->functionArea()->channelMenu(), directory, QStringLiteral("menu-description-voies"));
    saveMenu(page->toolsMenu(), directory, QStringLiteral("menu-outils"));

    description::TBlocDefForm *dialog = page->blockDefinitionDialog();
    // The definition is made up here and not taken from the selected block, so the picture is the
    // same for each document.
    dialog->setDefinition({QStringLiteral("IF"), QStringLiteral("Detection"), QStringLiteral("="), QStringLiteral("1")},
                          {QStringLiteral("Force"), QStringLiteral("Detection")});
    dialog->show();
    saveGrab(dialog, directory, QStringLiteral("dialogue-definition-bloc"));
    dialog->hide();
}

// The first function of the trial type (blocks in order, nested ones
// after their parent's functions) whose library is `library`.
document::TXMLFONCTIONType functionWithLibrary(const document::TXMLBLOCTypeList &blocks, const QString &library)
{
    for (const document::TXMLBLOCType block : blocks) {
        for (const document::TXMLFONCTIONType function : block.FONCTION()) {
            // Functions of kind "S" are passed over even when their library has the wanted name;
            // the search then goes on.
            if (function.FICHIER() == library && function.GENRE() != QLatin1String("S"))
                return function;
        }
        // A null function stands for "not found" at each level of the recursion, so the search
        // moves on to the next block until one is not null.
        if (const document::TXMLFONCTIONType nested = functionWithLibrary(block.BLOC(), library); !nested.isNull())
            return nested;
    }
    // A default-constructed function is the null one, which saveLibraryDialog takes as nothing to
    // draw.
    return {};
}

// The dialog of a function library, called as "Editer ..." calls it on a
// function of the document, saved, then cancelled: the library leaves the
// exchange document as it was and nothing is read back, so the document is
// untouched.
void saveLibraryDialog(const document::TXMLFONCTIONType &function, const QString &directory, const QString &name)
{
    if (function.isNull())
        return;
    const Configuration &configuration = programConfiguration();
    const description::LibraryPlaces places = description::libraryPlaces(configuration);
    // The library's dialog is modal, so the picture has to be taken while runLibrary() is still
    // under way. The timer fires from the event loop the dialog runs, looks every 20 ms for an
    // active modal dialog, saves it and rejects it, which lets the call return.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            // Stopped before saving, because saveGrab processes pending events and the timer could
            // otherwise fire again in the middle of the capture.
            poll.stop();
            saveGrab(dialog, directory, name);
            dialog->reject();
        }
    });
    // Must be started before runLibrary(), which does not return until the dialog is closed.
    poll.start();
    try {
        // The exchange file is how the function and the channel table reach the library, so it is
        // written before the library runs.
        description::writeExchangeFile(description::exchangeFilePath(places), function, function.FICHIER(),
                                       description::channelTable(description::rootOf(function), configuration));
        description::runLibrary(description::libraryPath(places, function.GENRE(), function.FICHIER()), qApp,
                                places.functions);
    } catch (const Error &error) {
        // A failure to write the file or to run the library costs this one picture: it is reported
        // and the tour continues. The timer is local and goes away with the function.
        QTextStream(stderr) << "screenshot: " << error.message() << '\n';
    }
}

void saveLibraryScreens(const QString &directory)
{
    const document::TXMLROOTType root = currentDocument().root();
    if (root.ST().isEmpty())
        return;
    const document::TXMLBLOCTypeList blocks = root.ST().Items(0).BLOC();
    // When no function of the first trial type uses a library, its picture is left out.
    saveLibraryDialog(functionWithLibrary(blocks, QStringLiteral("GainOffset")), directory,
                      QStringLiteral("dialogue-bibliotheque-gainoffset"));
    saveLibraryDialog(functionWithLibrary(blocks, QStringLiteral("Transfert")), directory,
                      QStringLiteral("dialogue-bibliotheque-transfert"));
}

} // namespace

// Without an open document, the tour saves the window, four menus, the options and the About box;
// the pages and their editors need a document. Pictures are written as the tour goes, so those
// already taken remain if a later step fails.
void runScreenshotTour(TTaviForm &form, const QString &directory)
{
    QDir().mkpath(directory);
    saveGrab(&form, directory, QStringLiteral("00-fenetre"));
    const MainCommands &c = form.commands();
    saveMenu(c.fileMenu, directory, QStringLiteral("menu-fichier"));
    saveMenu(c.recentMenu, directory, QStringLiteral("menu-fichiers-recents"));
    saveMenu(c.optionsMenu, directory, QStringLiteral("menu-options"));
    saveMenu(c.helpMenu, directory, QStringLiteral("menu-aide"));

    if (form.isDocumentOpen()) {
        saveMenu(c.gotoMenu, directory, QStringLiteral("menu-aller-a"));
        // A tab of -1 goes with the pages for which no tab is chosen. The name is that of the
        // picture and serves again, with a prefix, in the second pass over the pages.
        const struct { int page; int tab; const char *name; } pages[] = {
            {PageArea::InfoPage, -1, "page-1-informations"},
            {PageArea::ProtocolPage, PageArea::HardwareTab, "page-2-protocole-parametres"},
            {PageArea::ProtocolPage, PageArea::DescriptionTab, "page-2-protocole-description"},
            {PageArea::ProtocolPage, PageArea::OrganisationTab, "page-2-protocole-organisation"},
            {PageArea::SimulationPage, -1, "page-3-simulation"},
            {PageArea::ExecutionOptionsPage, -1, "page-4-options-execution"},
            {PageArea::ExecutionPage, -1, "page-5-execution"},
            {PageArea::InspectionPage, -1, "page-6-inspection"},
        };
        for (const auto &page : pages) {
            form.goToPage(page.page, page.tab);
            // The selections must be made after the page is reached and before it is saved further
            // down.
            if (page.page == PageArea::ExecutionOptionsPage)
                showFirstTrialTypeOptions(form);
            if (auto *inspection = form.findChild<inspection::TInspectFrame *>()) {
                if (page.page == PageArea::InspectionPage) {
                    saveInspectionScreens(*inspection, [&](QWidget *window, const QString &name) {
                        saveGrab(window, directory, name);
                    });
                    // saveInspectionScreens has already written "page-6-inspection" and emptied
                    // the page again, so falling through would overwrite that picture with an
                    // empty page.
                    continue;
                }
            }
            saveGrab(&form, directory, QLatin1String(page.name));
            // The page is saved as it opens first, then handed over for the pictures of the
            // simulation at work.
            if (page.page == PageArea::SimulationPage) {
                if (auto *simulation = form.findChild<simulation::SimulFrame *>()) {
                    saveSimulationScreens(*simulation, [&](QWidget *window, const QString &name) {
                        saveGrab(window, directory, name);
                    });
                }
            }
        }
        saveStimulusEditor(form, directory);
        saveExecutionOptionsDialogs(&form, directory);
        saveCalibration(form, directory);
        saveDescriptionScreens(form, directory);
        saveLibraryScreens(directory);
        saveRunSubjectDialog(form, directory);
        // Back to the first page, so that the help summary is saved beside a known page and not
        // the one the previous steps left.
        form.goToPage(PageArea::InfoPage);
        form.showHelpPage(pages::HelpSummary);
        saveGrab(&form, directory, QStringLiteral("aide-panneau"));
        // Every page again with the help panel open: it follows the page,
        // and the page must still fit beside it.
        for (const auto &page : pages) {
            form.goToPage(page.page, page.tab);
            // The prefix keeps the pictures of the first pass from being overwritten.
            saveGrab(&form, directory, QStringLiteral("aide-") + QLatin1String(page.name));
        }
    }

    // The options form comes from the main window and is hidden after use, not deleted, while the
    // About box below is local and ends with this function.
    TOptionsForm *options = form.optionsForm();
    options->show();
    saveGrab(options, directory, QStringLiteral("dialogue-options"));
    options->hide();

    TAboutBox about(&form);
    about.show();
    saveGrab(&about, directory, QStringLiteral("dialogue-a-propos"));
    about.hide();

    // Asks the event loop to end; this takes effect once control is back in it, after the local
    // objects here are gone.
    QApplication::quit();
}

} // namespace tavilo::screenshots
