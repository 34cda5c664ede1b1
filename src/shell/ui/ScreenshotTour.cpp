/*
 * Drives the program's own window through its menus, pages and dialogs and writes a PNG of each
 * into one directory, then quits. runScreenshotTour sets the order; the helpers bring up a widget,
 * hand it to save, which lets pending events run before grabbing it, and put it away again.
 * Dialogs are shown with show() rather than exec(), so the tour does not wait for a user. What
 * needs a document is left out when none is open, and helpers skip what the document does not
 * contain.
 */
#include "shell/ui/ScreenshotTour.h"

#include "execoptions/ChannelOptions.h"
#include "execoptions/Graphs.h"
#include "execoptions/ui/ChannelOptionsDialog.h"
#include "execoptions/ui/CurveDialog.h"
#include "execoptions/ui/GraphDialog.h"
#include "hardware/ChannelTable.h"
#include "shell/Configuration.h"
#include "shell/CurrentDocument.h"
#include "calibration/ui/CalibForm.h"
#include "calibration/ui/CalibMonitorForm.h"
#include "calibration/ui/InFrame.h"
#include "platform/WaitMicroseconds.h"
#include "shell/ui/AboutBox.h"
#include "shell/ui/HelpPages.h"
#include "shell/ui/MainCommands.h"
#include "shell/ui/OptionsForm.h"
#include "shell/ui/PageArea.h"
#include "shell/ui/UTavilo.h"
#include "stimuli/ui/EditStimulusFunction.h"
#include "stimuli/ui/ShapeDialog.h"
#include "stimuli/ui/StimuliForm.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QToolButton>
#include <QMenu>
#include <QTableWidget>
#include <QPixmap>
#include <QTextStream>

#include <optional>

namespace tavilo::shell {

namespace {

// Several rounds rather than one, because layout and repaint work done in one round can post
// events for the next.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

void save(QWidget *widget, const QString &directory, const QString &name)
{
    settle();
    const QString path = QDir(directory).filePath(name + QStringLiteral(".png"));
    // grab() renders the widget itself, so windows lying over it do not appear in the picture. A
    // failed write is reported on stderr and the tour goes on.
    if (!widget->grab().save(path))
        QTextStream(stderr) << "screenshot: cannot write " << path << '\n';
}

void saveMenu(QMenu *menu, const QString &directory, const QString &name)
{
    // popup() returns at once, where exec() would wait for a choice.
    menu->popup(QPoint(0, 0));
    save(menu, directory, name);
    menu->hide();
}

// The first Stimulus function of the document, in document order.
std::optional<document::TXMLFONCTIONType> firstStimulusFunction(const document::TXMLBLOCType &block)
{
    // The block's own functions are tried before its nested blocks, and the first match ends the
    // search at every level.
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
            // The loops run to the end, but once a function is found this test keeps the later
            // ones from replacing it.
            if (!function)
                function = firstStimulusFunction(block);
        }
    }
    if (!function)
        return;
    std::unique_ptr<stimuli::TStimuliForm> editor = stimuli::createStimulusEditor(
        &form, *function, programConfiguration(), currentDocument().fileName());
    if (editor->editing().fileMissing() || !editor->openSet())
        return; // no question may block the tour
    editor->show();
    // mid(0, 1) yields the first used channel, or an empty list if there is none.
    editor->selectChannels(editor->editing().usedChannels().mid(0, 1));
    save(editor.get(), directory, QStringLiteral("dialogue-stimuli"));

    stimuli::TShapeDialog *dialog = editor->shapeDialog();
    const QList<stimuli::Shape> shapes = stimuli::shapesFor(stimuli::SignalKind::Canint);
    dialog->setShapes(shapes);
    // names[i] labels shapes[i], so this list has to follow the order in which shapesFor() gives
    // the shapes for Canint. A shape added there needs its name at the same place here.
    const char *names[] = {"constante", "rampe", "sinus", "niveau", "carre", "carre-module"};
    for (int i = 0; i < shapes.size(); ++i) {
        dialog->showPage(shapes[i]);
        save(dialog, directory, QStringLiteral("dialogue-forme-") + QLatin1String(names[i]));
    }
    dialog->hide();
}

// The execution options of the first trial type, its first channels and its
// first graph selected, as a user would look at them.
void showFirstTrialTypeOptions(TTaviForm &form)
{
    // The controls are found by object name, so renaming one in its page makes its step here drop
    // out silently.
    auto *trialTypes = form.findChild<QComboBox *>(QStringLiteral("TrialTypeCombo"));
    if (!trialTypes || trialTypes->count() == 0)
        return;
    trialTypes->setCurrentIndex(0);
    // The range covers rows 0 and 1 over all columns: with 8 columns, from cell (0, 0) to cell (1,
    // 7). A grid with a single row is left unselected.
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
    const QList<execoptions::ChannelRow> rows =
        execoptions::channelRows(trialType, hardware::BuildChannelTable(root, programConfiguration()));
    execoptions::ChannelOptionsDialog options(parent);
    // The first two channels, or fewer if the trial type has fewer: mid() shortens the range to
    // what exists.
    options.prepare(rows.mid(0, 2));
    options.show();
    save(&options, directory, QStringLiteral("dialogue-options-canaux"));
    options.hide();

    execoptions::GraphDialog graph(parent);
    execoptions::CurveDialog curve(parent);
    // Without a graph, or with a graph that has no curve, the dialogs are still pictured, in the
    // state their constructors left them.
    if (!trialType.GRAPHES().isEmpty()) {
        const document::TXMLListeGraphesType first = trialType.GRAPHES().Items(0);
        graph.setGraph(execoptions::readGraph(first));
        if (!first.COURBES().isEmpty())
            curve.setChoices(execoptions::curveChoices(trialType, 0, 0), execoptions::readCurve(first.COURBES().Items(0)));
    }
    graph.show();
    save(&graph, directory, QStringLiteral("dialogue-graphe"));
    graph.hide();
    curve.show();
    save(&curve, directory, QStringLiteral("dialogue-courbe"));
    curve.hide();
}

// The monitoring window after a few seconds of live inputs, charts open on
// the first lines, and the calibration dialog of its first analog input.
void saveCalibration(TTaviForm &form, const QString &directory)
{
    using namespace calibration;
    TCalibMonitorForm *monitor = openCalibrationMonitor(&form);
    if (!monitor)
        return;
    // At most the first two chart buttons are clicked, before the wait, so the charts are
    // requested ahead of the picture.
    const QList<QToolButton *> chartButtons = monitor->findChildren<QToolButton *>(QStringLiteral("GrapheButton"));
    for (int i = 0; i < chartButtons.size() && i < 2; ++i)
        chartButtons[i]->click();
    // The argument is in microseconds: 3'000'000 is three seconds.
    platform::WaitMicroseconds(3'000'000);
    save(monitor, directory, QStringLiteral("fenetre-calibration-monitoring"));

    for (TInFrame *line : monitor->findChildren<TInFrame *>()) {
        if (line->input().kind != SignalKind::Analog)
            continue;
        const MonitoredInput &input = line->input();
        // The dialog reads its voltage through the captured line pointer, and input refers into
        // the same line. Both belong to the monitor, so the dialog has to be gone before the
        // monitor is closed: it is destroyed at the break, ahead of close().
        TCalibForm dialog(lineLabel(input.name, input.number), input.unit, input.calibration,
                          [line] { return line->latestVolts(); }, {}, monitor);
        dialog.show();
        save(&dialog, directory, QStringLiteral("dialogue-calibration"));
        dialog.hide();
        break;
    }
    monitor->close();
}

} // namespace

// Has to be called from inside the running event loop, since the quit() at the end has no effect
// before exec() has started.
void runScreenshotTour(TTaviForm &form, const QString &directory)
{
    QDir().mkpath(directory);
    save(&form, directory, QStringLiteral("00-fenetre"));
    const MainCommands &c = form.commands();
    saveMenu(c.fileMenu, directory, QStringLiteral("menu-fichier"));
    saveMenu(c.recentMenu, directory, QStringLiteral("menu-fichiers-recents"));
    saveMenu(c.optionsMenu, directory, QStringLiteral("menu-options"));
    saveMenu(c.helpMenu, directory, QStringLiteral("menu-aide"));

    if (form.isDocumentOpen()) {
        saveMenu(c.gotoMenu, directory, QStringLiteral("menu-aller-a"));
        // A tab of -1 stands for a page without sub-pages; only the "Protocole" entries carry a
        // real Tab value. The table is used twice, with and without the help panel.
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
            // The selection is made before the picture, so the options page is not shown with
            // nothing chosen.
            if (page.page == PageArea::ExecutionOptionsPage)
                showFirstTrialTypeOptions(form);
            save(&form, directory, QLatin1String(page.name));
        }
        saveStimulusEditor(form, directory);
        saveExecutionOptionsDialogs(&form, directory);
        saveCalibration(form, directory);
        // Back to the first page, so that the picture of the help panel does not depend on where
        // the previous loop stopped.
        form.goToPage(PageArea::InfoPage);
        form.showHelpPage(HelpSummary);
        save(&form, directory, QStringLiteral("aide-panneau"));
        // Every page again with the help panel open: it follows the page,
        // and the page must still fit beside it.
        for (const auto &page : pages) {
            form.goToPage(page.page, page.tab);
            // The prefix keeps the first series from being overwritten: page-3-simulation.png and
            // aide-page-3-simulation.png stand side by side.
            save(&form, directory, QStringLiteral("aide-") + QLatin1String(page.name));
        }
    }

    // From here on no document is needed. This dialog is obtained from the form and only hidden
    // afterwards, while the about box is a local object destroyed on return.
    TOptionsForm *options = form.optionsForm();
    options->show();
    save(options, directory, QStringLiteral("dialogue-options"));
    options->hide();

    TAboutBox about(&form);
    about.show();
    save(&about, directory, QStringLiteral("dialogue-a-propos"));
    about.hide();

    QApplication::quit();
}

} // namespace tavilo::shell
