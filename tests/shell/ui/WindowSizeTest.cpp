// The main window keeps the size the user gives it: every page, with or
// without the help panel, is usable in 1024x700, and the saved size comes
// back at the next start.

#include "Workspace.h"

#include "pages/HelpPages.h"
#include "shell/ui/HelpView.h"
#include "shell/ui/PageArea.h"
#include "shell/ui/UTavilo.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>

using namespace tavilo;
using namespace tavilo::pages;
using namespace tavilo::shell;
using namespace tavilo::test;

namespace {

// The tests show a real TTaviForm with its own pages, bring it to a page, a tab or a help page,
// and read the resulting sizes and scroll bar ranges. Layout work is partly done through posted
// events, so settle() has to run between an action and the measurements that depend on it. A
// scroll bar whose maximum is 0 means that the content fits in that direction. The last test takes
// its size from the program configuration instead of resize(), and checks that it is saved again.
const QSize kSmallScreen(1024, 700);

// One stop of the tour: the arguments for goToPage(), with -1 for a page without protocol tabs,
// and a UTF-8 name for the failure messages.
struct Shown
{
    int page;
    int tab;
    const char *name;
};

const Shown kPages[] = {
    {PageArea::InfoPage, -1, "Informations"},
    {PageArea::ProtocolPage, PageArea::HardwareTab, "Paramètres généraux"},
    {PageArea::ProtocolPage, PageArea::DescriptionTab, "Description"},
    {PageArea::ProtocolPage, PageArea::OrganisationTab, "Organisation"},
    {PageArea::SimulationPage, -1, "Simulation"},
    {PageArea::ExecutionOptionsPage, -1, "Options d'exécution"},
    {PageArea::ExecutionPage, -1, "Exécution"},
    {PageArea::InspectionPage, -1, "Inspection"},
};

// Handling one layout event can post others, for instance when a resized child changes what its
// parent needs. A few passes let these follow before anything is measured.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// Every tab of every tab widget of the page in turn: the "Ports séries" tab
// of the hardware page was the widest.
QList<QTabWidget *> innerTabs(QWidget *page)
{
    QList<QTabWidget *> tabs;
    for (QTabWidget *tab : page->findChildren<QTabWidget *>()) {
        // PageControl1 is left out because it is the window's own page control and not a tab
        // widget inside a page.
        if (tab->objectName() != QLatin1String("PageControl1"))
            tabs << tab;
    }
    return tabs;
}

// The scroll area of the page on screen.
QScrollArea *shownScrollArea(QWidget *form)
{
    // The scroll areas share one object name, so only their visibility tells which one belongs to
    // the current page.
    for (QScrollArea *area : form->findChildren<QScrollArea *>(QStringLiteral("PageScrollArea"))) {
        if (area->isVisible())
            return area;
    }
    // qFatal() ends the program, so callers never receive a null pointer.
    qFatal("no page scroll area on screen");
}

QString sizeText(const QSize &size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

} // namespace

class WindowSizeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyPageFitsASmallScreen_data();
    void everyPageFitsASmallScreen();
    void executionOptionsGridsFitTheSmallScreen_data();
    void executionOptionsGridsFitTheSmallScreen();
    void helpPanelTakesItsWidthFromThePages();
    void savedSizeHoldsAfterADocumentIsOpened();
};

// Both sizes of the page area are covered: the full width, and the narrower one left beside the
// help panel.
void WindowSizeTest::everyPageFitsASmallScreen_data()
{
    QTest::addColumn<bool>("help");
    QTest::newRow("alone") << false;
    QTest::newRow("with the help panel") << true;
}

void WindowSizeTest::everyPageFitsASmallScreen()
{
    QFETCH(bool, help);
    test::Workspace workspace;
    TTaviForm form;
    // The size is set before the window is shown. A page that needs more room would enlarge the
    // window, and the size checks would catch it.
    form.resize(kSmallScreen);
    form.show();
    QVERIFY(form.openDocument(workspace.example()));
    if (help)
        form.showHelpPage(HelpIndex);
    for (const Shown &shown : kPages) {
        form.goToPage(shown.page, shown.tab);
        for (QTabWidget *tabs : innerTabs(pageArea(&form))) {
            // The search covers the tab widgets of all the pages, and those of pages not on screen
            // have no layout worth measuring.
            if (!tabs->isVisible())
                continue;
            for (int i = 0; i < tabs->count(); ++i) {
                tabs->setCurrentIndex(i);
                settle();
                // Names the page and the inner tab in the failure message, as the loops would
                // otherwise leave no trace of where it failed.
                const QString where = QStringLiteral("%1 / %2").arg(QString::fromUtf8(shown.name), tabs->tabText(i));
                QVERIFY2(form.size() == kSmallScreen, qPrintable(where + QStringLiteral(": ") + sizeText(form.size())));
                // The minimum size is checked as well as the current one: if it exceeded 1024x700,
                // the user could not bring the window down to that size.
                QVERIFY2(form.minimumSizeHint().width() <= kSmallScreen.width()
                             && form.minimumSizeHint().height() <= kSmallScreen.height(),
                         qPrintable(where + QStringLiteral(": minimum ") + sizeText(form.minimumSizeHint())));
                // Nothing is cut off sideways: at most the page scrolls down.
                QVERIFY2(shownScrollArea(&form)->horizontalScrollBar()->maximum() == 0,
                         qPrintable(where + QStringLiteral(": scrolls sideways by ")
                                    + QString::number(shownScrollArea(&form)->horizontalScrollBar()->maximum())));
            }
        }
        // The same checks are made once more for the page itself, which is the only time for a
        // page without inner tabs.
        settle();
        QVERIFY2(form.size() == kSmallScreen, shown.name);
        // The information page is exempt from this check, and shownScrollArea() is not called for
        // it.
        if (shown.page != PageArea::InfoPage)
            QVERIFY2(shownScrollArea(&form)->horizontalScrollBar()->maximum() == 0, shown.name);
        QVERIFY2(form.minimumSizeHint().width() <= kSmallScreen.width()
                     && form.minimumSizeHint().height() <= kSmallScreen.height(),
                 qPrintable(QString::fromUtf8(shown.name) + QStringLiteral(": minimum ") + sizeText(form.minimumSizeHint())));
    }
}

void WindowSizeTest::executionOptionsGridsFitTheSmallScreen_data()
{
    // The rows are the same, alone and with the help panel, so the test fetches the same "help"
    // column.
    everyPageFitsASmallScreen_data();
}

// The graph grid shows every column without sideways scrolling, and the
// channel grid, stacked under the options when the help panel is open,
// shows its rows without a scroll of its own inside the page's.
void WindowSizeTest::executionOptionsGridsFitTheSmallScreen()
{
    QFETCH(bool, help);
    test::Workspace workspace;
    TTaviForm form;
    form.resize(kSmallScreen);
    form.show();
    QVERIFY(form.openDocument(workspace.example()));
    if (help)
        form.showHelpPage(HelpIndex);
    form.goToPage(PageArea::ExecutionOptionsPage, -1);
    auto *trialTypes = form.findChild<QComboBox *>(QStringLiteral("TrialTypeCombo"));
    // The grids are measured for every trial type, since each one can fill them differently.
    for (int i = 0; i < trialTypes->count(); ++i) {
        trialTypes->setCurrentIndex(i);
        settle();
        // The grids are looked up again on each turn, so the test does not depend on them
        // outliving a change of trial type.
        auto *graphs = form.findChild<QTableWidget *>(QStringLiteral("GraphGrid"));
        auto *channels = form.findChild<QTableWidget *>(QStringLiteral("ChannelGrid"));
        // An empty grid would never need to scroll and would pass the next checks without proving
        // anything.
        QVERIFY(graphs->rowCount() > 0 && channels->rowCount() > 0);
        QCOMPARE(graphs->horizontalScrollBar()->maximum(), 0);
        QCOMPARE(channels->horizontalScrollBar()->maximum(), 0);
        // The graph grid is not held to this: only its width is checked.
        QCOMPARE(channels->verticalScrollBar()->maximum(), 0);
    }
}

void WindowSizeTest::helpPanelTakesItsWidthFromThePages()
{
    test::Workspace workspace;
    TTaviForm form;
    form.resize(kSmallScreen);
    form.show();
    QVERIFY(form.openDocument(workspace.example()));
    form.goToPage(PageArea::ProtocolPage, PageArea::HardwareTab);
    form.showHelpPage(HelpHardware);
    settle();

    // The window must not grow to make room for the panel.
    QCOMPARE(form.size(), kSmallScreen);
    THelpFrame *help = helpFrame(&form);
    QVERIFY(help->isVisible());
    QVERIFY2(help->width() >= 300, qPrintable(QString::number(help->width())));
    // The pages keep most of the window, and the panel's buttons all show.
    QVERIFY2(pageArea(&form)->width() >= kSmallScreen.width() / 2, qPrintable(QString::number(pageArea(&form)->width())));
    // Each button's rectangle is converted to the panel's coordinates and must lie wholly inside
    // it, so a button cut off at an edge fails even if part of it shows.
    for (QAbstractButton *button : help->findChildren<QAbstractButton *>()) {
        const QRect place(button->mapTo(help, QPoint(0, 0)), button->size());
        QVERIFY2(help->rect().contains(place), qPrintable(button->text()));
    }

    // Moved to its own window and back: the main window stays as it was.
    child<QAbstractButton>(help, "DetachHelpButton")->click();
    settle();
    QCOMPARE(form.size(), kSmallScreen);
    helpForm(&form)->close();
}

void WindowSizeTest::savedSizeHoldsAfterADocumentIsOpened()
{
    test::Workspace workspace;
    // This is a reference to the program-wide configuration, changed after the Workspace is built
    // because that constructor loads it afresh.
    Configuration &configuration = programConfiguration();
    configuration.width = 900;
    configuration.height = 640;
    // A maximized window would not show the width and height given above.
    configuration.Maximized = false;
    {
        // The inner block destroys the form before the configuration is read, so the checks see
        // what is left after the window is gone.
        TTaviForm form;
        form.showWithPlacement();
        QVERIFY(form.openDocument(workspace.example()));
        form.goToPage(PageArea::ProtocolPage, PageArea::HardwareTab);
        form.showHelpPage(HelpHardware);
        settle();
        // Opening the document, the page change and the help panel must all leave the saved size
        // as it was.
        QCOMPARE(form.size(), QSize(900, 640));
        form.close();
    }
    QCOMPARE(configuration.width, 900);
    QCOMPARE(configuration.height, 640);
    // The values were set in memory only, so finding them in the file shows that they were written
    // there while the window was in use or closing.
    const Configuration reread = loadConfiguration(workspace.iniPath(), workspace.root());
    QCOMPARE(reread.width, 900);
    QCOMPARE(reread.height, 640);
}

// The macro supplies main() with the application object that widgets need.
QTEST_MAIN(WindowSizeTest)
#include "WindowSizeTest.moc"

