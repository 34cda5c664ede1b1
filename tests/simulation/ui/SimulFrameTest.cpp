// The "Simulation (F5)" page wired to the generation, the compilation and
// the runner: its states, the value grid, the messages, the source pane and
// the fault dialogs.

#include "support/SavedProgramConfiguration.h"
#include "support/ScriptedPrompts.h"

#include "document/ProtocolDocument.h"
#include "shell/Configuration.h"
#include "shell/CurrentDocument.h"
#include "simulation/ui/SimulFrame.h"
#include "simulation/ui/ValueGrid.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

#include <optional>

using namespace tavilo;
using namespace tavilo::simulation;

namespace {

const QString kExample = QStringLiteral(TAVILO_RESOURCE_DIR "/Exemples/Reaction.tvl");
const QString kFaults = QStringLiteral(TAVILO_TEST_DATA_DIR "/simulation/pannes.tvl");
// Upper bound for the waits on a whole run. The polling macro returns as soon as the condition
// holds, so a fast run doesn't pay for it.
constexpr int RunTimeoutMs = 30000;

} // namespace

// Each test drives the real page through its widgets: open() loads a document and picks a trial
// type, type() fills input cells, reinitialise() generates and compiles, run() starts the
// simulation. The outcome is then read back from the labels, the grid and the message pane. The
// configuration and the current document are shared by the whole process, so init() and cleanup()
// bracket every test to keep one from leaking into the next.
class SimulFrameTest : public QObject
{
    Q_OBJECT

private:
    template <class T>
    T *child(const char *name) const
    {
        // Widgets are found by object name, so renaming one in the page breaks the tests at run
        // time, not at build time. A missing name aborts the whole program through qFatal, which
        // lets callers use the result without a null check.
        T *widget = m_frame->findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no child %s", name);
        return widget;
    }

    QString state() const { return child<QLabel>("EtatPanel")->text(); }
    QString time() const { return child<QLabel>("TempsPanel")->text(); }
    ValueGrid *grid() const { return child<ValueGrid>("CanauxValueListEditor"); }
    QStringList messages() const
    {
        // Splitting an empty pane still gives one empty string, so first() and last() can be
        // called on the result in any case.
        return child<QTextEdit>("MessageRichEdit")->toPlainText().split(QLatin1Char('\n'));
    }

    void open(const QString &document, const QString &trialType, const QString &functions)
    {
        // The functions directory and the document are in place before the page loads from them,
        // and the trial type is picked last, once the page has loaded. In a combo box that is not
        // editable, a name absent from the list leaves the selection unchanged without an error.
        shell::programConfiguration().RepFichiersInf = functions;
        shell::currentDocument().load(document);
        m_frame->loadFromDocument();
        child<QComboBox>("STCombobox")->setCurrentText(trialType);
    }

    // Types into a value cell as the user does, then Enter.
    void type(const QString &channel, const QString &keys)
    {
        ValueGrid *values = grid();
        // findItems searches every column, hence the check that the match lies in column 0, where
        // the channel names are. A failed QVERIFY returns from this helper only: the calling test
        // is marked as failed but goes on.
        const QList<QTableWidgetItem *> named = values->findItems(channel, Qt::MatchExactly);
        QVERIFY(!named.isEmpty() && named.front()->column() == 0);
        const int row = named.front()->row();
        values->setCurrentCell(row, 1);
        values->editItem(values->item(row, 1));
        auto *editor = values->findChild<QLineEdit *>(QStringLiteral("ValueEditor"));
        QVERIFY(editor);
        // Selecting all and deleting first empties the cell even when keys is empty, which is how
        // a test enters "nothing".
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, keys);
        QTest::keyClick(editor, Qt::Key_Return);
        // Enter commits and closes the editor from the event loop; the
        // closed editor goes, so that the next one is found.
        QCoreApplication::processEvents();
        // processEvents() alone does not deliver deferred deletions here, so they are flushed
        // explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void reinitialise() { child<QAction>("ReinitAction")->trigger(); }
    // The same action starts, suspends and resumes, so calling run() during a simulation toggles
    // the pause.
    void run() { child<QAction>("LancerSimulationAction")->trigger(); }

private Q_SLOTS:
    // Qt Test calls this before each test function, and cleanup() after it, even when the test
    // failed.
    void init()
    {
        // Each test its own experiments directory.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // Must come before the first change to the configuration below, and is released only in
        // cleanup().
        m_savedConfiguration.emplace();
        shell::Configuration &c = shell::programConfiguration();
        c.RepRacine = QStringLiteral(TAVILO_RESOURCE_DIR "/");
        // QTemporaryDir::path() has no trailing slash, while the directories in this configuration
        // are given with one.
        c.RepManips = m_dir->path() + QLatin1Char('/');
        c.NbProcess = 1;
        c.NumProcess = 1;
        m_frame = std::make_unique<SimulFrame>();
        m_frame->resize(1000, 700);
        // A child widget reports isVisible() only while its window is shown, which the source pane
        // test relies on.
        m_frame->show();
    }

    void cleanup()
    {
        // The page goes first, while the document and the configuration it was working with are
        // still in place.
        m_frame.reset();
        shell::currentDocument().close();
        m_savedConfiguration.reset();
    }

    void exampleRunsToItsEndAndShowsItsFinalValues()
    {
        open(kExample, QStringLiteral("Entrainement"), QStringLiteral(TAVILO_RESOURCE_DIR "/Fonctions/Inf/"));
        QCOMPARE(state(), QStringLiteral(" Etat : "));
        QVERIFY(!child<QAction>("LancerSimulationAction")->isEnabled());
        // Typed with a decimal comma; the run is expected to end with Force_filtre reading "3.5",
        // with a point.
        type(QStringLiteral("Force"), QStringLiteral("3,5"));
        type(QStringLiteral("Seuil"), QStringLiteral("1"));

        reinitialise();
        QCOMPARE(state(), QStringLiteral(" Etat : prêt"));
        QCOMPARE(time(), QStringLiteral("Temps : 0.0"));
        const QStringList lines = messages();
        // Only the first and last messages are pinned to a position; the ones between may come in
        // any order.
        QCOMPARE(lines.first(), QStringLiteral("Etape génération de code - Traitement de \"Entrainement\" :"));
        QVERIFY(lines.contains(QStringLiteral("Génération OK")));
        QVERIFY(lines.contains(QStringLiteral("Etape compilation - Traitement de \"Entrainement\" :")));
        QVERIFY(lines.contains(QStringLiteral("Compilation OK")));
        QCOMPARE(lines.last(), QStringLiteral("Simulateur prêt"));
        QVERIFY(QFile::exists(m_dir->filePath(QStringLiteral("BinSources/ST1.PAS"))));
        QAction *runAction = child<QAction>("LancerSimulationAction");
        QVERIFY(runAction->isEnabled());
        QCOMPARE(runAction->toolTip(), QStringLiteral("Lancer la simulation"));

        run();
        // The simulation advances while the event loop runs, so its end is polled for instead of
        // being compared at once.
        QTRY_COMPARE_WITH_TIMEOUT(state(), QStringLiteral(" Etat : arrêt"), RunTimeoutMs);
        QCOMPARE(time(), QStringLiteral("Temps : "));
        QVERIFY(!runAction->isEnabled());
        QCOMPARE(grid()->text(QStringLiteral("Force_filtre")), QStringLiteral("3.5"));
        QCOMPARE(grid()->text(QStringLiteral("Detection")), QStringLiteral("1"));
        // The runner is gone once the run has ended, so tests may dereference runner() only while
        // a simulation is in progress.
        QVERIFY(m_frame->runner() == nullptr);
    }

    void valueGridTakesNumbersAndConfirmsThem()
    {
        open(kExample, QStringLiteral("Test"), QStringLiteral(TAVILO_RESOURCE_DIR "/Fonctions/Inf/"));
        ValueGrid *values = grid();
        QCOMPARE(values->horizontalHeaderItem(0)->text(), QStringLiteral("Canal"));
        QCOMPARE(values->horizontalHeaderItem(1)->text(), QStringLiteral("Valeur"));
        QCOMPARE(values->text(QStringLiteral("Force")), QStringLiteral("0.0"));
        QCOMPARE(values->text(QStringLiteral("Bouton")), QStringLiteral("0"));
        // A digital input offers 0 and 1; outputs cannot be edited.
        QVERIFY(values->isChoice(QStringLiteral("Bouton")));
        QVERIFY(!values->isEditable(QStringLiteral("Consigne")));
        QVERIFY(!values->isEditable(QStringLiteral("Led")));
        QVERIFY(!values->isEditable(QStringLiteral("Detection")));
        QCOMPARE(values->item(1, 1)->background().color(), QColor(255, 238, 221));
        QCOMPARE(values->item(0, 1)->background().color(), QColor(Qt::white));

        // Letters, a second separator and a late "-" are refused.
        type(QStringLiteral("Force"), QStringLiteral("-a1.2.3-"));
        QCOMPARE(values->text(QStringLiteral("Force")), QStringLiteral("-1.23"));
        // Nothing, or a lone "-", counts as zero.
        type(QStringLiteral("Force"), QStringLiteral("-"));
        QCOMPARE(values->text(QStringLiteral("Force")), QStringLiteral("0.0"));
        type(QStringLiteral("Position"), QString());
        QCOMPARE(values->text(QStringLiteral("Position")), QStringLiteral("0.0"));
        QVERIFY(!values->hasFocus());

        // A value in its longest shortest form is shown whole, even with the
        // page at its narrowest.
        values->setValue(QStringLiteral("Consigne"), -2.44929359829471e-16);
        const QString shown = values->text(QStringLiteral("Consigne"));
        QCOMPARE(shown, QStringLiteral("-2.44929359829471E-16"));
        m_frame->resize(m_frame->minimumSizeHint());
        // Lets the layout apply the new size before the column is measured.
        QApplication::processEvents();
        QVERIFY2(values->columnWidth(1) >= values->fontMetrics().horizontalAdvance(shown) + 8,
                 qPrintable(QString::number(values->columnWidth(1))));
    }

    void failedCompilationShowsTheErrorState()
    {
        QTemporaryDir functions;
        // The broken function is the only one in this directory and takes the name Copie.pnf, so
        // the failure comes at the compilation step.
        QFile::copy(QStringLiteral(TAVILO_TEST_DATA_DIR "/simulation/Inf/Casse.pnf"),
                    functions.filePath(QStringLiteral("Copie.pnf")));
        open(kFaults, QStringLiteral("Pannes"), functions.path() + QLatin1Char('/'));
        reinitialise();
        QCOMPARE(state(), QStringLiteral(" Etat : ERREUR"));
        QCOMPARE(time(), QStringLiteral("Temps : "));
        QCOMPARE(child<QTabBar>("TabSet1")->currentIndex(), 1);
        const QStringList lines = messages();
        QVERIFY(lines.contains(QStringLiteral("Compilation KO")));
        QVERIFY(std::any_of(lines.begin(), lines.end(),
                            [](const QString &line) { return line.startsWith(QStringLiteral("*** ")); }));
        QVERIFY(!child<QAction>("LancerSimulationAction")->isEnabled());
    }

    void refusedGenerationSaysWhy()
    {
        QTemporaryDir directory;
        QFile source(kFaults);
        QVERIFY(source.open(QIODevice::ReadOnly));
        // replace() changes nothing when the text is not found, so the attributes must match
        // pannes.tvl to the byte, order and spacing included.
        const QByteArray document = source.readAll().replace("NOM=\"Compte\" GENRE=\"PUR\" FENUMPAR=\"1000\" TAILLE=\"1\" FORMAT=\"Entier\"",
                                            "NOM=\"Compte\" GENRE=\"PUR\" FENUMPAR=\"1000\" TAILLE=\"1\" FORMAT=\"Texte\"");
        const QString path = directory.filePath(QStringLiteral("texte.tvl"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(document);
        // Closing flushes the data to disk before open() reads the file back by its path.
        out.close();
        open(path, QStringLiteral("Pannes"), QStringLiteral(TAVILO_TEST_DATA_DIR "/simulation/Inf/"));
        reinitialise();
        QCOMPARE(state(), QStringLiteral(" Etat : ERREUR"));
        QVERIFY(messages().join(QLatin1Char('\n')).contains(QStringLiteral("\"Compte\" a le format \"Texte\"")));
    }

    void segmentErrorAsksAbortOrRetry()
    {
        test::ScriptedPrompts prompts;
        prompts.aborts << false << true; // Retry, then Abort
        open(kFaults, QStringLiteral("Pannes"), QStringLiteral(TAVILO_TEST_DATA_DIR "/simulation/Inf/"));
        type(QStringLiteral("Mode"), QStringLiteral("4"));
        type(QStringLiteral("Duree"), QStringLiteral("1000"));
        reinitialise();
        run();
        QTRY_COMPARE_WITH_TIMEOUT(state(), QStringLiteral(" Etat : arrêt"), RunTimeoutMs);
        const QString text = QStringLiteral("Erreur dans le segment EVENT : Panne du capteur");
        // Retry meets the same error again, so the two scripted answers account for two identical
        // entries.
        QCOMPARE(prompts.errors, (QStringList{text, text}));
        // FINISH ran in the step of the Abort.
        QCOMPARE(grid()->text(QStringLiteral("Fini")), QStringLiteral("1"));
    }

    void stopEndsAStuckLibraryAndTheNextReinitialiseWorks()
    {
        open(kFaults, QStringLiteral("Pannes"), QStringLiteral(TAVILO_TEST_DATA_DIR "/simulation/Inf/"));
        type(QStringLiteral("Mode"), QStringLiteral("5"));
        type(QStringLiteral("Duree"), QStringLiteral("1000"));
        reinitialise();
        run();
        // Keeps the event loop turning long enough for the run to be well under way before it is
        // stopped.
        QTest::qWait(200);
        QVERIFY(m_frame->runner() && m_frame->runner()->isRunning());
        child<QAction>("ArreterSimulationAction")->trigger();
        // Compared without polling: the stop must have taken effect by the time trigger() returns.
        QCOMPARE(state(), QStringLiteral(" Etat : arrêt"));

        // Only Mode is typed again. Duree keeps its 1000 across the stop, and Compte ends at the
        // same number.
        type(QStringLiteral("Mode"), QStringLiteral("0"));
        reinitialise();
        QCOMPARE(state(), QStringLiteral(" Etat : prêt"));
        run();
        QTRY_COMPARE_WITH_TIMEOUT(state(), QStringLiteral(" Etat : arrêt"), RunTimeoutMs);
        QCOMPARE(grid()->text(QStringLiteral("Compte")), QStringLiteral("1000"));
    }

    void pauseShowsTheValuesAndResumes()
    {
        open(kFaults, QStringLiteral("Vide"), QStringLiteral(TAVILO_TEST_DATA_DIR "/simulation/Inf/"));
        reinitialise();
        QAction *runAction = child<QAction>("LancerSimulationAction");
        run();
        QCOMPARE(runAction->toolTip(), QStringLiteral("Suspendre la simulation"));
        QTRY_VERIFY(m_frame->runner()->stepCount() > 0);
        run();
        QCOMPARE(runAction->toolTip(), QStringLiteral("Lancer la simulation"));
        // The tooltip changes at once, but the pause itself is waited for.
        QTRY_VERIFY(m_frame->runner()->isPaused());
        QVERIFY(state().startsWith(QStringLiteral(" Etat : EVENT")));
        QVERIFY(state().endsWith(QStringLiteral(" / PAUSE")));
        QVERIFY(time().startsWith(QStringLiteral("Temps : ")));
        // Taken during the pause, so that a higher count afterwards proves that steps are running
        // again.
        const qint64 steps = m_frame->runner()->stepCount();
        run();
        QTRY_VERIFY(m_frame->runner()->stepCount() > steps);
        child<QAction>("ArreterSimulationAction")->trigger();
        QCOMPARE(state(), QStringLiteral(" Etat : arrêt"));
    }

    void sourcePaneShowsTheGeneratedSource()
    {
        test::ScriptedPrompts prompts;
        open(kFaults, QStringLiteral("Vide"), QStringLiteral(TAVILO_TEST_DATA_DIR "/simulation/Inf/"));
        auto *button = child<QToolButton>("showInspectCodeSpeedButt");
        // Nothing has been generated yet, so the click yields the message; the same click after
        // reinitialise() opens the pane.
        button->click();
        QCOMPARE(prompts.messages,
                 QStringList{QStringLiteral("Aucune séquence type n'est sélectionnée ou il n'y a pas de fichier "
                                            "source pour cette séquence type !")});
        reinitialise();
        button->click();
        auto *source = child<QPlainTextEdit>("InspectCodeMemo");
        QVERIFY(source->isVisible());
        QVERIFY(source->toPlainText().startsWith(QStringLiteral("Library ST2;")));
        QCOMPARE(child<QLabel>("LigneNumPanel")->text(), QStringLiteral(" Ligne n°1"));
        QTextCursor cursor = source->textCursor();
        cursor.movePosition(QTextCursor::Down, QTextCursor::MoveAnchor, 4);
        source->setTextCursor(cursor);
        QCOMPARE(child<QLabel>("LigneNumPanel")->text(), QStringLiteral(" Ligne n°5"));
        QCOMPARE(button->toolTip(), QStringLiteral("Cacher code source Séquence type"));
        button->click();
        QVERIFY(!source->isVisible());
    }

    void closingTheDocumentEmptiesThePage()
    {
        open(kExample, QStringLiteral("Test"), QStringLiteral(TAVILO_RESOURCE_DIR "/Fonctions/Inf/"));
        reinitialise();
        // The page is cleared while a simulation is prepared but not started.
        m_frame->clearPage();
        QCOMPARE(child<QComboBox>("STCombobox")->count(), 0);
        QCOMPARE(grid()->rowCount(), 0);
        QVERIFY(m_frame->runner() == nullptr);
    }

private:
    // Not reset in cleanup(): the directory is removed when the next init() replaces it, or with
    // the test object after the last test.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SimulFrame> m_frame;
    std::optional<test::SavedProgramConfiguration> m_savedConfiguration;
};

// Supplies a main() that creates the QApplication the widgets need and runs the private slots as
// tests. The .moc include is required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(SimulFrameTest)
#include "SimulFrameTest.moc"
