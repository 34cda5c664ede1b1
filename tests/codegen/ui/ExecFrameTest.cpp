// The execution page wired to generation, compilation, the sources list and
// the hand-over to the executor, inside a stand-in main window.

#include "organisation/ui/PageTestSupport.h"
#include "support/ScriptedPrompts.h"

#include "codegen/ui/ExecFrame.h"
#include "codegen/ui/MessagePane.h"
#include "codegen/ui/RunSubjectDialog.h"
#include "pages/DocumentCommands.h"
#include "platform/Scripts.h"
#include "platform/TextFile.h"
#include "shell/Configuration.h"
#include "shell/CurrentDocument.h"
#include "shell/RandomGenerator.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>

using namespace tavilo;
using tavilo::codegen::TExecFrame;
using tavilo::codegen::TRunSubjectDialog;
using tavilo::test::answerNextDialog;

namespace {

// The main window as the page sees it: its document commands, recorded.
class HostWindow : public QWidget, public pages::DocumentCommands
{
public:
    // The page is a child widget of this window, which deletes it; the page member is only a way
    // to reach it.
    HostWindow()
        : page(new TExecFrame(this))
    {
    }

    // The call is noted before the refusal, so a test can tell a refused save from one that was
    // never asked for.
    bool saveDocumentCommand() override
    {
        calls << QStringLiteral("save");
        if (refuseSave)
            return false;
        shell::currentDocument().save();
        return true;
    }
    // The page is emptied while the document is still open, so it never goes on showing one that
    // has been closed.
    bool closeDocumentCommand() override
    {
        calls << QStringLiteral("close");
        page->clearPage();
        shell::currentDocument().close();
        return true;
    }
    void storeWindowPlacement() override { calls << QStringLiteral("placement"); }
    void endProgram() override { calls << QStringLiteral("end"); }
    // Both directions are logged as words in the same list as the other commands, which lets a
    // test check what happened between them.
    void suspendRefresh(bool suspended) override
    {
        calls << (suspended ? QStringLiteral("suspend") : QStringLiteral("resume"));
    }

    TExecFrame *page;
    // In order of arrival; tests compare the whole list, so an unexpected command fails as much as
    // a missing one.
    QStringList calls;
    bool refuseSave = false;
};

// Four trial types, and a subject with a done session, a session without
// trials and a session to do.
const QByteArray kSubjects = R"(
  <ST NOM="A" /><ST NOM="B" /><ST NOM="C" /><ST NOM="D" />
  <SUJET NOM="Paul" PARAMSFILEPATH="">
    <SESSION NOM="S1"><ESSAI NOMST="A" MODEDEM="Manuel" ETAT="EFFECTUE" /></SESSION>
    <SESSION NOM="S2" />
    <SESSION NOM="S3"><ESSAI NOMST="B" MODEDEM="Manuel" ETAT="NON EFFECTUE" /></SESSION>
  </SUJET>)";

// Puts the content after the experiment and channel settings, inside ROOT. The content is inserted
// as it is and must be well-formed XML.
QByteArray documentText(const QByteArray &content)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?><ROOT><EXPERIENCE FEG="1000" NBSESSIONS="0" NOM="x"><DUMMYNODEEXPE /></EXPERIENCE>
      <CTRLEAN AMPLITUDE="-10-10V" SEDIFF="SE" /><CTRLSAN AMPLITUDE="-10-10V" /><CTRLESNUM FE="1000" />)"
           + content + "</ROOT>";
}

QStringList texts(const QListWidget *list)
{
    QStringList result;
    for (int row = 0; row < list->count(); ++row)
        result << list->item(row)->text();
    return result;
}

} // namespace

// Each slot runs between init and cleanup, on a window, directory and configuration of its own.
// Tests act through the page's real buttons, found by object name, and then read the recorded
// commands, the prompts, the message pane or the files left behind.
class ExecFrameTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // The trailing slash matters: the paths below are made by plain concatenation.
        m_root = m_dir->filePath(QStringLiteral("racine/"));
        QDir().mkpath(m_root + QStringLiteral("Fonctions/Inf"));
        const QDir library(QStringLiteral(TAVILO_RESOURCE_DIR "/Fonctions/Inf"));
        // Copies the include files into the temporary root, so that programs generated there find
        // them without the tests writing to the resource directory.
        for (const QString &name : library.entryList({QStringLiteral("*.INC")}, QDir::Files))
            QFile::copy(library.filePath(name), m_root + QStringLiteral("Fonctions/Inf/") + name);

        // This is a reference to the program-wide configuration. The copy must be taken before the
        // assignment below, since cleanup puts it back for the next test.
        shell::Configuration &c = shell::programConfiguration();
        m_saved = c;
        c = shell::defaultConfiguration(m_root);
        c.RepManips = m_dir->filePath(QStringLiteral("manips/"));
        c.RepADBasic = QStringLiteral(TAVILO_ADBASIC_DIR);
        // TAVILO_ADBASIC_DIR has to end with a slash, as the program names are appended directly.
        c.adBasicProgramPath = c.RepADBasic + QStringLiteral("ADbasic");
        c.adBasicCompilerPath = c.RepADBasic + QStringLiteral("ADbasicCompiler");
        // The letter shows in the compiled file's extension: with processor 9 and process 1,
        // Test.BAS compiles to Test.T91.
        c.processorLetter = u'9';
        c.ShowAlphaBlending = false;
        QDir().mkpath(c.RepManips);
        // The executor notes what it was started with.
        platform::writeScript(m_root + QStringLiteral("Execute"),
                              {QStringLiteral("printf '%s\\n' \"$@\" > ") + platform::quoteScriptArgument(argumentsFile())});

        // The window comes last, once the configuration and directories its page works with are in
        // place.
        m_host = std::make_unique<HostWindow>();
        m_host->resize(1000, 700);
    }

    // Takes things down in the reverse order of use: the window goes before the document and
    // configuration its page refers to, and the directory goes last, when nothing uses its files
    // any more.
    void cleanup()
    {
        m_host.reset();
        shell::currentDocument().close();
        shell::programConfiguration() = m_saved;
        m_dir.reset();
    }

    // The example has two trial types, hence two OK lines and two pairs of files: the .BAS from
    // generation and the .T91 from compilation. The pane still starts with the generation title,
    // so compiling adds to the text and does not replace it.
    void generationThenCompilationOfTheExampleIsOkForEveryTrialType()
    {
        open(QStringLiteral(TAVILO_RESOURCE_DIR "/Exemples/Reaction.tvl"));
        checkAll();
        click("GenerationButton");
        click("CompilationButton");
        const QString text = pane()->toPlainText();
        QCOMPARE(text.count(QStringLiteral("   ***   Compilation OK")), 2);
        QVERIFY(!text.contains(QStringLiteral("KO")));
        QVERIFY(text.startsWith(QStringLiteral("GENERATION DU CODE ADBASIC")));
        QCOMPARE(texts(sources()), (QStringList{"Entrainement.BAS", "Entrainement.T91", "Test.BAS", "Test.T91"}));
    }

    void aBrokenFunctionShowsTheCompilerErrorsInRed()
    {
        open(QStringLiteral(TAVILO_RESOURCE_DIR "/Exemples/Reaction.tvl"));
        // The handle edits the open document in memory, so the generation sees the misspelt name.
        // Its trial type index 1 must be the same as the row checked below, or the broken function
        // would not be compiled.
        document::TXMLCodeLineType line =
            shell::currentDocument().root().ST().Items(1).BLOC().Items(1).FONCTION().Items(1).ADBASIC().CODE().Items(0);
        line.setTEXT(QStringLiteral("IF (Force_filtre > Seuill) THEN"));
        m_host->page->checkTrialType(1);
        click("GenerationButton");
        click("CompilationButton");
        QVERIFY(pane()->toPlainText().contains(QStringLiteral("   ***   Compilation KO")));
        const QTextBlock error = blockContaining(QStringLiteral("\"Seuill\" n'est pas déclaré"));
        QVERIFY(error.isValid());
        // Only the first fragment of the block is examined, which is enough to see the colour and
        // weight the error starts with.
        const QTextCharFormat format = error.begin().fragment().charFormat();
        QCOMPARE(format.foreground().color(), QColor(Qt::red));
        QCOMPARE(format.fontWeight(), int(QFont::Bold));
        // The error's fields (file, line, message) are on lines of their own.
        QVERIFY(error.text().contains(QChar::LineSeparator));
    }

    // No row is checked after opening. The three refusals are expected in the order of the clicks,
    // with their exact wording.
    void commandsNeedACheckedTrialType()
    {
        open(writeDocument(kSubjects));
        test::ScriptedPrompts prompts;
        click("GenerationButton");
        click("CompilationButton");
        click("TestButton");
        QCOMPARE(prompts.messages, (QStringList{"Aucune séquence type de sélectionné !",
                                                "Aucune séquence type de sélectionnée !",
                                                "Aucune séquence type de sélectionnée !"}));
    }

    // With only row 1 checked, the states go from no, yes, no, no to yes, no, yes, yes.
    void theToggleButtonInvertsEveryCheck()
    {
        open(writeDocument(kSubjects));
        m_host->page->checkTrialType(1);
        click("InvertChecksButton");
        QCOMPARE(checked(), (QList<bool>{true, false, true, true}));
    }

    // Rows 1 and 3 are checked and the executor receives "1", the zero-based row of the first. The
    // document is unmodified, so no save appears before the close.
    void testStartsTheExecutorOnTheFirstCheckedTrialTypeAndEnds()
    {
        const QString path = writeDocument(kSubjects);
        open(path);
        m_host->page->checkTrialType(1);
        m_host->page->checkTrialType(3);
        click("TestButton");
        QCOMPARE(m_host->calls, (QStringList{"close", "placement", "end"}));
        QVERIFY(!shell::currentDocument().isOpen());
        // The executor is a separate process, so its file appears some time after the click; the
        // comparison is retried until it matches or times out.
        QTRY_COMPARE(executorArguments(), (QStringList{path, "TEST", "1"}));
    }

    // init wrote the script, so it is removed here. The launch must fail before the document is
    // closed: no command is recorded, a single message is shown and no Run.sh remains.
    void aMissingExecutorLeavesTheDocumentOpen()
    {
        QFile::remove(m_root + QStringLiteral("Execute"));
        open(writeDocument(kSubjects));
        m_host->page->checkTrialType(0);
        test::ScriptedPrompts prompts;
        click("TestButton");
        QVERIFY(m_host->calls.isEmpty());
        QVERIFY(shell::currentDocument().isOpen());
        QCOMPARE(prompts.messages.size(), 1);
        QVERIFY(prompts.messages.front().contains(QStringLiteral("est introuvable ou ne peut pas être lancé")));
        QVERIFY(!QFile::exists(shell::programConfiguration().RepManips + QStringLiteral("Run.sh")));
    }

    void nothingIsLaunchedWhenTheSaveDoesNotHappen()
    {
        open(writeDocument(kSubjects));
        // The modified mark is what makes the page ask for a save. The refusal then has to stop
        // everything, leaving "save" as the only command.
        shell::currentDocument().setModified(true);
        m_host->refuseSave = true;
        m_host->page->checkTrialType(0);
        click("TestButton");
        QCOMPARE(m_host->calls, QStringList{"save"});
        QVERIFY(shell::currentDocument().isOpen());
    }

    void severalSessionsRunInTheChosenOrder()
    {
        const QString path = writeDocument(kSubjects);
        open(path);
        test::ScriptedPrompts prompts; // the warning about S2
        // The answer is prepared before the click, because the dialog is opened and closed while
        // the click is being handled.
        answerNextDialog<TRunSubjectDialog>([](TRunSubjectDialog *dialog) {
            dialog->findChild<QListWidget *>(QStringLiteral("SubjectList"))->setCurrentRow(0);
            dialog->findChild<QRadioButton *>(QStringLiteral("SeveralSessionsRadio"))->setChecked(true);
            auto *available = dialog->findChild<QListWidget *>(QStringLiteral("AvailableList"));
            for (const char *item : {"3-S3", "1-S1", "2-S2"}) {
                // The selection is cleared each time so that every click on Add moves one session,
                // and the order of the clicks becomes the order of the run.
                available->clearSelection();
                available->findItems(QLatin1String(item), Qt::MatchExactly).front()->setSelected(true);
                dialog->findChild<QPushButton *>(QStringLiteral("AddButton"))->click();
            }
        });
        click("ExecutionButton");
        QCOMPARE(m_host->calls, (QStringList{"close", "end"})) ;
        // The list shows sessions from 1 and the executor counts from 0: 3-S3, 1-S1, 2-S2 become
        // (2-0-1). The "0" before it is the subject's row. S2 has no trials, which gives a warning
        // but does not take it out of the run.
        QTRY_COMPARE(executorArguments(), (QStringList{path, "EXEC", "0", "(2-0-1)"}));
        QCOMPARE(prompts.messages, QStringList{"Aucun essai pour la session S2"});
    }

    void aSessionAlreadyDoneIsNotRunAgain()
    {
        open(writeDocument(kSubjects));
        test::ScriptedPrompts prompts;
        answerNextDialog<TRunSubjectDialog>([](TRunSubjectDialog *dialog) {
            dialog->findChild<QListWidget *>(QStringLiteral("SubjectList"))->setCurrentRow(0);
            // Two sessions out of three give 66, cut down from 66.67. Only S3 still has a trial to
            // do, so S2, which has no trials, counts as done.
            QCOMPARE(dialog->findChild<QProgressBar *>(QStringLiteral("SessionsGauge"))->value(), 66);
            dialog->findChild<QListWidget *>(QStringLiteral("SessionList"))->setCurrentRow(0);
            QCOMPARE(dialog->findChild<QProgressBar *>(QStringLiteral("TrialsGauge"))->value(), 100);
        });
        click("ExecutionButton");
        QVERIFY(m_host->calls.isEmpty());
        // The last message is the refusal; with no command recorded either, the document has
        // stayed open.
        QCOMPARE(prompts.messages.last(), QStringLiteral("La session est totalement effectuée !"));
    }

    void randomisingOneChosenSessionChangesNothing()
    {
        open(writeDocument(kSubjects));
        test::ScriptedPrompts prompts;
        shell::RandomGenerator random(3);
        // The dialog is built directly, without the page, so the test can look at its lists
        // between clicks. The generator has a fixed seed to keep runs repeatable.
        TRunSubjectDialog dialog(shell::currentDocument().root(), random);
        dialog.show();
        dialog.findChild<QListWidget *>(QStringLiteral("SubjectList"))->setCurrentRow(0);
        dialog.findChild<QRadioButton *>(QStringLiteral("SeveralSessionsRadio"))->setChecked(true);
        auto *available = dialog.findChild<QListWidget *>(QStringLiteral("AvailableList"));
        available->item(2)->setSelected(true);
        dialog.findChild<QPushButton *>(QStringLiteral("AddButton"))->click();
        dialog.findChild<QPushButton *>(QStringLiteral("RandomiseButton"))->click();
        QCOMPARE(dialog.chosenItems(), QStringList{"3-S3"});
        dialog.findChild<QPushButton *>(QStringLiteral("AddAllButton"))->click();
        // Adding all keeps what was already chosen in front and appends the rest in list order,
        // which also empties the available list.
        QCOMPARE(dialog.chosenItems(), (QStringList{"3-S3", "1-S1", "2-S2"}));
        QCOMPARE(texts(available), QStringList{});
    }

    void deletingASourceTakesItsProcessAndErrorFile()
    {
        // With processor B and process 2 the compiled file ends in tB2. These settings and the
        // files below must be in place before open, which fills the sources list.
        shell::Configuration &c = shell::programConfiguration();
        c.SystemType = QStringLiteral("ADWINPRO II");
        c.processorLetter = u'B';
        c.NumProcess = 2;
        c.NbProcess = 2;
        const QString sourcesDir = c.RepManips + QStringLiteral("BinSources/");
        QDir().mkpath(sourcesDir);
        for (const char *name : {"ST1.BAS", "ST1.tB2", "ST1.ERR", "ST2.BAS"}) {
            QFile file(sourcesDir + QLatin1String(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        open(writeDocument(kSubjects));
        // The .ERR file is not listed. ST2 has no compiled file, and a "?" stands in its place.
        QCOMPARE(texts(sources()), (QStringList{"ST1.BAS", "ST1.tB2", "ST2.BAS", "?"}));

        test::ScriptedPrompts prompts;
        // The confirmation is answered from this queue, so the yes must be there before the key is
        // pressed.
        prompts.answers << true;
        sources()->setCurrentRow(0);
        QTest::keyClick(sources(), Qt::Key_Delete);
        QCOMPARE(prompts.questions, QStringList{"Etes-vous certain de vouloir supprimer ce fichier ?"});
        // Deleting the ST1.BAS row also removes ST1.tB2 and the unlisted ST1.ERR, while ST2.BAS is
        // left alone.
        QCOMPARE(QDir(sourcesDir).entryList(QDir::Files), QStringList{"ST2.BAS"});
        QCOMPARE(texts(sources()), (QStringList{"ST2.BAS", "?"}));
    }

    // Without a plugged window the button only gives a message. With one, the refresh is suspended
    // before the window opens and resumed after it returns.
    void calibrationOpensThePluggedWindowWithTheRefreshStopped()
    {
        open(writeDocument(kSubjects));
        test::ScriptedPrompts prompts;
        click("CalibrationButton");
        QCOMPARE(prompts.messages.size(), 1);
        QVERIFY(prompts.messages.front().contains(QStringLiteral("n'est pas disponible")));

        QWidget *openedOver = nullptr;
        m_host->page->setCalibrationWindow([&](QWidget *over) {
            openedOver = over;
            m_host->calls << QStringLiteral("calibration");
        });
        // Drops whatever the first click recorded, so the final list belongs to the second click
        // alone.
        m_host->calls.clear();
        click("CalibrationButton");
        QCOMPARE(openedOver, static_cast<QWidget *>(m_host->page));
        QCOMPARE(m_host->calls, (QStringList{"suspend", "calibration", "resume"}));
    }

private:
    // Used both by the script written in init and by the reader below, so the two cannot disagree
    // on the place.
    QString argumentsFile() const { return m_dir->filePath(QStringLiteral("executor-arguments.txt")); }
    // What the executor was started with, once it has written it.
    QStringList executorArguments() const
    {
        // An empty list while the file does not exist lets the retried comparisons wait for the
        // executor.
        return QFile::exists(argumentsFile()) ? platform::readTextFileLines(argumentsFile()) : QStringList();
    }

    // Always writes manip.tvl, so a second call in one test overwrites the first document. The
    // file is closed on leaving the function, before the caller can load it.
    QString writeDocument(const QByteArray &content) const
    {
        const QString path = shell::programConfiguration().RepManips + QStringLiteral("manip.tvl");
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(documentText(content));
        return path;
    }

    // The document must be loaded first, since the page then fills itself from the current one;
    // the last call does what showing the page would do.
    void open(const QString &path)
    {
        shell::currentDocument().load(path);
        m_host->page->loadFromDocument();
        m_host->page->refreshOnShow();
    }

    void click(const char *name)
    {
        auto *button = m_host->page->findChild<QAbstractButton *>(QLatin1String(name));
        // A failed check returns from this helper only, which avoids using a null button, and the
        // test function itself goes on.
        QVERIFY2(button, name);
        button->click();
    }

    QListWidget *trialTypes() const { return m_host->page->findChild<QListWidget *>(QStringLiteral("TrialTypeList")); }
    QListWidget *sources() const { return m_host->page->findChild<QListWidget *>(QStringLiteral("SourcesList")); }
    codegen::MessagePane *pane() const
    {
        return m_host->page->findChild<codegen::MessagePane *>(QStringLiteral("MessagePane"));
    }

    void checkAll()
    {
        // The rows are counted from the page's own list, so this works for any document that is
        // open.
        for (int row = 0; row < trialTypes()->count(); ++row)
            m_host->page->checkTrialType(row);
    }

    QList<bool> checked() const
    {
        QList<bool> result;
        for (int row = 0; row < trialTypes()->count(); ++row)
            result << m_host->page->isTrialTypeChecked(row);
        return result;
    }

    // Gives the first matching block, or an invalid one when none matches, so callers check
    // isValid before using it.
    QTextBlock blockContaining(const QString &text) const
    {
        for (QTextBlock block = pane()->document()->begin(); block.isValid(); block = block.next()) {
            if (block.text().contains(text))
                return block;
        }
        return {};
    }

    std::unique_ptr<QTemporaryDir> m_dir; // one per test function
    QString m_root;
    shell::Configuration m_saved;
    std::unique_ptr<HostWindow> m_host;
};

// Provides main with a widget application. The .moc include below is required because the Q_OBJECT
// class is declared in a source file.
QTEST_MAIN(ExecFrameTest)
#include "ExecFrameTest.moc"
