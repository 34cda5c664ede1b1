// The "Sujets" page wired to the subject operations: the subject dialog,
// messages and confirmation, the data directory, attributes and the
// parameter grid.

#include "PageTestSupport.h"
#include "support/ScriptedPrompts.h"

#include "organisation/Subjects.h"
#include "organisation/ui/AttributeEditor.h"
#include "organisation/ui/OrgaFrame.h"
#include "organisation/ui/OrganisationGrid.h"
#include "organisation/ui/SubjectDialog.h"
#include "organisation/ui/SubjectsPage.h"
#include "pages/ProgramEvents.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

using namespace tavilo;
using namespace tavilo::organisation;
using tavilo::test::answerNextDialog;
using tavilo::test::buttonNamed;
using namespace tavilo::test;

namespace {

// Drives the subject page inside a real OrgaFrame and checks what each user action leaves in the
// list widget, the open document and the folders on disk. init builds a new document and frame for
// each test and cleanup drops them, while the temporary directory is shared by the whole run.
// Dialog handlers and scripted answers are set up before the click, key or signal that needs them,
// because the dialog or question comes up while that event is handled. Signal spies on
// ProgramEvents show what the page tells the rest of the program.
QStringList listed(const QListWidget *list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

// The index is the zero-based position among the document's subjects. Setters called on the
// returned object must reach the document itself: the parameter file test sets a path this way and
// then works from the root.
document::TXMLSUJETType documentSubject(int index)
{
    return shell::currentDocument().root().SUJET().Items(index);
}

} // namespace

class SubjectsPageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The document has to be open before the frame loads from it, and the page is looked up once
    // its tab is current.
    void init()
    {
        QVERIFY(m_dir.isValid());
        // The trailing slash matters: the tests append a subject's name directly to this path to
        // get its data directory.
        m_manips = m_dir.filePath(QStringLiteral("manips")) + u'/';
        // mkpath also succeeds when the directory is already there, as it is from the second test
        // on.
        QDir().mkpath(m_manips);
        m_document.emplace(m_dir.filePath(QStringLiteral("manip.tvl")), m_manips);
        m_frame = std::make_unique<OrgaFrame>();
        m_frame->loadFromDocument();
        tabs(m_frame.get())->setCurrentIndex(1);
        m_page = subjectsPage(m_frame.get());
    }
    // The frame goes first, the reverse of init, so that it never outlives the document it shows.
    // m_page dangles from here until the next init.
    void cleanup()
    {
        m_frame.reset();
        m_document.reset();
    }

    void addingProposesTheNextNameAndRefusesADuplicate()
    {
        QSignalSpy reloads(&pages::ProgramEvents::instance(), &pages::ProgramEvents::reloadRequested);
        // The handler leaves the name field alone, so the name that later reaches the list is the
        // proposal itself.
        answerNextDialog<SubjectDialog>([](SubjectDialog *dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Sujet"));
            QCOMPARE(dialog->name(), QStringLiteral("SUJET2"));
        });
        buttonNamed(m_page, QStringLiteral("Ajouter ..."))->click();
        QCOMPARE(listed(subjectList(m_page)), (QStringList{"Paul", "SUJET2"}));
        // The parameter file is placed beside the document, not in the data directory: the
        // subject's name followed by .prm.
        QCOMPARE(documentSubject(1).PARAMSFILEPATH(), m_dir.filePath(QStringLiteral("SUJET2.prm")));
        QCOMPARE(reloads.size(), 1);
        QCOMPARE(reloads.first().first().value<pages::PageId>(), pages::PageId::Inspection);

        test::ScriptedPrompts prompts;
        // "PAUL" against the existing "Paul" shows that names are compared without regard to case.
        answerNextDialog<SubjectDialog>(
            [](SubjectDialog *dialog) { nameEdit(dialog)->setText(QStringLiteral("PAUL")); });
        buttonNamed(m_page, QStringLiteral("Ajouter ..."))->click();
        QCOMPARE(prompts.messages, QStringList{DuplicateSubjectMessage});
        QCOMPARE(subjectList(m_page)->count(), 2);
    }

    void renamingMovesTheDataDirectoryAndTellsTheInspectionView()
    {
        QDir().mkpath(m_manips + QStringLiteral("Paul"));
        subjectList(m_page)->setCurrentRow(0);
        // Created after the row is selected, so that the count covers the renaming alone.
        QSignalSpy reloads(&pages::ProgramEvents::instance(), &pages::ProgramEvents::reloadRequested);
        answerNextDialog<SubjectDialog>([](SubjectDialog *dialog) {
            QCOMPARE(dialog->name(), QStringLiteral("Paul"));
            nameEdit(dialog)->setText(QStringLiteral("Pierre"));
        });
        // The signal is emitted directly, which spares the test from simulating two clicks at the
        // item's position.
        emit subjectList(m_page)->itemDoubleClicked(subjectList(m_page)->item(0));
        QCOMPARE(listed(subjectList(m_page)), QStringList{"Pierre"});
        QVERIFY(QFileInfo::exists(m_manips + QStringLiteral("Pierre")));
        QCOMPARE(reloads.size(), 1);

        test::ScriptedPrompts prompts;
        // Taken as a path, this name would lead out of the data directory. It must be refused with
        // one message, and the subject keeps its name.
        answerNextDialog<SubjectDialog>(
            [](SubjectDialog *dialog) { nameEdit(dialog)->setText(QStringLiteral("../Pierre")); });
        emit subjectList(m_page)->itemDoubleClicked(subjectList(m_page)->item(0));
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(listed(subjectList(m_page)), QStringList{"Pierre"});
    }

    void enterRenamesTheSelectedSubjectAndDeleteAsksToRemoveIt()
    {
        QListWidget *subjects = subjectList(m_page);
        subjects->setCurrentRow(0);
        answerNextDialog<SubjectDialog>([](SubjectDialog *dialog) {
            QCOMPARE(dialog->name(), QStringLiteral("Paul"));
            nameEdit(dialog)->setText(QStringLiteral("Pierre"));
        });
        QTest::keyClick(subjects, Qt::Key_Return);
        QCOMPARE(listed(subjects), QStringList{"Pierre"});

        test::ScriptedPrompts prompts;
        // Delete acts on the selected subject, so the row is selected again after the renaming.
        subjects->setCurrentRow(0);
        prompts.answers.enqueue(true);
        QTest::keyClick(subjects, Qt::Key_Delete);
        QCOMPARE(prompts.questions, QStringList{DeleteSubjectQuestion});
        QCOMPARE(subjects->count(), 0);
    }

    void deletingAsksAndRemovesTheDataDirectory()
    {
        // The nested folder makes the removal recursive: deleting an empty "Paul" directory would
        // not be enough.
        QDir().mkpath(m_manips + QStringLiteral("Paul/s1"));
        subjectList(m_page)->setCurrentRow(0);
        test::ScriptedPrompts prompts;
        // Answering no must leave the subject in place; the same button is then used again with a
        // yes.
        prompts.answers.enqueue(false);
        buttonNamed(m_page, QStringLiteral("Supprimer"))->click();
        QCOMPARE(prompts.questions, QStringList{DeleteSubjectQuestion});
        QCOMPARE(subjectList(m_page)->count(), 1);

        prompts.answers.enqueue(true);
        buttonNamed(m_page, QStringLiteral("Supprimer"))->click();
        QCOMPARE(subjectList(m_page)->count(), 0);
        QCOMPARE(shell::currentDocument().root().SUJET().Count(), 0);
        QVERIFY(!QFileInfo::exists(m_manips + QStringLiteral("Paul")));
        QVERIFY(prompts.messages.isEmpty());
    }

    void aSubjectShowsItsSessionsAndItsParameterFile()
    {
        const QString prm = m_dir.filePath(QStringLiteral("Paul.prm"));
        QFile file(prm);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Names on the first line, then one line per trial, with decimal commas. The grid puts a
        // number column in front, so two parameters give three columns, and the second trial
        // starts with "2" for its number.
        file.write("P1;X\r\n0,5;1\r\n2;3\r\n");
        file.close();
        document::TXMLSUJETType paul = documentSubject(0);
        paul.setPARAMSFILEPATH(prm);
        // Setting the path alone is not enough for the test: the organisation is applied to
        // subject 0 before the page shows it.
        applyOrganisationToSubjects(shell::currentDocument().root(), {0});

        test::ScriptedPrompts prompts;
        subjectList(m_page)->setCurrentRow(0);
        // The unknown channel is reported when the subject is selected, yet its column X is still
        // shown.
        QCOMPARE(prompts.messages,
                 QStringList{QStringLiteral("Le canal X n'existe pas ou n'est pas un paramètre")});
        const OrganisationGrid *parameters = parameterGrid(m_page);
        QVERIFY(!parameters->isHidden());
        QCOMPARE(parameters->columnCount(), 3);
        QCOMPARE(parameters->rowCount(), 2);
        QCOMPARE(parameters->horizontalHeaderItem(2)->text(), QStringLiteral("X"));
        QCOMPARE(parameters->item(1, 0)->text(), QStringLiteral("2"));
        QCOMPARE(parameters->item(0, 1)->text(), QStringLiteral("0,5"));

        const OrganisationGrid *trials = trialsGrid(m_page);
        QCOMPARE(trials->rowCount(), 4);
        QCOMPARE(trials->item(3, 0)->text(), QStringLiteral("4"));
        QCOMPARE(trials->item(3, 1)->text(), QStringLiteral("S1"));

        QCOMPARE(attributeEditor(m_page)->rows(), (QList<SubjectAttribute>{{"Age", "27"}}));
    }

    void attributesAreWrittenBackWhenTheEditorLosesTheFocus()
    {
        m_frame->show();
        // Keyboard focus only moves in an active window, and this test depends on focus changes.
        QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
        subjectList(m_page)->setCurrentRow(0);
        QSignalSpy commands(&pages::ProgramEvents::instance(), &pages::ProgramEvents::mainCommandsEnabled);

        AttributeEditor *editor = attributeEditor(m_page);
        table(editor)->setFocus();
        QTRY_VERIFY(editor->hasFocusInside());
        // Entering the editor turns the main commands off, and leaving it turns them on again
        // after the write-back.
        QCOMPARE(commands.size(), 1);
        QCOMPARE(commands.last().first().toBool(), false);

        test::ScriptedPrompts prompts;
        editor->addRow();
        table(editor)->item(1, 0)->setText(QStringLiteral("Age")); // refused: already a name
        QCOMPARE(prompts.messages.size(), 1);
        // The refused name is blanked but row 1 stays. "Main" therefore goes into row 2, and the
        // three rows become two once the focus leaves.
        QCOMPARE(table(editor)->item(1, 0)->text(), QString());
        editor->addRow();
        table(editor)->item(2, 0)->setText(QStringLiteral("Main"));
        table(editor)->item(2, 1)->setText(QStringLiteral("gauche"));

        subjectList(m_page)->setFocus();
        QTRY_VERIFY(!editor->hasFocusInside());
        QCOMPARE(commands.last().first().toBool(), true);
        QCOMPARE(subjectAttributes(documentSubject(0)),
                 (QList<SubjectAttribute>{{"Age", "27"}, {"Main", "gauche"}}));
        QCOMPARE(table(editor)->rowCount(), 2); // the empty row was dropped
    }

private:
    // QtTest runs all the tests on one object, so folders made by one test are still there for the
    // next.
    QTemporaryDir m_dir;
    QString m_manips;
    // Optional so that init can open a new document for each test and cleanup can close it.
    std::optional<test::PageDocument> m_document;
    std::unique_ptr<OrgaFrame> m_frame;
    // Belongs to the frame; valid between init and cleanup only.
    SubjectsPage *m_page = nullptr;
};

QTEST_MAIN(SubjectsPageTest)
#include "SubjectsPageTest.moc"
