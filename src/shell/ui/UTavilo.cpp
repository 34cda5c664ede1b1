/*
 * Main window of the program: it ties the menu commands, the pages, the help and the single
 * current document together. User actions mostly go through command(), which hands the body to
 * pages::runCommand, so the methods below may simply throw. m_open says whether a document is
 * shown; enterOpenState() and enterClosedState() switch it, and page changes, reloads and the
 * timer do nothing without it. Opening loads the document first, then switches the state, then
 * fills the pages; closing runs the other way round. A 250 ms timer keeps the enabled commands and
 * page headings in step with the document.
 */
#include "shell/ui/UTavilo.h"

#include "calibration/ui/CalibMonitorForm.h"
#include "pages/CommandGuard.h"
#include "pages/DescriptionHooks.h"
#include "pages/DocumentPage.h"
#include "pages/HelpPages.h"
#include "pages/TrialTypeChecklist.h"
#include "pages/UserPrompts.h"
#include "platform/Error.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "shell/Configuration.h"
#include "shell/CurrentDocument.h"
#include "shell/SummaryStylesheet.h"
#include "shell/ui/AboutBox.h"
#include "shell/ui/HelpForm.h"
#include "shell/ui/HelpFrame.h"
#include "shell/ui/HelpView.h"
#include "shell/ui/OptionsForm.h"
#include "shell/ui/PageArea.h"
#include "shell/ui/SummaryPage.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSplitter>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>

namespace tavilo::shell {

namespace {

const QString kTitle = QStringLiteral("Tavilo");
const QString kFilter = QStringLiteral("Fichier Tavilo|*.tvl");
const QString kSaveFilter = QStringLiteral("Fichiers Tavilo|*.tvl");

// Widgets that use the wheel themselves keep it even over the description
// page; elsewhere the wheel scrolls the page's function area.
bool usesWheelItself(QWidget *widget)
{
    // The wheel event often reaches an inner child, such as the viewport of a list or the line
    // edit of a spin box, so the parents are searched too, up to the window.
    for (QWidget *w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        if (qobject_cast<QAbstractItemView *>(w) || qobject_cast<QAbstractSpinBox *>(w)
            || qobject_cast<QComboBox *>(w) || qobject_cast<QTextEdit *>(w)
            || qobject_cast<QPlainTextEdit *>(w))
            return true;
    }
    return false;
}

// Busy cursor for the time of a save.
auto busyCursor()
{
    // Qt keeps override cursors on a stack, so each set needs its restore. The returned guard does
    // that even when the save throws, but the caller must hold it in a named variable: an unnamed
    // one would restore the cursor at once.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return qScopeGuard([] { QApplication::restoreOverrideCursor(); });
}

} // namespace

TTaviForm::TTaviForm(const PageFactories &pages, QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("TaviForm"));
    setWindowTitle(kTitle);

    // The actions, pages and help widgets must exist before the connections below and before
    // enterClosedState(), which use them.
    m_commands = MainCommands::build(this);
    m_pages = new PageArea(pages, this);
    m_helpFrame = new THelpFrame(this);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->addWidget(m_pages);
    m_splitter->addWidget(m_helpFrame);
    // Only the pages have a stretch factor, so a wider window gives its extra room to them and the
    // help panel keeps its width.
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 0);
    m_splitter->setCollapsible(0, false);
    setCentralWidget(m_splitter);
    statusBar();

    m_options = new TOptionsForm(this);
    m_about = new TAboutBox(this);
    m_helpForm = new THelpForm(this);

    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setObjectName(QStringLiteral("RefreshIHMTimer"));
    m_refreshTimer->setInterval(250);
    connect(m_refreshTimer, &QTimer::timeout, this, &TTaviForm::refreshTick);

    connectCommands();
    connectProgramEvents();
    connect(m_pages, &PageArea::pageSelected, this, [this] { command([this] { pageChanged(); }); });
    connect(m_pages, &PageArea::tabSelected, this, [this](int tab) { command([=, this] { tabSelected(tab); }); });
    // Each reported drag move scrolls the description down by one pixel.
    connect(m_pages, &PageArea::tabSetDraggedOver, this, [this] { scrollDescription(1); });
    // An empty URL means that the panel has no page to hand over, so the window opens on the help
    // index.
    connect(m_helpFrame, &THelpFrame::detachRequested, this, [this](const QUrl &page) {
        if (page.isEmpty())
            m_helpForm->view()->showPage(pages::HelpIndex);
        else
            m_helpForm->view()->browser()->setSource(page);
        m_helpForm->show();
        m_helpForm->raise();
    });

    // A load error takes precedence over a warning, and only the first line of a warning goes to
    // the status bar; showWithPlacement() shows the full text.
    const Configuration &configuration = programConfiguration();
    m_commands.showRecentFiles(configuration.recentFiles);
    if (!configuration.loadError.isEmpty())
        showStatus(configuration.loadError);
    else if (!configuration.loadWarning.isEmpty())
        showStatus(configuration.loadWarning.section(u'\n', 0, 0));
    enterClosedState();
    // Installed on the application, the filter sees wheel events meant for child widgets of the
    // window, which a filter on the window itself would miss.
    qApp->installEventFilter(this);
    m_refreshTimer->start();
}

TTaviForm::~TTaviForm() = default;

bool TTaviForm::command(const std::function<void()> &body)
{
    // The result tells whether the body ran through without an error. It says nothing of a body
    // that gave up on its own, such as a cancelled save, so closeEvent() checks both.
    return pages::runCommand(this, body);
}

void TTaviForm::connectCommands()
{
    const MainCommands &c = m_commands;
    // Takes only methods that return nothing; those returning bool, such as saveDocument(), are
    // connected with their own lambdas.
    const auto on = [this](QAction *action, void (TTaviForm::*member)()) {
        connect(action, &QAction::triggered, this, [this, member] { command([this, member] { (this->*member)(); }); });
    };
    on(c.NouveauAction, &TTaviForm::newDocument);
    on(c.OuvrirAction, &TTaviForm::openWithDialog);
    connect(c.EnregistrerAction, &QAction::triggered, this, [this] { command([this] { saveDocument(); }); });
    connect(c.EnregistrerSousAction, &QAction::triggered, this, [this] { command([this] { saveDocumentAs(); }); });
    connect(c.FermerAction, &QAction::triggered, this, [this] { command([this] { closeDocument(); }); });
    // Not wrapped in command(): closeEvent() guards its own steps one by one.
    connect(c.QuitterAction, &QAction::triggered, this, &QWidget::close);
    connect(c.PrintAction, &QAction::triggered, this, [this] { command([this] { m_pages->summary()->print(); }); });
    connect(c.ViewBeforePrintAction, &QAction::triggered, this,
            [this] { command([this] { m_pages->summary()->preview(); }); });
    // Only the slot number is captured. The path is read from the action when it is triggered, so
    // these connections stay valid when the recent files change.
    for (int slot = 0; slot < int(c.RecentFileAction.size()); ++slot) {
        connect(c.RecentFileAction[slot], &QAction::triggered, this,
                [this, slot] { command([this, slot] { openRecentFile(slot); }); });
    }

    // F1 to F8: the page, and for F2 to F4 the protocol tab.
    const struct { QAction *action; int page; int tab; } gotos[] = {
        {c.AllerAInfoAction, PageArea::InfoPage, -1},
        {c.AllerAParamGeneAction, PageArea::ProtocolPage, PageArea::HardwareTab},
        {c.AllerADescripAction, PageArea::ProtocolPage, PageArea::DescriptionTab},
        {c.AllerAOrgaAction, PageArea::ProtocolPage, PageArea::OrganisationTab},
        {c.AllerASimAction, PageArea::SimulationPage, -1},
        {c.AllerAOptionsExecAction, PageArea::ExecutionOptionsPage, -1},
        {c.AllerAExecAction, PageArea::ExecutionPage, -1},
        {c.AllerAInspecAction, PageArea::InspectionPage, -1},
    };
    for (const auto &go : gotos) {
        // Copied because the lambda outlives the local table. A tab of -1 leaves the protocol tab
        // as it is.
        const int page = go.page, tab = go.tab;
        connect(go.action, &QAction::triggered, this,
                [this, page, tab] { command([=, this] { goToPage(page, tab); }); });
    }

    connect(c.CalibMonitorAction, &QAction::triggered, this, [this] { calibration::openCalibrationMonitor(this); });
    connect(c.OptConfAction, &QAction::triggered, this, [this] { m_options->exec(); });
    connect(c.AideAction, &QAction::triggered, this, [this] { showHelpPage(pages::HelpIndex); });
    connect(c.AProposAction, &QAction::triggered, this, [this] { m_about->exec(); });
}

void TTaviForm::connectProgramEvents()
{
    pages::ProgramEvents &events = pages::ProgramEvents::instance();
    connect(&events, &pages::ProgramEvents::statusMessage, this, &TTaviForm::showStatus);
    // Clears the status bar only if it still shows the stored failure, so that a message put there
    // by someone else is not wiped.
    connect(&events, &pages::ProgramEvents::commandSucceeded, this, [this] {
        if (m_statusIsFailure && statusBar()->currentMessage() == m_failureStatus)
            showStatus(QString());
    });
    connect(&events, &pages::ProgramEvents::reloadRequested, this, [this](pages::PageId id) {
        if (m_open)
            loadPages({id});
    });
    connect(&events, &pages::ProgramEvents::mainCommandsEnabled, this, [this](bool enabled) {
        // The flag is needed besides the disabled menu bar and tool bar: the timer calls
        // updateCommandStates() every 250 ms and would otherwise enable the actions again.
        m_commandsSuspended = !enabled;
        menuBar()->setEnabled(enabled);
        m_commands.toolBar->setEnabled(enabled);
        updateCommandStates();
    });
    connect(&events, &pages::ProgramEvents::helpPageRequested, this, &TTaviForm::showHelpPage);
}

// ---------------------------------------------------------------- start

void TTaviForm::readCommandLine(const QStringList &arguments)
{
    // The list starts with the document path, so the program name must already be removed. For
    // example, "a.tvl TEST 3" opens a.tvl, goes to the execution page and checks trial type 3,
    // while "a.tvl" alone opens it on the information page.
    if (arguments.isEmpty())
        return;
    const QString &path = arguments.first();
    // value() gives an empty string when there is no second argument, where indexing would go out
    // of range.
    const QString mode = arguments.value(1);
    command([&] {
        if (mode == QLatin1String("TEST") || mode == QLatin1String("EXEC")) {
            // The executor hands the document back this way after a run.
            openByPath(path);
            // openByPath() ends on the protocol page, so the wanted page is chosen after it. If
            // opening throws, this step is skipped.
            goToPage(PageArea::ExecutionPage);
            if (mode == QLatin1String("TEST") && arguments.size() > 2) {
                const int position = platform::toInt(arguments[2]);
                if (pages::TrialTypeChecklist *checklist = m_pages->trialTypeChecklist())
                    checklist->checkTrialType(position);
            }
        } else if (arguments.size() == 1 && QFileInfo(path).isFile()) {
            openByPath(path);
            goToPage(PageArea::InfoPage);
        }
    });
}

void TTaviForm::showWithPlacement()
{
    const Configuration &c = programConfiguration();
    // Lower bounds keep the window usable whatever the configuration holds: a stored size of 0 by
    // 0 becomes 200 by 150.
    resize(std::max(c.width, 200), std::max(c.height, 150));
    // Size and position are set even for a maximized window, so that it has a normal geometry to
    // return to.
    move(c.Left_Position, c.Top_Position);
    if (c.Maximized)
        showMaximized();
    else
        show();
    // The program starts on its defaults; the user is told why, once.
    if (!c.loadError.isEmpty()) {
        pages::warn(this, QStringLiteral("Le fichier de configuration n'a pas pu être lu : les valeurs par défaut "
                                  "sont utilisées et le fichier n'est pas modifié.\n\n")
                       + c.loadError);
    } else if (!c.loadWarning.isEmpty()) {
        pages::warn(this, c.loadWarning);
    }
}

// ---------------------------------------------------------------- lifecycle

bool TTaviForm::openDocument(const QString &path)
{
    // True means that the document was loaded and shown without an error; a failure has already
    // been handled by command().
    return command([&] { openByPath(path); });
}

void TTaviForm::openByPath(const QString &path)
{
    currentDocument().load(path); // an error leaves the open document as it was
    // From here on the document has been loaded. Its folder becomes the one that
    // experimentsDirectory() offers in the next file dialog.
    programConfiguration().RepManips = platform::directoryOf(path);
    rememberRecentFile(path);
    enterOpenState();
    loadAllPages();
    setDocumentTitle(path);
    // Works only after enterOpenState(), since goToPage() returns at once while m_open is false.
    // It also replaces the information page which that method selects.
    goToPage(PageArea::ProtocolPage);
    tellDone(QStringLiteral("Protocole ouvert : %1").arg(QDir::toNativeSeparators(path)));
}

void TTaviForm::newDocument()
{
    if (m_open)
        return;
    const NewDocumentTemplate prepared = prepareNewDocument(programConfiguration().RepRacine);
    // The document takes the path that comes with the bytes. saveDocument() compares that path
    // with the template's and asks for a new name when they match.
    currentDocument().loadFromBytes(prepared.bytes, prepared.path);
    // Until it is saved under a name of its own the document is the
    // template: the title, the experiments folder and the recent files stay.
    enterOpenState();
    loadAllPages();
    goToPage(PageArea::ProtocolPage);
    // Notes from the preparation do not stop the new document; they take the place of the success
    // message.
    if (!prepared.notes.isEmpty())
        showStatus(QStringLiteral("Modèle non mis à jour : %1").arg(prepared.notes.join(QStringLiteral(" ; "))));
    else
        tellDone(QStringLiteral("Nouveau protocole créé à partir du modèle"));
}

void TTaviForm::openWithDialog()
{
    if (m_open)
        return;
    const QString path = pages::prompts().openFile(this, QStringLiteral("Ouvrir"), experimentsDirectory(), kFilter);
    if (!path.isEmpty())
        openByPath(path);
}

void TTaviForm::openRecentFile(int slot)
{
    // The action carries the exact path; its caption only shows it.
    const QString path = m_commands.RecentFileAction[slot]->data().toString();
    if (path.isEmpty())
        return;
    if (!QFileInfo(path).isFile()) {
        pages::inform(this, QStringLiteral("Le fichier \"%1\" n'existe pas !").arg(path));
        return;
    }
    // Replacing a modified document saves it first, as "Fermer" does, rather
    // than dropping the user's changes.
    if (m_open && currentDocument().isModified() && !saveDocument())
        return;
    // Reached with a document still open when that one is unmodified or has just been saved;
    // load() then replaces it without passing through the closed state.
    openByPath(path);
}

// Returns true only after a completed write. False means that nothing was open or that the user
// gave no usable name; a write error leaves as an exception. Callers that go on to discard the
// document depend on the difference.
bool TTaviForm::saveDocument()
{
    if (!m_open)
        return false;
    document::ProtocolDocument &document = currentDocument();
    if (isTemplate(document.fileName()))
        return saveDocumentAs();
    {
        // The inner block ends the busy cursor right after the write, before the pages are
        // refreshed.
        const auto restore = busyCursor();
        document.save(); // a failure leaves the file as it was and the document modified
    }
    setDocumentTitle(document.fileName());
    m_pages->summary()->refresh();
    refreshShownPage();
    updateCommandStates();
    tellDone(QStringLiteral("Protocole enregistré : %1").arg(QDir::toNativeSeparators(document.fileName())));
    return true;
}

bool TTaviForm::saveDocumentAs()
{
    if (!m_open)
        return false;
    QString path = pages::prompts().saveFile(this, QStringLiteral("Enregistrer sous"), experimentsDirectory(), kSaveFilter,
                                      QStringLiteral("tvl"));
    if (path.isEmpty())
        return false;
    // The file name is empty for a path ending in a slash, and an existing folder cannot be
    // written as a file.
    if (QFileInfo(path).fileName().isEmpty() || QFileInfo(path).isDir()) {
        pages::warn(this, QStringLiteral("Donnez un nom au fichier du protocole."));
        return false;
    }
    // Only a name without any suffix is completed: "essai" becomes "essai.tvl", while "essai.v2"
    // stays as it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".tvl");
    {
        const auto restore = busyCursor();
        // The document stays loaded: its content is what was just written,
        // and the pages keep their places in it.
        currentDocument().saveAs(path);
    }
    // Folder, title and recent files change only once saveAs() has returned, so a failed save
    // leaves them on the former document.
    programConfiguration().RepManips = platform::directoryOf(path);
    setDocumentTitle(path);
    loadPages({pages::PageId::Description, pages::PageId::Simulation, pages::PageId::ExecutionOptions});
    rememberRecentFile(path);
    m_pages->summary()->refresh();
    updateCommandStates();
    tellDone(QStringLiteral("Protocole enregistré : %1").arg(QDir::toNativeSeparators(path)));
    return true;
}

// Returns true when no document remains open, including when there was none. A modified document
// is saved without a question, and a save given up by the user keeps it open.
bool TTaviForm::closeDocument()
{
    if (!m_open)
        return true;
    if (currentDocument().isModified() && !saveDocument())
        return false;
    // The state changes first, so that the timer and reload requests no longer touch the pages
    // while they are being cleared. The document itself is closed last, after the pages have let
    // go of its content.
    enterClosedState();
    clearAllPages();
    currentDocument().close();
    setWindowTitle(kTitle);
    tellDone(QStringLiteral("Protocole fermé"));
    return true;
}

void TTaviForm::closeEvent(QCloseEvent *event)
{
    // Each page gets its own command(), so an error in one does not keep the others from being
    // told. This runs before the question below, which may still refuse the close, so a page can
    // receive the call more than once.
    for (const PageFrame &frame : m_pages->frames())
        command([&] { frame.page->programClosing(); });

    // Answering no goes on with closing and drops the changes.
    if (m_open && currentDocument().isModified()
        && pages::prompts().confirm(this, QStringLiteral("Souhaitez-vous enregistrer avant de quitter ?"),
                             pages::MessageKind::Information)) {
        // A save that failed or whose file name was cancelled keeps the
        // window open: closing now would lose the changes.
        bool saved = false;
        // Both results count: a write error makes command() return false, while a cancelled file
        // name leaves saved at false although the command itself succeeded.
        if (!command([&] { saved = saveDocument(); }) || !saved) {
            event->ignore();
            return;
        }
    }

    // m_open is still true here, so a running timer would go on refreshing pages that are being
    // cleared.
    m_refreshTimer->stop();
    clearAllPages();
    if (!m_ending)
        storeWindowPlacement();
    m_helpForm->close();
    event->accept();
}

void TTaviForm::storeWindowPlacement()
{
    Configuration &c = programConfiguration();
    c.Maximized = isMaximized();
    // While maximized, x() and width() describe the full screen. The position and size already in
    // the configuration are kept instead, for the next start in normal state.
    if (!c.Maximized) {
        // x() and y() include the window frame as move() does, and width() and height() leave it
        // out as resize() does, so showWithPlacement() restores the same geometry.
        c.Left_Position = x();
        c.Top_Position = y();
        c.width = width();
        c.height = height();
    }
    try {
        saveWindowPlacement(c);
    } catch (const tavilo::Error &) {
        // A read-only configuration file must not keep the program open.
    }
}

void TTaviForm::endProgram()
{
    // Makes closeEvent() skip storing the window placement; its other steps, including the
    // question about unsaved changes, still take place.
    m_ending = true;
    close();
}

void TTaviForm::suspendRefresh(bool suspended)
{
    // Calls are not counted: a single resume restarts the timer however many times it was
    // suspended.
    if (suspended)
        m_refreshTimer->stop();
    else
        m_refreshTimer->start();
}

// ---------------------------------------------------------------- states and pages

void TTaviForm::enterOpenState()
{
    m_open = true;
    m_pages->showPage(PageArea::InfoPage);
    m_pages->setPagesVisible(true);
    updateCommandStates();
}

void TTaviForm::enterClosedState()
{
    m_open = false;
    // The tools menu belongs to the description page, so it must not stay in the menu bar once the
    // pages are hidden.
    removeToolsMenu();
    m_pages->setPagesVisible(false);
    updateCommandStates();
}

void TTaviForm::updateCommandStates()
{
    const MainCommands &c = m_commands;
    const bool on = !m_commandsSuspended;
    // New and open need a closed document, whereas the recent files stay enabled with one open
    // because openRecentFile() saves its changes first.
    c.NouveauAction->setEnabled(on && !m_open);
    c.OuvrirAction->setEnabled(on && !m_open);
    // The m_open test comes first, so the document is asked for its state only while one is open.
    c.EnregistrerAction->setEnabled(on && m_open && currentDocument().isModified());
    for (QAction *action : {c.EnregistrerSousAction, c.PrintAction, c.ViewBeforePrintAction, c.FermerAction})
        action->setEnabled(on && m_open);
    for (QAction *action : c.gotoActions())
        action->setEnabled(on && m_open);
    c.CalibMonitorAction->setEnabled(on && m_open);
    for (QAction *action : c.RecentFileAction)
        action->setEnabled(on);
    for (QAction *action : {c.QuitterAction, c.OptConfAction, c.AideAction, c.AProposAction})
        action->setEnabled(on);
    c.gotoMenu->menuAction()->setVisible(m_open);
}

void TTaviForm::refreshTick()
{
    if (!m_open)
        return;
    // The modified state is polled here, so the save command follows an edit made in a page at the
    // next tick.
    updateCommandStates();
    for (const PageFrame &frame : m_pages->frames()) {
        try {
            frame.page->refreshHeadings();
        } catch (const tavilo::Error &error) {
            // Four times a second: a message box would never let the user go.
            showStatus(error.message());
        }
    }
}

void TTaviForm::loadPages(const QList<pages::PageId> &ids)
{
    // Errors are gathered and shown in one box after the loop. Pages failing for the same reason
    // give the same message, which is listed once.
    QStringList errors;
    for (const PageFrame &frame : m_pages->frames()) {
        if (!ids.contains(frame.id))
            continue;
        // One page that cannot read the document does not keep the others
        // from showing it.
        try {
            frame.page->loadFromDocument();
        } catch (const tavilo::Error &error) {
            if (!errors.contains(error.message()))
                errors << error.message();
        }
    }
    if (!errors.isEmpty())
        pages::showError(this, errors.join(u'\n'));
}

void TTaviForm::loadAllPages()
{
    // The order of this list has no effect: loadPages() follows the order of the page frames and
    // only tests whether an id is in the list.
    loadPages({pages::PageId::Summary, pages::PageId::Hardware, pages::PageId::Description, pages::PageId::Organisation,
               pages::PageId::Simulation, pages::PageId::ExecutionOptions, pages::PageId::Execution, pages::PageId::Inspection});
}

void TTaviForm::clearAllPages()
{
    // One command() for each page, so a page that fails to clear does not leave the following ones
    // filled.
    for (const PageFrame &frame : m_pages->frames())
        command([&] { frame.page->clearPage(); });
}

void TTaviForm::refreshShownPage()
{
    // One shown page can stand for several document pages, and each of them is refreshed.
    for (pages::DocumentPage *page : m_pages->pagesOf(m_pages->shownPage()))
        page->refreshOnShow();
}

void TTaviForm::goToPage(int page, int tab)
{
    if (!m_open)
        return;
    m_pages->showPage(page);
    // The popup menus are rebuilt only on a real change of tab; tabSelected() does the same when
    // PageArea reports a selection.
    if (tab >= 0 && tab != m_pages->currentTab()) {
        m_pages->showTab(tab);
        if (tab == PageArea::DescriptionTab)
            if (pages::DescriptionHooks *hooks = m_pages->descriptionHooks())
                hooks->rebuildPopupMenus();
    }
    // Runs even when the page was already shown, so its function key also refreshes it.
    pageChanged();
}

void TTaviForm::tabSelected(int tab)
{
    if (tab == PageArea::DescriptionTab)
        if (pages::DescriptionHooks *hooks = m_pages->descriptionHooks())
            hooks->rebuildPopupMenus();
    pageChanged();
}

void TTaviForm::pageChanged()
{
    // Removed on each change before it may be inserted again, so the menu bar never holds it
    // twice.
    removeToolsMenu();
    if (!m_open)
        return;
    // An open help panel or window follows the page being shown.
    const int help = pages::helpPageFor(m_pages->shownPage());
    // The help window takes precedence over the panel. If neither is open, neither is opened here.
    if (m_helpForm->isVisible())
        m_helpForm->view()->showPage(help);
    else if (!m_helpFrame->isHidden())
        m_helpFrame->view()->showPage(help);
    refreshShownPage();
    if (m_pages->shownPage() != pages::PageId::Description)
        return;
    if (pages::DescriptionHooks *hooks = m_pages->descriptionHooks()) {
        if (QMenu *tools = hooks->toolsMenu()) {
            // Inserted before the second entry, the menu becomes the second one itself. With fewer
            // than two entries value(1) is null and the menu goes to the end.
            m_toolsMenu = menuBar()->insertMenu(menuBar()->actions().value(1), tools);
        }
    }
}

void TTaviForm::removeToolsMenu()
{
    if (m_toolsMenu) {
        // This only takes the entry out of the bar; the menu is not deleted and can be inserted
        // again later.
        menuBar()->removeAction(m_toolsMenu);
        m_toolsMenu = nullptr;
    }
}

void TTaviForm::scrollDescription(int pixels)
{
    // Positive values scroll down and negative ones up. Outside the description page the call does
    // nothing.
    if (m_open && m_pages->shownPage() == pages::PageId::Description)
        if (pages::DescriptionHooks *hooks = m_pages->descriptionHooks())
            hooks->scrollFunctionArea(pixels);
}

bool TTaviForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Wheel || !m_open || m_pages->shownPage() != pages::PageId::Description
        || !m_pages->descriptionHooks())
        return QMainWindow::eventFilter(watched, event);
    auto *widget = qobject_cast<QWidget *>(watched);
    // Objects that are not widgets, and widgets of other windows such as dialogs or the help
    // window, keep their normal wheel handling.
    if (!widget || widget->window() != this || usesWheelItself(widget))
        return QMainWindow::eventFilter(watched, event);
    // 10 pixels per wheel step (120 units); a step towards the user scrolls down.
    m_wheelRemainder += static_cast<QWheelEvent *>(event)->angleDelta().y();
    // Fine wheels and touchpads send parts of a step, which add up. Three deltas of 50 give 50,
    // 100 and 150: the third makes one step, scrolls by -10 pixels and leaves 30. Division and
    // remainder both keep the sign, so -150 gives -1 and -30.
    const int steps = m_wheelRemainder / 120;
    m_wheelRemainder %= 120;
    if (steps != 0)
        scrollDescription(-steps * 10);
    // The event is consumed even when no full step was reached, otherwise the part already counted
    // would also scroll the widget below.
    return true;
}

// ---------------------------------------------------------------- helpers

void TTaviForm::showHelpPage(int page)
{
    // With the help window open the page goes there, and the panel is left as it is.
    if (m_helpForm->isVisible()) {
        m_helpForm->view()->showPage(page);
        m_helpForm->raise();
        return;
    }
    m_helpFrame->view()->showPage(page);
    if (m_helpFrame->isHidden()) {
        // The panel takes its width from the pages: the window keeps its size.
        const int total = m_splitter->width();
        // The panel gets at most kWidth and at most a third of the splitter, but never less than
        // its minimum size hint. In a splitter 900 pixels wide the third is 300.
        const int help = std::max(std::min(THelpFrame::kWidth, total / 3), m_helpFrame->minimumSizeHint().width());
        m_helpFrame->show();
        m_splitter->setSizes({std::max(total - help, 0), help});
    }
}

QString TTaviForm::experimentsDirectory()
{
    // On a fresh configuration the experiments folder does not exist yet:
    // the first save goes into it rather than wherever the dialog starts.
    const QString directory = programConfiguration().RepManips;
    // mkpath() also creates missing parent folders. A failure is only reported in the status bar:
    // the path is returned all the same and the file dialog still opens.
    if (!directory.isEmpty() && !QFileInfo(directory).isDir() && !QDir().mkpath(directory)) {
        showStatus(
            QStringLiteral("Impossible de créer le répertoire des manips \"%1\"").arg(QDir::toNativeSeparators(directory)));
    }
    return directory;
}

void TTaviForm::tellDone(const QString &text)
{
    showStatus(text);
}

void TTaviForm::showStatus(const QString &text)
{
    // A failure ("Erreur : ..." from pages::runCommand) is shown in red
    // until the next command that succeeds, or the next message.
    m_statusIsFailure = text.startsWith(QLatin1String("Erreur"));
    // Kept so that the commandSucceeded handler can tell whether the bar still shows this very
    // failure.
    m_failureStatus = m_statusIsFailure ? text : QString();
    QPalette colours = statusBar()->palette();
    // The normal colour comes from the window's palette, because the status bar's own may still be
    // red from the message before.
    colours.setColor(QPalette::WindowText, m_statusIsFailure ? QColor(Qt::red) : palette().color(QPalette::WindowText));
    statusBar()->setPalette(colours);
    if (text.isEmpty())
        statusBar()->clearMessage();
    else
        statusBar()->showMessage(text);
}

void TTaviForm::rememberRecentFile(const QString &path)
{
    Configuration &c = programConfiguration();
    try {
        addRecentFile(c, path);
    } catch (const tavilo::Error &error) {
        // The list is kept in memory even when the file cannot take it.
        showStatus(error.message());
    }
    // Done after a failed write too, so the menu matches the list held in memory.
    m_commands.showRecentFiles(c.recentFiles);
}

bool TTaviForm::isTemplate(const QString &path) const
{
    // Both paths are made absolute and compared as text without regard to case, so a relative path
    // or other capitals still match the template. The files themselves are not compared.
    const QFileInfo document(path);
    const QFileInfo prototype(templateFilePath(programConfiguration().RepRacine));
    return document.absoluteFilePath().compare(prototype.absoluteFilePath(), Qt::CaseInsensitive) == 0;
}

void TTaviForm::setDocumentTitle(const QString &path)
{
    setWindowTitle(kTitle + QStringLiteral(" - ") + QDir::toNativeSeparators(path));
}

} // namespace tavilo::shell
