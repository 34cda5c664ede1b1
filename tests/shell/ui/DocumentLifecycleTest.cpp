// The main window's start, document lifecycle, recent files and command states.

#include "Workspace.h"
#include "support/Unprivileged.h"

#include "pages/CommandGuard.h"
#include "pages/TrialTypeChecklist.h"
#include "platform/IniFile.h"
#include "platform/Numbers.h"
#include "shell/SummaryStylesheet.h"
#include "shell/ui/PageArea.h"
#include "shell/ui/UTavilo.h"

#include <QAction>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

using namespace tavilo;
using namespace tavilo::pages;
using namespace tavilo::shell;
using namespace tavilo::test;
using tavilo::test::fileBytes;

namespace {

// Runs the main window through its commands, from start to quit, with scripted prompts in place of
// dialogs and message boxes. Each test sets up a Workspace and builds a TTaviForm on it, then
// triggers actions by object name; a name that matches no action aborts the run. Changes are made
// directly in the current document, and tick stands in for the refresh timer that updates the
// commands. The results are read from the window, the configuration, the recorded prompts and the
// files on disk.
QAction *action(TTaviForm &form, const char *name)
{
    auto *found = form.findChild<QAction *>(QLatin1String(name));
    if (!found)
        qFatal("no action %s", name);
    return found;
}

// One tick of the refresh timer, without waiting for it.
void tick(TTaviForm &form)
{
    // The timer lives in the calling thread, so the signal is emitted at once and directly
    // connected slots have run when this returns.
    QMetaObject::invokeMethod(form.findChild<QTimer *>(QStringLiteral("RefreshIHMTimer")), "timeout");
}

// Changes the open document without going through a page. The tests use it as the user's edit: it
// marks the document modified, and the name can then be searched for in the saved file.
void setExperimentName(const QString &name)
{
    currentDocument().root().EXPERIENCE().setNOM(name);
}

} // namespace

// A slot ending in _data supplies the rows for the slot it is named after. In the tests the
// Workspace is declared before the form, so it is destroyed after it and its prompts and folders
// serve the form to the end.
class DocumentLifecycleTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void commandLine_data();
    void commandLine();
    void newDocumentAsksForANameOnceThenSavesSilently();
    void firstSaveGoesIntoAFreshExperimentsDirectory();
    void saveDialogStartsInTheFolderWithoutNamingTheFileAfterIt_data();
    void saveDialogStartsInTheFolderWithoutNamingTheFileAfterIt();
    void openingShowsTheProtocolAndItsSummary();
    void closingAModifiedDocumentSavesWithoutAsking();
    void failedSaveKeepsTheDocumentModifiedAndTheFileIntact_data();
    void failedSaveKeepsTheDocumentModifiedAndTheFileIntact();
    void recentFileCaptionsShowTheExactPath();
    void missingRecentFileOnlyTellsSo();
    void openAndClosedStates();
    void statusBarTellsWhatWasJustDone();
    void aFailureStaysInRedUntilTheNextSuccess();
    void toolBarShowsTheCommandCaptions();
    void quittingAsksAboutAModifiedDocument();
    void unreadableConfigurationStartsOnDefaultsAndSaysWhy();
};

void DocumentLifecycleTest::commandLine_data()
{
    QTest::addColumn<QStringList>("tail");    // arguments after the document path
    QTest::addColumn<bool>("missing");        // the path names no file
    QTest::addColumn<bool>("opened");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("checked");         // trial type checked on the execution page, -1 none
    QTest::addColumn<int>("messages");

    QTest::newRow("path alone") << QStringList{} << false << true << int(PageArea::InfoPage) << -1 << 0;
    // A missing file is passed over in silence when it is the only argument; with TEST, as below,
    // the same path gives a message.
    QTest::newRow("missing path alone") << QStringList{} << true << false << -1 << -1 << 0;
    // Positions count from zero, so 1 is the second of the example's two trial types.
    QTest::newRow("TEST 1") << QStringList{"TEST", "1"} << false << true << int(PageArea::ExecutionPage) << 1 << 0;
    // The example has two trial types: there is nothing to check at 2.
    QTest::newRow("TEST beyond the trial types") << QStringList{"TEST", "2"} << false << true
                                                 << int(PageArea::ExecutionPage) << -1 << 0;
    QTest::newRow("EXEC with executor indices") << QStringList{"EXEC", "0", "1"} << false << true
                                                << int(PageArea::ExecutionPage) << -1 << 0;
    QTest::newRow("TEST on a missing file") << QStringList{"TEST", "1"} << true << false << -1 << -1 << 1;
    // The bad position costs only the check mark: the document still opens on the execution page,
    // with one message.
    QTest::newRow("TEST with a bad position") << QStringList{"TEST", "deux"} << false << true
                                              << int(PageArea::ExecutionPage) << -1 << 1;
}

void DocumentLifecycleTest::commandLine()
{
    QFETCH(QStringList, tail);
    QFETCH(bool, missing);
    QFETCH(bool, opened);
    QFETCH(int, page);
    QFETCH(int, checked);
    QFETCH(int, messages);

    test::Workspace workspace;
    const QString path = missing ? workspace.manips() + QStringLiteral("absent.tvl") : workspace.example();
    TTaviForm form;
    form.readCommandLine(QStringList{path} + tail);

    QCOMPARE(form.isDocumentOpen(), opened);
    QCOMPARE(workspace.prompts.messages.size(), messages);
    // value(1) gives an empty string when there are fewer than two arguments, so short rows need
    // no separate test.
    if (messages == 1 && tail.value(1) == QLatin1String("deux"))
        QCOMPARE(workspace.prompts.messages.first(), platform::notAnIntegerMessage(u"deux"));
    // Without a document there is no page or checklist to compare, so the -1 in these rows is not
    // looked at.
    if (!opened) {
        QCOMPARE(form.windowTitle(), QStringLiteral("Tavilo"));
        QVERIFY(!currentDocument().isOpen());
        return;
    }
    QCOMPARE(form.windowTitle(), QStringLiteral("Tavilo - ") + QDir::toNativeSeparators(path));
    QCOMPARE(pageArea(&form)->currentPage(), page);
    TrialTypeChecklist *checklist = pageArea(&form)->trialTypeChecklist();
    QVERIFY(checklist);
    // Position 2 is one past the example's trial types and must simply read as unchecked. With -1
    // expected, no position may be checked.
    for (int position = 0; position < 3; ++position)
        QCOMPARE(checklist->isTrialTypeChecked(position), position == checked);
}

// Creating a document opens the template, which must not become the save target: the first save
// asks for a name, and the second writes to that name without a dialog.
void DocumentLifecycleTest::newDocumentAsksForANameOnceThenSavesSilently()
{
    test::Workspace workspace;
    const QString templatePath = workspace.root() + QStringLiteral("Prototype.tvl");
    const QString stylesheetPath = workspace.root() + QStringLiteral("Aide/Resume/Tavilo.xsl");
    TTaviForm form;

    action(form, "NouveauAction")->trigger();
    QVERIFY(form.isDocumentOpen());
    QCOMPARE(form.windowTitle(), QStringLiteral("Tavilo")); // still the template
    QCOMPARE(pageArea(&form)->currentPage(), int(PageArea::ProtocolPage));
    // The template and the summary stylesheet now point at this root.
    const QByteArray prototype = fileBytes(templatePath);
    // split counts from zero: the instruction is the template's second line, and the link is the
    // stylesheet's fifth.
    QCOMPARE(prototype.split('\n').value(1), stylesheetInstruction(workspace.root()).toUtf8());
    QCOMPARE(fileBytes(stylesheetPath).split('\n').value(4), stylesheetLinkLine(workspace.root()).toUtf8());
    QVERIFY(stylesheetInstruction(workspace.root()).contains(QStringLiteral("href=\"file:///")));
    QVERIFY(!stylesheetInstruction(workspace.root()).contains(QStringLiteral("file:////")));

    setExperimentName(QStringLiteral("Première"));
    const QString saved = workspace.manips() + QStringLiteral("Premiere.tvl");
    workspace.prompts.files.enqueue(saved);
    tick(form); // "Enregistrer" is enabled by the timer once the document is modified
    action(form, "EnregistrerAction")->trigger();
    QVERIFY(workspace.prompts.files.isEmpty()); // the name was asked for
    QCOMPARE(currentDocument().fileName(), saved);
    QCOMPARE(form.windowTitle(), QStringLiteral("Tavilo - ") + QDir::toNativeSeparators(saved));
    // The accent is kept in the document although the file name chosen above does without it.
    QVERIFY(fileBytes(saved).contains("NOM=\"Première\""));
    QCOMPARE(fileBytes(templatePath), prototype); // the template kept its content
    QCOMPARE(programConfiguration().recentFiles[0], saved);
    // The folder of the saved file is remembered as the experiments directory.
    QCOMPARE(programConfiguration().RepManips, workspace.manips());

    setExperimentName(QStringLiteral("Seconde"));
    tick(form);
    action(form, "EnregistrerAction")->trigger(); // no name queued: a dialog would cancel the save
    QVERIFY(fileBytes(saved).contains("NOM=\"Seconde\""));
    QVERIFY(!currentDocument().isModified());
    QVERIFY(workspace.prompts.messages.isEmpty());
}

void DocumentLifecycleTest::firstSaveGoesIntoAFreshExperimentsDirectory()
{
    test::Workspace workspace;
    const QString fresh = workspace.root() + QStringLiteral("MANIPS2/");
    // Set before the form is built and before any save, so that the first dialog is proposed this
    // folder.
    programConfiguration().RepManips = fresh;
    TTaviForm form;
    action(form, "NouveauAction")->trigger();
    setExperimentName(QStringLiteral("Première"));
    // A disabled action ignores trigger(), so without this tick the save below would not run.
    tick(form);

    const QString saved = fresh + QStringLiteral("Premiere.tvl");
    workspace.prompts.files.enqueue(saved);
    action(form, "EnregistrerAction")->trigger();
    QCOMPARE(workspace.prompts.starts, QStringList{fresh}); // the dialog started in it
    // The test never creates the folder itself, so the program must have done it on the way to
    // this save.
    QVERIFY(QFileInfo(fresh).isDir());
    QVERIFY(fileBytes(saved).contains("NOM=\"Première\""));
    QCOMPARE(currentDocument().fileName(), saved);
    QVERIFY(workspace.prompts.messages.isEmpty());
}

void DocumentLifecycleTest::saveDialogStartsInTheFolderWithoutNamingTheFileAfterIt_data()
{
    QTest::addColumn<QString>("proposed"); // relative to the workspace's root
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::newRow("existing folder") << "manips/" << "manips" << "";
    QTest::newRow("existing folder without separator") << "manips" << "manips" << "";
    // An empty folder column means the shown folder is not compared. What counts is that "MANIPS2"
    // does not turn up as a file name.
    QTest::newRow("missing folder") << "MANIPS2/" << "" << "";
    QTest::newRow("a file's path") << "manips/Reaction.tvl" << "manips" << "Reaction.tvl";
}

void DocumentLifecycleTest::saveDialogStartsInTheFolderWithoutNamingTheFileAfterIt()
{
    QFETCH(QString, proposed);
    QFETCH(QString, folder);
    QFETCH(QString, name);
    test::Workspace workspace;
    setPrompts(nullptr); // the real dialog
    QString shownFolder, shownName;
    // saveFile blocks until its dialog is closed. The zero timer fires inside the dialog's own
    // event loop, where the handler reads the fields and then rejects the dialog so that the call
    // can return.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        shownFolder = dialog->directory().absolutePath();
        shownName = child<QLineEdit>(dialog, "fileNameEdit")->text();
        dialog->reject();
    });
    UserPrompts real;
    // A rejected dialog gives an empty path.
    QVERIFY(real.saveFile(nullptr, QStringLiteral("Enregistrer sous"), workspace.root() + proposed,
                          QStringLiteral("Fichiers Tavilo|*.tvl"), QStringLiteral("tvl"))
                .isEmpty());
    if (!folder.isEmpty())
        QCOMPARE(shownFolder, QDir(workspace.root() + folder).absolutePath());
    QCOMPARE(shownName, name);
    // Puts the scripted prompts back, so that no later question opens a real dialog.
    setPrompts(&workspace.prompts);
}

void DocumentLifecycleTest::openingShowsTheProtocolAndItsSummary()
{
    test::Workspace workspace;
    // The example is put in a subfolder so that the change of experiments directory on opening can
    // be seen.
    const QString path = workspace.example(QStringLiteral("autre/Reaction.tvl"));
    TTaviForm form;
    workspace.prompts.files.enqueue(path);
    action(form, "OuvrirAction")->trigger();

    QCOMPARE(currentDocument().fileName(), path);
    QCOMPARE(pageArea(&form)->currentPage(), int(PageArea::ProtocolPage));
    QCOMPARE(programConfiguration().RepManips, workspace.manips() + QStringLiteral("autre/"));
    QCOMPARE(programConfiguration().recentFiles[0], path);

    // The summary follows the document in memory each time it is shown.
    auto *summary = form.findChild<QTextBrowser *>(QStringLiteral("InfosWebBrowser"));
    action(form, "AllerAInfoAction")->trigger();
    QVERIFY(summary->toPlainText().contains(QStringLiteral("Protocole : Temps de réaction")));
    // The change is never saved, so the new title can only come from the document in memory. The
    // second trigger must build the summary again.
    setExperimentName(QStringLiteral("Temps de réaction, version 2"));
    action(form, "AllerAInfoAction")->trigger();
    QVERIFY(summary->toPlainText().contains(QStringLiteral("Protocole : Temps de réaction, version 2")));
    QVERIFY(workspace.prompts.messages.isEmpty());
}

// Closing the document differs from quitting: here the changes are written to the known file with
// no question, while quitting asks first.
void DocumentLifecycleTest::closingAModifiedDocumentSavesWithoutAsking()
{
    test::Workspace workspace;
    const QString path = workspace.example();
    TTaviForm form;
    QVERIFY(form.openDocument(path));
    setExperimentName(QStringLiteral("Modifiée"));

    action(form, "FermerAction")->trigger();
    QVERIFY(workspace.prompts.questions.isEmpty());
    QVERIFY(workspace.prompts.messages.isEmpty());
    QVERIFY(fileBytes(path).contains("NOM=\"Modifiée\""));
    QVERIFY(!form.isDocumentOpen());
    QVERIFY(!currentDocument().isOpen());
    QCOMPARE(form.windowTitle(), QStringLiteral("Tavilo"));
}

void DocumentLifecycleTest::failedSaveKeepsTheDocumentModifiedAndTheFileIntact_data()
{
    QTest::addColumn<QString>("failure");
    // A name the document's declared encoding cannot hold is no failure: it
    // is written as a character reference (DocumentFileTest).
#ifdef Q_OS_UNIX
    // The disk refuses the bytes half-way (file size limit): the old file stays.
    QTest::newRow("write refused by the system") << QStringLiteral("write");
#endif
}

void DocumentLifecycleTest::failedSaveKeepsTheDocumentModifiedAndTheFileIntact()
{
    QFETCH(QString, failure);
    test::Workspace workspace;
    const QString path = workspace.example();
    // Kept to compare byte for byte after each failed save.
    const QByteArray before = fileBytes(path);
    TTaviForm form;
    QVERIFY(form.openDocument(path));
    setExperimentName(QStringLiteral("Autre"));

#ifdef Q_OS_UNIX
    rlimit saved{};
    if (failure == QLatin1String("write")) {
        // By default, going over the size limit kills the process with this signal. Once it is
        // ignored, the write fails with an error the program can report.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved);
        // Copied so that only the soft limit changes. With the hard limit untouched, the process
        // may raise the soft one again.
        rlimit tiny = saved;
        // Far less than the document needs, so the write fails with part of the bytes refused.
        tiny.rlim_cur = 64;
        setrlimit(RLIMIT_FSIZE, &tiny);
    }
    // A failed QCOMPARE returns from the test at once. The guard restores the limit on that path
    // too; otherwise file writes in the following tests would fail as well.
    const auto restore = qScopeGuard([&] {
        if (failure == QLatin1String("write"))
            setrlimit(RLIMIT_FSIZE, &saved);
    });
#endif

    tick(form);
    action(form, "EnregistrerAction")->trigger();
    QCOMPARE(workspace.prompts.messages.size(), 1);
    // The flag must survive the failure, since it is what keeps the save command available and
    // makes closing try again.
    QVERIFY(currentDocument().isModified());
    QCOMPARE(fileBytes(path), before);
    // The failure's first line stays in the status bar once the box is closed.
    QCOMPARE(form.statusBar()->currentMessage(),
             QStringLiteral("Erreur : ") + workspace.prompts.messages.first().section(u'\n', 0, 0));

    // "Fermer" needs that save: it reports the failure and keeps the document.
    action(form, "FermerAction")->trigger();
    // The prompts keep all messages, so 2 means exactly one more for the second attempt.
    QCOMPARE(workspace.prompts.messages.size(), 2);
    QVERIFY(form.isDocumentOpen());
    QVERIFY(currentDocument().isModified());
    QCOMPARE(fileBytes(path), before);
}

void DocumentLifecycleTest::recentFileCaptionsShowTheExactPath()
{
    test::Workspace workspace;
    const QString path = workspace.example(QStringLiteral("R&D/Essai && co.tvl"));
    // Filled in before the form is built, so that the menu has these entries from the start.
    programConfiguration().recentFiles = {path, QString(), QString(), QString(), QString()};
    TTaviForm form;

    QAction *first = action(form, "RecentFileAction1");
    // Qt reads a single "&" in an action's text as a shortcut mark. Each one is doubled to be
    // shown as it is: "R&D" becomes "R&&D" and "&&" becomes "&&&&".
    QCOMPARE(first->text(), QString(path).replace(QStringLiteral("&"), QStringLiteral("&&")));
    QVERIFY(first->isVisible());
    QVERIFY(!action(form, "RecentFileAction2")->isVisible()); // empty slots are not offered

    first->trigger();
    QVERIFY(workspace.prompts.messages.isEmpty());
    QCOMPARE(currentDocument().fileName(), path);
    QCOMPARE(form.windowTitle(), QStringLiteral("Tavilo - ") + QDir::toNativeSeparators(path));
    QCOMPARE(programConfiguration().recentFiles[0], path); // already listed: not repeated
    QVERIFY(programConfiguration().recentFiles[1].isEmpty());
}

void DocumentLifecycleTest::missingRecentFileOnlyTellsSo()
{
    test::Workspace workspace;
    const QString open = workspace.example();
    const QString gone = workspace.manips() + QStringLiteral("parti.tvl");
    programConfiguration().recentFiles = {gone, open, QString(), QString(), QString()};
    TTaviForm form;
    // This file is already in the list, so opening it moves nothing and the missing file stays
    // behind the first action.
    QVERIFY(form.openDocument(open));

    action(form, "RecentFileAction1")->trigger();
    QCOMPARE(workspace.prompts.messages,
             QStringList{QStringLiteral("Le fichier \"%1\" n'existe pas !").arg(gone)});
    QCOMPARE(currentDocument().fileName(), open);
    // The entry is kept although its file is gone, and the document that was open stays open.
    QCOMPARE(programConfiguration().recentFiles[0], gone);
}

// Each command replaces the previous text, so the bar is read right after every step.
void DocumentLifecycleTest::statusBarTellsWhatWasJustDone()
{
    test::Workspace workspace;
    const QString path = workspace.example();
    TTaviForm form;
    QVERIFY(form.openDocument(path));
    QCOMPARE(form.statusBar()->currentMessage(), QStringLiteral("Protocole ouvert : ") + QDir::toNativeSeparators(path));
    setExperimentName(QStringLiteral("Autre"));
    tick(form);
    action(form, "EnregistrerAction")->trigger();
    QCOMPARE(form.statusBar()->currentMessage(), QStringLiteral("Protocole enregistré : ") + QDir::toNativeSeparators(path));
    action(form, "FermerAction")->trigger();
    QCOMPARE(form.statusBar()->currentMessage(), QStringLiteral("Protocole fermé"));
    action(form, "NouveauAction")->trigger();
    QCOMPARE(form.statusBar()->currentMessage(), QStringLiteral("Nouveau protocole créé à partir du modèle"));
}

void DocumentLifecycleTest::aFailureStaysInRedUntilTheNextSuccess()
{
    test::Workspace workspace;
    TTaviForm form;
    QVERIFY(form.openDocument(workspace.example()));
    // Two lines on purpose: the status bar must show the first one only.
    const auto fail = [] { throw tavilo::Error(QStringLiteral("Rien ne va\ndu tout")); };
    QStatusBar *bar = form.statusBar();
    // Taken before the failure, as the colour the bar must return to.
    const QColor normal = bar->palette().color(QPalette::WindowText);

    QVERIFY(!runCommand(&form, fail));
    QCOMPARE(bar->currentMessage(), QStringLiteral("Erreur : Rien ne va"));
    QCOMPARE(bar->palette().color(QPalette::WindowText), QColor(Qt::red));
    // A command that fails inside a command that ends is still a failure.
    QVERIFY(runCommand(&form, [&] { runCommand(&form, fail); }));
    QCOMPARE(bar->currentMessage(), QStringLiteral("Erreur : Rien ne va"));

    // A command that does nothing but succeed is enough to clear both the text and the red.
    QVERIFY(runCommand(&form, [] {}));
    QVERIFY(bar->currentMessage().isEmpty());
    QCOMPARE(bar->palette().color(QPalette::WindowText), normal);
}

void DocumentLifecycleTest::toolBarShowsTheCommandCaptions()
{
    test::Workspace workspace;
    TTaviForm form;
    auto *bar = child<QToolBar>(&form, "ToolBar1");
    QStringList shown;
    for (QAction *command : bar->actions()) {
        // Separators are actions of the bar too, but their widgets are not tool buttons, so the
        // cast leaves them out.
        if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(command)))
            shown << button->text();
    }
    QCOMPARE(shown, (QStringList{"Nouveau", "Ouvrir ...", "Enregistrer", "Imprimer ...", "Fermer", "Quitter"}));
}

void DocumentLifecycleTest::openAndClosedStates()
{
    test::Workspace workspace;
    TTaviForm form;
    const QStringList openOnly = {"EnregistrerSousAction", "PrintAction", "ViewBeforePrintAction",
                                  "FermerAction",          "AllerAInfoAction", "AllerAInspecAction"};
    const QStringList closedOnly = {"NouveauAction", "OuvrirAction"};
    // Each listed command must be enabled in exactly one of the two states, which lets one check
    // serve both.
    const auto check = [&](bool open) {
        for (const QString &name : openOnly)
            QVERIFY2(action(form, name.toLatin1())->isEnabled() == open, qPrintable(name));
        for (const QString &name : closedOnly)
            QVERIFY2(action(form, name.toLatin1())->isEnabled() == !open, qPrintable(name));
        QCOMPARE(form.commands().gotoMenu->menuAction()->isVisible(), open);
        // The form is never shown here, so isVisible() would be false in both states.
        // isVisibleTo() tells whether the pages would appear along with the form.
        QCOMPARE(pageControl(pageArea(&form))->isVisibleTo(&form), open);
    };

    check(false);
    // Saving is left out of the lists because an open document is not enough: it must also be
    // modified, and the timer has to have noticed.
    QVERIFY(!action(form, "EnregistrerAction")->isEnabled());

    QVERIFY(form.openDocument(workspace.example()));
    check(true);
    tick(form);
    QVERIFY(!action(form, "EnregistrerAction")->isEnabled());
    setExperimentName(QStringLiteral("Changé"));
    tick(form);
    QVERIFY(action(form, "EnregistrerAction")->isEnabled());

    action(form, "EnregistrerAction")->trigger();
    // Saving clears the modified flag, and the tick lets the command follow it.
    tick(form);
    QVERIFY(!action(form, "EnregistrerAction")->isEnabled());

    action(form, "FermerAction")->trigger();
    check(false);
    QVERIFY(!action(form, "EnregistrerAction")->isEnabled());
}

void DocumentLifecycleTest::quittingAsksAboutAModifiedDocument()
{
    test::Workspace workspace;
    const QString path = workspace.example();
    const QByteArray before = fileBytes(path);

    {
        TTaviForm form;
        // A width other than the default of 800, so that the value found in the file must come
        // from this window.
        form.resize(700, 500);
        QVERIFY(form.openDocument(path));
        setExperimentName(QStringLiteral("Non enregistré"));
        // Answering no drops the changes but still lets the window close and store its placement.
        workspace.prompts.answers.enqueue(false); // No
        QVERIFY(form.close());
        QCOMPARE(workspace.prompts.questions,
                 QStringList{QStringLiteral("Souhaitez-vous enregistrer avant de quitter ?")});
        QCOMPARE(fileBytes(path), before);
        const platform::IniFile ini(workspace.iniPath());
        QCOMPARE(ini.value(u"TAVI2", u"Maximized"), QStringLiteral("0"));
        QCOMPARE(ini.value(u"TAVI2", u"width"), QStringLiteral("700"));
    }
    {
        // Yes on a new document whose file name is then cancelled: nothing
        // would be saved, so the window stays.
        TTaviForm form;
        form.commands().NouveauAction->trigger();
        setExperimentName(QStringLiteral("Nouveau"));
        // Only the yes is queued. With no file name waiting, the save dialog counts as cancelled.
        workspace.prompts.answers.enqueue(true);
        QVERIFY(!form.close());
        QVERIFY(form.isDocumentOpen());
    }
}

// The configuration file exists but cannot be read: the program starts on
// its defaults, leaves the file alone, and tells the user once, when the
// window appears.
void DocumentLifecycleTest::unreadableConfigurationStartsOnDefaultsAndSaysWhy()
{
    test::Workspace workspace;
    {
        QFile file(workspace.iniPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Not the default system type, so that the checks can tell the file's value from the
        // defaults.
        file.write("[ADBasic]\nSystemType=ADWINGOLD\n");
    }
    QVERIFY(QFile::setPermissions(workspace.iniPath(), QFileDevice::Permissions()));
    // The folder stays open to other users, so that the load is stopped by the file and not by the
    // way to it.
    QVERIFY(QFile::setPermissions(workspace.root(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                        | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                        | QFileDevice::ExeOther));
    {
        const test::UnprivilegedScope unprivileged;
        // Only the load runs as the other user. The file is readable again before the form exists,
        // so the message must come from what the load recorded.
        programConfiguration() = loadConfiguration(workspace.iniPath(), workspace.root());
    }
    QFile::setPermissions(workspace.iniPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QCOMPARE(programConfiguration().SystemType, QStringLiteral("ADWINPRO"));

    TTaviForm form;
    form.showWithPlacement();
    // Showing the window is what delivers the message, and it must come once.
    QCOMPARE(workspace.prompts.messages.size(), 1);
    QVERIFY(workspace.prompts.messages[0].contains(QStringLiteral("valeurs par défaut")));
    QVERIFY(workspace.prompts.messages[0].contains(QStringLiteral("Tavilo2.ini")));
    // Neither the load nor the start may have written the defaults over the user's settings.
    QVERIFY(test::fileBytes(workspace.iniPath()).contains("ADWINGOLD"));
}

QTEST_MAIN(DocumentLifecycleTest)
#include "DocumentLifecycleTest.moc"
