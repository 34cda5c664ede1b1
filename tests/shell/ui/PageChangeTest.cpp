// How the main window drives its pages: the "Aller à" commands and the page
// change, the description page's menus and scrolling, the program events and
// the help panel.

#include "FakePages.h"
#include "Workspace.h"

#include "pages/HelpPages.h"
#include "pages/ProgramEvents.h"
#include "shell/ui/HelpForm.h"
#include "shell/ui/HelpFrame.h"
#include "shell/ui/HelpView.h"
#include "shell/ui/OptionsForm.h"
#include "shell/ui/PageArea.h"
#include "shell/ui/TabSetBar.h"
#include "shell/ui/UTavilo.h"

#include <QAction>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QWheelEvent>

using namespace tavilo;
using namespace tavilo::pages;
using namespace tavilo::shell;
using namespace tavilo::test;

namespace {

// The tests trigger the commands, tab changes and program events of a real TTaviForm, then compare
// the counters kept by the fake pages (loads, clears, shows, rebuilds, scrolled) or the address
// shown in a help browser. Each slot creates its Workspace before the form, because that
// constructor resets the program-wide configuration, random generator and current document. Where
// a slot uses FakeFrames, the form builds its pages from factories() and the test reads the same
// pages through the frames' pointers. Frames and form are local to a slot, so no count carries
// over to the next one.
QStringList menuTitles(TTaviForm &form)
{
    QStringList titles;
    for (QAction *action : form.menuBar()->actions()) {
        // A menu can be hidden while its action stays in the menu bar, so only the visible ones
        // count, in the order of the bar.
        if (action->isVisible())
            titles << action->text();
    }
    return titles;
}

// Sends the event synchronously, so its effect can be checked on the next line, without the form
// having to be on screen. The delta goes into the vertical angle, where 120 is one usual wheel
// step and a negative value turns towards the user; the pixel delta stays null.
void sendWheel(QWidget *target, int delta)
{
    QWheelEvent event(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent() does not take ownership, which is why the event can live on the stack.
    QApplication::sendEvent(target, &event);
}

} // namespace

// QtTest runs the private slots in the order of their declaration, and a slot whose name ends in
// _data supplies the rows for its namesake.
class PageChangeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void menuBarFollowsTheDocumentAndTheDescriptionPage();
    void gotoCommandsSelectPagesAndRefreshThem_data();
    void gotoCommandsSelectPagesAndRefreshThem();
    void popupMenusAreRebuiltOnlyWhenTheDescriptionTabIsSelected();
    void wheelAndTabDragScrollTheDescription();
    void programEventsReachTheWindow();
    void helpGoesToThePanelOrToTheVisibleHelpWindow();
    void openHelpFollowsThePageShown();
    void everyPageAndTheOptionsDialogHaveTheirHelp();
};

void PageChangeTest::menuBarFollowsTheDocumentAndTheDescriptionPage()
{
    test::Workspace workspace;
    test::FakeFrames frames;
    TTaviForm form(frames.factories());
    // The whole list is compared, so a menu too many or one in the wrong place fails as well as a
    // missing one.
    QCOMPARE(menuTitles(form), (QStringList{"&Fichier", "&Options", "?"}));

    QVERIFY(form.openDocument(workspace.example()));
    QCOMPARE(menuTitles(form), (QStringList{"&Fichier", "&Aller à", "&Options", "?"}));

    form.commands().AllerADescripAction->trigger();
    // The description page adds its menu between the others, not at the end.
    QCOMPARE(menuTitles(form), (QStringList{"&Fichier", "O&utils", "&Aller à", "&Options", "?"}));
    form.commands().AllerASimAction->trigger();
    QCOMPARE(menuTitles(form), (QStringList{"&Fichier", "&Aller à", "&Options", "?"}));

    // The document is closed from the description page, so that the page's menu and the document's
    // menu both have to go at once.
    form.commands().AllerADescripAction->trigger();
    form.commands().FermerAction->trigger();
    QCOMPARE(menuTitles(form), (QStringList{"&Fichier", "&Options", "?"}));
    // Every page was loaded once and cleared once.
    for (test::FakePage *page : {frames.generalParameters, frames.hardware, static_cast<test::FakePage *>(frames.description),
                                 frames.organisation, frames.simulation, frames.executionOptions, frames.execution,
                                 frames.inspection}) {
        // The one load comes from opening the document: the three page changes since then added
        // none. The one clear comes from closing it.
        QCOMPARE(page->loads, 1);
        QCOMPARE(page->clears, 1);
    }
}

// The command column holds the object name of the QAction. The row names are only labels: the test
// triggers the action and sends no key press.
void PageChangeTest::gotoCommandsSelectPagesAndRefreshThem_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("tab"); // -1: not the protocol page
    // The int() casts give each value the type declared for its column, which QtTest checks when
    // the row is filled.
    QTest::newRow("F1") << "AllerAInfoAction" << int(PageArea::InfoPage) << -1;
    QTest::newRow("F2") << "AllerAParamGeneAction" << int(PageArea::ProtocolPage) << int(PageArea::HardwareTab);
    QTest::newRow("F3") << "AllerADescripAction" << int(PageArea::ProtocolPage) << int(PageArea::DescriptionTab);
    QTest::newRow("F4") << "AllerAOrgaAction" << int(PageArea::ProtocolPage) << int(PageArea::OrganisationTab);
    QTest::newRow("F5") << "AllerASimAction" << int(PageArea::SimulationPage) << -1;
    QTest::newRow("F6") << "AllerAOptionsExecAction" << int(PageArea::ExecutionOptionsPage) << -1;
    QTest::newRow("F7") << "AllerAExecAction" << int(PageArea::ExecutionPage) << -1;
    QTest::newRow("F8") << "AllerAInspecAction" << int(PageArea::InspectionPage) << -1;
}

void PageChangeTest::gotoCommandsSelectPagesAndRefreshThem()
{
    QFETCH(QString, command);
    QFETCH(int, page);
    QFETCH(int, tab);
    test::Workspace workspace;
    test::FakeFrames frames;
    TTaviForm form(frames.factories());
    QVERIFY(form.openDocument(workspace.example()));
    // Each row starts from the same page, so the F1 row asks for the page that is already shown.
    form.goToPage(PageArea::InfoPage);

    const QList<test::FakePage *> all = {frames.generalParameters, frames.hardware, frames.description,
                                         frames.organisation, frames.simulation, frames.executionOptions,
                                         frames.execution, frames.inspection};
    // Opening the document and going to the first page may already have refreshed some frames, so
    // the test compares the difference and not the totals.
    QList<int> before;
    for (test::FakePage *p : all)
        before << p->shows;

    form.findChild<QAction *>(command)->trigger();
    QCOMPARE(pageArea(&form)->currentPage(), page);
    // Only the rows of the protocol page name a tab; the others carry -1 and say nothing about the
    // tab bar.
    if (tab >= 0)
        QCOMPARE(pageArea(&form)->currentTab(), tab);

    // Exactly the frames now on screen were refreshed, once.
    const QList<test::FakePage *> shown =
        page == PageArea::InfoPage             ? QList<test::FakePage *>{}
        : tab == PageArea::HardwareTab         ? QList<test::FakePage *>{frames.generalParameters, frames.hardware}
        : tab == PageArea::DescriptionTab      ? QList<test::FakePage *>{frames.description}
        : tab == PageArea::OrganisationTab     ? QList<test::FakePage *>{frames.organisation}
        : page == PageArea::SimulationPage     ? QList<test::FakePage *>{frames.simulation}
        : page == PageArea::ExecutionOptionsPage ? QList<test::FakePage *>{frames.executionOptions}
        : page == PageArea::ExecutionPage      ? QList<test::FakePage *>{frames.execution}
                                               : QList<test::FakePage *>{frames.inspection};
    // For the F2 row, generalParameters and hardware share one tab, so both must go up by 1 and
    // the other six by 0. A frame refreshed twice gives 2 and fails, as does a hidden frame
    // refreshed for nothing.
    for (int i = 0; i < all.size(); ++i)
        QCOMPARE(all[i]->shows - before[i], shown.contains(all[i]) ? 1 : 0);
}

// Two counters are told apart here: shows goes up each time the description is displayed, rebuilds
// only when the selected tab changes to it.
void PageChangeTest::popupMenusAreRebuiltOnlyWhenTheDescriptionTabIsSelected()
{
    test::Workspace workspace;
    test::FakeFrames frames;
    TTaviForm form(frames.factories());
    QVERIFY(form.openDocument(workspace.example()));

    form.commands().AllerADescripAction->trigger();
    QCOMPARE(frames.description->rebuilds, 1);
    // Taken after the first display, so that the next check counts only the second F3.
    const int shows = frames.description->shows;
    form.commands().AllerADescripAction->trigger(); // F3 again: refreshed, not rebuilt
    QCOMPARE(frames.description->rebuilds, 1);
    QCOMPARE(frames.description->shows, shows + 1);

    // Going to the simulation page leaves the tab bar on the description, so coming back is no
    // change of tab.
    form.commands().AllerASimAction->trigger();
    form.commands().AllerADescripAction->trigger(); // back to the same tab: not rebuilt
    QCOMPARE(frames.description->rebuilds, 1);

    // Another tab has to be selected first, as setCurrentIndex() signals nothing when the index
    // stays the same.
    form.commands().AllerAOrgaAction->trigger();
    tabSet(pageArea(&form))->setCurrentIndex(PageArea::DescriptionTab); // the user clicks the tab
    // One rebuild for the first F3 and one for this change of tab; the two returns in between
    // added none.
    QCOMPARE(frames.description->rebuilds, 2);
    QCOMPARE(pageArea(&form)->shownPage(), PageId::Description);
}

// The description records each scroll request as one signed number in scrolled, so the list shows
// both the amounts and how many requests there were.
void PageChangeTest::wheelAndTabDragScrollTheDescription()
{
    test::Workspace workspace;
    test::FakeFrames frames;
    TTaviForm form(frames.factories());
    QVERIFY(form.openDocument(workspace.example()));

    form.commands().AllerASimAction->trigger();
    // The wheel turns over another page while the description holds a document, and the
    // description must not move.
    sendWheel(frames.simulation, -120);
    QVERIFY(frames.description->scrolled.isEmpty()); // only while the description is shown

    form.commands().AllerADescripAction->trigger();
    sendWheel(frames.description, -120); // one step towards the user: down
    sendWheel(frames.description, 240);  // two steps away: up
    sendWheel(frames.description, 60);   // half a step: kept for the next one
    sendWheel(frames.description, 60);
    // Each full step of 120 scrolls by 10 with the sign reversed: -120 gives 10 and 240 gives -20.
    // The first 60 gives no entry, and the second completes 120 and gives -10, so four events
    // leave three entries.
    QCOMPARE(frames.description->scrolled, (QList<int>{10, -20, -10}));

    // The wheel entries are dropped, so that the last check sees only the drag.
    frames.description->scrolled.clear();
    // The signal is emitted directly in place of a real drag over the tab bar; each emission
    // scrolls by 1.
    Q_EMIT tabSet(pageArea(&form))->draggedOver();
    Q_EMIT tabSet(pageArea(&form))->draggedOver();
    QCOMPARE(frames.description->scrolled, (QList<int>{1, 1}));
}

void PageChangeTest::programEventsReachTheWindow()
{
    test::Workspace workspace;
    test::FakeFrames frames;
    TTaviForm form(frames.factories());
    // The events object is shared by the whole program. The form must exist before a signal is
    // emitted, as it listens to them itself.
    ProgramEvents &events = ProgramEvents::instance();

    Q_EMIT events.reloadRequested(PageId::Organisation);
    QCOMPARE(frames.organisation->loads, 0); // nothing to load without a document

    QVERIFY(form.openDocument(workspace.example()));
    Q_EMIT events.reloadRequested(PageId::Organisation);
    // One load from opening the document and one from the request make 2. The simulation stays at
    // 1, which shows that only the page named in the request is loaded again.
    QCOMPARE(frames.organisation->loads, 2);
    QCOMPARE(frames.simulation->loads, 1);

    Q_EMIT events.statusMessage(QStringLiteral("le canal \"X\" est inconnu !"));
    QCOMPARE(form.statusBar()->currentMessage(), QStringLiteral("le canal \"X\" est inconnu !"));

    Q_EMIT events.mainCommandsEnabled(false);
    // The menu bar and the actions are checked apart, because an action has an enabled state of
    // its own and does not take on that of the bar.
    QVERIFY(!form.menuBar()->isEnabled());
    QVERIFY(!form.commands().FermerAction->isEnabled());
    QVERIFY(!form.commands().AllerASimAction->isEnabled());
    Q_EMIT events.mainCommandsEnabled(true);
    QVERIFY(form.menuBar()->isEnabled());
    QVERIFY(form.commands().FermerAction->isEnabled());
}

// This form is built without fake frames, since only its help panel and help window matter here.
void PageChangeTest::helpGoesToThePanelOrToTheVisibleHelpWindow()
{
    test::Workspace workspace;
    TTaviForm form;
    // The form is never shown, so isVisible() would be false for all its children. isVisibleTo()
    // tells whether the panel would appear if the form did.
    QVERIFY(!helpFrame(&form)->isVisibleTo(&form));

    form.commands().AideAction->trigger();
    QVERIFY(helpFrame(&form)->isVisibleTo(&form));
    // The address lies under the workspace root, so the page comes from the test's own copy of the
    // help.
    QCOMPARE(helpFrame(&form)->view()->browser()->source(),
             QUrl::fromLocalFile(workspace.root() + QStringLiteral("Aide/Docs/index.html")));

    // The panel is still open at this point: a visible help window takes the requested page in its
    // place.
    helpForm(&form)->show();
    Q_EMIT ProgramEvents::instance().helpPageRequested(HelpOrganisation);
    QCOMPARE(helpForm(&form)->view()->browser()->source(), QUrl::fromLocalFile(helpFilePath(HelpOrganisation)));
    // Comparing addresses does not prove that the page exists, so the file is looked up too.
    QVERIFY(QFileInfo(helpFilePath(HelpOrganisation)).isFile());
    helpForm(&form)->close();
}


namespace {

// The address a help browser should show for a page number, built from the same helpFilePath() as
// the file checks.
QUrl helpUrl(int page)
{
    return QUrl::fromLocalFile(helpFilePath(page));
}

} // namespace

void PageChangeTest::openHelpFollowsThePageShown()
{
    test::Workspace workspace;
    test::FakeFrames frames;
    TTaviForm form(frames.factories());
    QVERIFY(form.openDocument(workspace.example()));
    form.goToPage(PageArea::InfoPage);
    form.commands().AideAction->trigger();
    QTextBrowser *panel = helpFrame(&form)->view()->browser();
    // The help command opens the index even though the information page is shown; the panel
    // follows the pages from the next change on.
    QCOMPARE(panel->source(), helpUrl(HelpIndex));

    // The last move returns to the information page, which now gives the summary's help and not
    // the index.
    const struct { const char *command; int help; } moves[] = {
        {"AllerAParamGeneAction", HelpHardware}, {"AllerAOrgaAction", HelpOrganisation},
        {"AllerASimAction", HelpSimulation},     {"AllerAInfoAction", HelpSummary},
    };
    for (const auto &move : moves) {
        form.findChild<QAction *>(QLatin1String(move.command))->trigger();
        QCOMPARE(panel->source(), helpUrl(move.help));
    }
    // The protocol's tabs too, chosen with the mouse.
    form.goToPage(PageArea::ProtocolPage, PageArea::HardwareTab);
    // The hardware tab was selected just before, so this is a real change of tab and the tab bar
    // signals it.
    tabSet(&form)->setCurrentIndex(PageArea::DescriptionTab);
    QCOMPARE(panel->source(), helpUrl(HelpDescription));

    // A closed panel stays closed; the separate window follows as well.
    helpFrame(&form)->hide();
    // With the panel hidden and the help window not yet shown, the page change must neither reopen
    // the panel nor load a page into it: its address stays that of the description.
    form.commands().AllerAExecAction->trigger();
    QVERIFY(!helpFrame(&form)->isVisibleTo(&form));
    QCOMPARE(panel->source(), helpUrl(HelpDescription));
    helpForm(&form)->show();
    form.commands().AllerAInspecAction->trigger();
    QCOMPARE(helpForm(&form)->view()->browser()->source(), helpUrl(HelpInspection));
    helpForm(&form)->close();
}

void PageChangeTest::everyPageAndTheOptionsDialogHaveTheirHelp()
{
    test::Workspace workspace;
    test::FakeFrames frames;
    TTaviForm form(frames.factories());
    QVERIFY(form.openDocument(workspace.example()));
    // One entry for each page, and for each tab of the protocol page; -1 stands where the page has
    // no tab to choose.
    const struct { int page; int tab; int help; } pages[] = {
        {PageArea::InfoPage, -1, HelpSummary},
        {PageArea::ProtocolPage, PageArea::HardwareTab, HelpHardware},
        {PageArea::ProtocolPage, PageArea::DescriptionTab, HelpDescription},
        {PageArea::ProtocolPage, PageArea::OrganisationTab, HelpOrganisation},
        {PageArea::SimulationPage, -1, HelpSimulation},
        {PageArea::ExecutionOptionsPage, -1, HelpExecutionOptions},
        {PageArea::ExecutionPage, -1, HelpExecution},
        {PageArea::InspectionPage, -1, HelpInspection},
    };
    for (const auto &page : pages) {
        form.goToPage(page.page, page.tab);
        // The panel is hidden before each click, so finding it visible afterwards proves that this
        // click opened it.
        helpFrame(&form)->hide();
        child<QToolButton>(&form, "PageHelpButton")->click();
        QVERIFY(helpFrame(&form)->isVisibleTo(&form));
        QCOMPARE(helpFrame(&form)->view()->browser()->source(), helpUrl(page.help));
        // The path is given as the message, so a failure names the help file that is not there.
        QVERIFY2(QFileInfo(helpFilePath(page.help)).isFile(), qPrintable(helpFilePath(page.help)));
    }

    // The options dialog is modal: its help opens over it, in a window of its own.
    TOptionsForm *options = form.optionsForm();
    // show() returns at once, where exec() would hold the test until the dialog is closed.
    options->show();
    child<QToolButton>(options, "AideBitBtn")->click();
    // This window is looked up under the dialog, not under the main window. Qt does not block the
    // child windows of a modal dialog, so it stays usable while the dialog is open.
    auto *optionsHelp = child<THelpForm>(options, "OptionsHelpForm");
    QVERIFY(optionsHelp->isVisible());
    QCOMPARE(optionsHelp->view()->browser()->source(), helpUrl(HelpConfiguration));
    QVERIFY(QFileInfo(helpFilePath(HelpConfiguration)).isFile());
    options->hide();
    optionsHelp->close();
}

// The macro supplies main() with an application object. The include after it is needed because a
// class with Q_OBJECT is declared in a source file.
QTEST_MAIN(PageChangeTest)
#include "PageChangeTest.moc"
