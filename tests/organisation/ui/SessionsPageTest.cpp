// The "Sessions - Essais" page wired to its operations: dialogs, menus,
// keyboard, colours, files and the distribution dialogs.

#include "PageTestSupport.h"
#include "support/ScriptedPrompts.h"

#include "organisation/Sessions.h"
#include "organisation/ui/DistributionDialog.h"
#include "organisation/ui/OrgaFrame.h"
#include "organisation/ui/OrganisationGrid.h"
#include "organisation/ui/SessionDialog.h"
#include "organisation/ui/SessionsPage.h"
#include "organisation/ui/StatisticsDialog.h"
#include "organisation/ui/SubjectChoiceDialog.h"
#include "pages/ProgramEvents.h"
#include "platform/Numbers.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QtTest>

#include <optional>

using namespace tavilo;
using namespace tavilo::organisation;
using tavilo::test::answerNextDialog;
using tavilo::test::actionNamed;
using tavilo::test::buttonNamed;
using tavilo::test::column;
using namespace tavilo::test;

namespace {

// Reads the program-wide document rather than the page, so a test can tell that a change reached
// the document and not only the grid. The index is zero-based.
document::TXMLSESSIONType documentSession(int index)
{
    return shell::currentDocument().root().SESSION().Items(index);
}

} // namespace

// Qt Test runs init() before and cleanup() after every test slot, so each test starts from a fresh
// kPageDocument: one session S1 of four trials, two trial types and the subject Paul. The tests
// act through the page's widgets or the document, then compare what the grids show with what the
// document holds.
class SessionsPageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // The document has to be in the program-wide slot before the frame loads from it. The same
        // step turns alpha blending off and points the experiments directory at the temporary one,
        // with a trailing slash.
        m_document.emplace(m_dir.filePath(QStringLiteral("manip.tvl")), m_dir.path() + u'/');
        m_frame = std::make_unique<OrgaFrame>();
        m_frame->loadFromDocument();
        m_page = sessionsPage(m_frame.get());
    }
    void cleanup()
    {
        // The frame goes while the document it shows is still open. Resetting m_document then
        // closes the document, and its saved configuration is put back last, when the member that
        // holds it is destroyed.
        m_frame.reset();
        m_document.reset();
    }

    void addingProposesTheNextNameAndRefusesABadNumber()
    {
        // Armed before the click, because the modal dialog shows up while the click is being
        // handled.
        answerNextDialog<SessionDialog>([](SessionDialog *dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Session"));
            // S1 is the only session, so the proposed name carries the number 2, whatever the
            // NBSESSIONS attribute of the document says (0 here).
            QCOMPARE(dialog->name(), QStringLiteral("SESSION2"));
            QCOMPARE(dialog->trialCountText(), QStringLiteral("1"));
            nameEdit(dialog)->setText(QStringLiteral("Matin"));
            trialCountEdit(dialog)->setText(QStringLiteral("3"));
        });
        buttonNamed(m_page, QStringLiteral("Ajouter ..."))->click();
        QCOMPARE(column(sessionsGrid(m_page), 0), (QStringList{"S1", "Matin"}));
        QCOMPARE(column(sessionsGrid(m_page), 1), (QStringList{"4", "3"}));

        // Stands in for the message boxes from here on and collects their texts. It has to exist
        // before the click that brings the refusal.
        test::ScriptedPrompts prompts;
        answerNextDialog<SessionDialog>(
            [](SessionDialog *dialog) { trialCountEdit(dialog)->setText(QStringLiteral("trois")); });
        buttonNamed(m_page, QStringLiteral("Ajouter ..."))->click();
        // One message, and the row count stays at 2 (S1 and Matin): a refused number adds no
        // session at all.
        QCOMPARE(prompts.messages, QStringList{platform::notAnIntegerMessage(u"trois")});
        QCOMPARE(sessionsGrid(m_page)->rowCount(), 2);
    }

    void aSessionShowsItsTrialsInTintedRowsAndCanBeResized()
    {
        // Making a row current is what loads that session's trials into the second grid.
        sessionsGrid(m_page)->setCurrentCell(0, 0);
        QCOMPARE(m_page->currentSession(), 0);
        const OrganisationGrid *trials = trialsGrid(m_page);
        QCOMPARE(column(trials, 0), (QStringList{"1", "2", "3", "4"}));
        // Odd and even go by the displayed trial number, not the row index: row 0 shows trial 1
        // and takes the odd colour.
        QCOMPARE(trials->item(0, 1)->background().color(), OrganisationGrid::oddRowColour());
        QCOMPARE(trials->item(1, 1)->background().color(), QColor(255, 238, 221));
        QCOMPARE(trials->palette().color(QPalette::Highlight), QColor(223, 248, 255));
        QCOMPARE(trials->item(2, 3)->textAlignment(), int(Qt::AlignCenter));

        answerNextDialog<SessionDialog>([](SessionDialog *dialog) {
            QCOMPARE(dialog->name(), QStringLiteral("S1"));
            QCOMPARE(dialog->trialCountText(), QStringLiteral("4"));
            trialCountEdit(dialog)->setText(QStringLiteral("2"));
        });
        // Emitting the grid's signal stands for a double click without depending on where the cell
        // lies on screen.
        emit sessionsGrid(m_page)->cellDoubleClicked(0, 0);
        QCOMPARE(trials->rowCount(), 2);
        // The grid and the document are both checked, since shrinking from 4 trials to 2 has to
        // remove them from the document too.
        QCOMPARE(documentSession(0).ESSAI().Count(), 2);

        // S1 is the last session, so its removal also empties the trials grid and leaves no
        // current session, which is reported as -1.
        buttonNamed(m_page, QStringLiteral("Supprimer"))->click();
        QCOMPARE(sessionsGrid(m_page)->rowCount(), 0);
        QCOMPARE(trials->rowCount(), 0);
        QCOMPARE(m_page->currentSession(), -1);
    }

    void enterOpensTheSelectedSessionAndDeleteRemovesIt()
    {
        OrganisationGrid *sessions = sessionsGrid(m_page);
        sessions->setCurrentCell(0, 0);
        sessions->selectRow(0);
        answerNextDialog<SessionDialog>([](SessionDialog *dialog) {
            QCOMPARE(dialog->name(), QStringLiteral("S1"));
            nameEdit(dialog)->setText(QStringLiteral("Matin"));
        });
        QTest::keyClick(sessions, Qt::Key_Return);
        QCOMPARE(column(sessions, 0), QStringList{"Matin"});

        // The row is selected again so that the key press does not rely on the rename having kept
        // the selection.
        sessions->selectRow(0);
        QTest::keyClick(sessions, Qt::Key_Delete);
        QCOMPARE(sessions->rowCount(), 0);
        QCOMPARE(shell::currentDocument().root().SESSION().Count(), 0);
    }

    void theTrialsMenuAppliesToTheSelectedRows()
    {
        sessionsGrid(m_page)->setCurrentCell(0, 0);
        OrganisationGrid *trials = trialsGrid(m_page);
        // Rows are zero-based and both ends are included: 1 to 2 means trials 2 and 3.
        trials->selectRowRange(1, 2);

        // Asking for the menu is not neutral: it also moves the current trial row to the start of
        // the selection.
        QMenu *menu = m_page->trialsMenu();
        QCOMPARE(m_page->currentTrialRow(), 1); // the first selected row becomes current
        QMenu *types = actionNamed(menu, QStringLiteral("Appliquer la Séquence Type ..."))->menu();
        QCOMPARE(types->actions().size(), 2);
        // "&" is shown as itself and the exact name is written.
        QCOMPARE(types->actions().at(1)->text(), QStringLiteral("B && C"));
        // Only rows 1 and 2 take the type, and the selection must survive the change, because the
        // next two actions rely on the same rows still being selected.
        types->actions().at(1)->trigger();
        QCOMPARE(column(trials, 1), (QStringList{"?", "B & C", "B & C", "?"}));
        QCOMPARE(trials->selectedRowRange(), std::make_pair(1, 2));

        actionNamed(m_page->trialsMenu(), QStringLiteral("Marquer la sélection comme \"EFFECTUE\""))
            ->trigger();
        // The second entry of the submenu is the automatic start, as the check on column 2 shows.
        actionNamed(m_page->trialsMenu(), QStringLiteral("Appliquer le Mode de Démarrage ..."))
            ->menu()
            ->actions()
            .at(1)
            ->trigger();
        QCOMPARE(column(trials, 3), (QStringList{"NON EFFECTUE", "EFFECTUE", "EFFECTUE", "NON EFFECTUE"}));
        QCOMPARE(column(trials, 2), (QStringList{"Manuel", "Automatique", "Automatique", "Manuel"}));

        // Copy rows 2-3 and paste them from row 3: the last one falls off.
        actionNamed(m_page->trialsMenu(), QStringLiteral("Copier les Essais sélectionnées"))->trigger();
        // The row set here has to hold through the next trialsMenu() call, which can itself change
        // the current row. A paste at row 1 instead would leave "?" in row 3.
        m_page->setCurrentTrialRow(2);
        actionNamed(m_page->trialsMenu(), QStringLiteral("Coller les Essais copiés"))->trigger();
        QCOMPARE(column(trials, 1), (QStringList{"?", "B & C", "B & C", "B & C"}));
        // The two copies land in rows 2 and 3. They bring their type but not their state: row 2
        // was "EFFECTUE" and goes back to "NON EFFECTUE", while row 1, not pasted over, keeps its
        // own.
        QCOMPARE(column(trials, 3), (QStringList{"NON EFFECTUE", "EFFECTUE", "NON EFFECTUE", "NON EFFECTUE"}));
    }

    void ctrlASelectsEveryTrialAndMakesTheFirstCurrent()
    {
        sessionsGrid(m_page)->setCurrentCell(0, 0);
        // A current session is not enough for the first entry, which needs selected trials. The
        // menu is asked for again after Ctrl+A to read its new state.
        QVERIFY(!m_page->trialsMenu()->actions().first()->isEnabled());
        QTest::keyClick(trialsGrid(m_page), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(trialsGrid(m_page)->selectedRowRange(), std::make_pair(0, 3));
        QCOMPARE(m_page->currentTrialRow(), 0);
        QVERIFY(m_page->trialsMenu()->actions().first()->isEnabled());
    }

    void theSessionMenuCopiesPastesAndMarks()
    {
        // The session exists in the grid, but none is current yet, so there is nothing to copy.
        QVERIFY(!actionNamed(m_page->sessionMenu(), QStringLiteral("Copier la Session"))->isEnabled());
        sessionsGrid(m_page)->setCurrentCell(0, 0);
        actionNamed(m_page->sessionMenu(), QStringLiteral("Marquer la Session comme \"EFFECTUE\""))
            ->trigger();
        // Marking a session marks each of its four trials.
        QCOMPARE(column(trialsGrid(m_page), 3), QStringList(4, QStringLiteral("EFFECTUE")));
        actionNamed(m_page->sessionMenu(), QStringLiteral("Copier la Session"))->trigger();

        // Written straight to the document, behind the page's back, hence the reload. The session
        // starts with no trials, so those counted later can only come from the paste.
        organisation::addSession(shell::currentDocument().root(), QStringLiteral("S2"), QStringLiteral("0"));
        m_page->reload();
        // The range takes in S1, the source of the copy, as well as S2.
        sessionsGrid(m_page)->selectRowRange(0, 1);
        actionNamed(m_page->sessionMenu(), QStringLiteral("Coller la Session"))->trigger();
        // Pasting brings the trials but leaves the target its own name.
        QCOMPARE(documentSession(1).NOM(), QStringLiteral("S2"));
        QCOMPARE(documentSession(1).ESSAI().Count(), 4);
        // The copy was taken after the marking, yet the pasted trials start as not done. The
        // source, although selected as a target, keeps its "EFFECTUE".
        QCOMPARE(documentSession(1).ESSAI().Items(0).ETAT(), QStringLiteral("NON EFFECTUE"));
        QCOMPARE(documentSession(0).ESSAI().Items(0).ETAT(), QStringLiteral("EFFECTUE"));
    }

    void aCopyForgottenAfterADeletionIsExplainedWhenPasting()
    {
        organisation::addSession(shell::currentDocument().root(), QStringLiteral("S2"), QStringLiteral("2"));
        organisation::addSession(shell::currentDocument().root(), QStringLiteral("S3"), QStringLiteral("2"));
        m_page->reload();
        test::ScriptedPrompts prompts;
        // The spy must be listening before the deletion, as it records only signals emitted after
        // its creation.
        QSignalSpy status(&pages::ProgramEvents::instance(), &pages::ProgramEvents::statusMessage);
        sessionsGrid(m_page)->setCurrentCell(0, 0);
        actionNamed(m_page->sessionMenu(), QStringLiteral("Copier la Session"))->trigger();
        trialsGrid(m_page)->selectRowRange(0, 1);
        actionNamed(m_page->trialsMenu(), QStringLiteral("Copier les Essais sélectionnées"))->trigger();

        // S3 is neither the source of a copy nor a later target, yet deleting it drops both the
        // copied session and the copied trials. A single status message covers the two.
        sessionsGrid(m_page)->setCurrentCell(2, 0);
        buttonNamed(m_page, QStringLiteral("Supprimer"))->click();
        QCOMPARE(status.size(), 1);
        QCOMPARE(status.first().first().toString(), QStringLiteral("Copie oubliée : une session a été supprimée"));

        sessionsGrid(m_page)->setCurrentCell(1, 0);
        sessionsGrid(m_page)->selectRowRange(1, 1);
        actionNamed(m_page->sessionMenu(), QStringLiteral("Coller la Session"))->trigger();
        // Taking the message out of the list leaves it empty for the next check, and for the final
        // one that expects no message.
        QCOMPARE(prompts.messages.takeFirst(), QStringLiteral("La session copiée a été oubliée : une session a été "
                                                              "supprimée. Copiez-la de nouveau."));
        QCOMPARE(documentSession(1).ESSAI().Count(), 2); // unchanged
        m_page->setCurrentTrialRow(0);
        actionNamed(m_page->trialsMenu(), QStringLiteral("Coller les Essais copiés"))->trigger();
        QCOMPARE(prompts.messages.takeFirst(), QStringLiteral("Les essais copiés ont été oubliés : une session a été "
                                                              "supprimée. Copiez-les de nouveau."));

        // Copied again, the session pastes without a word.
        sessionsGrid(m_page)->setCurrentCell(0, 0);
        actionNamed(m_page->sessionMenu(), QStringLiteral("Copier la Session"))->trigger();
        sessionsGrid(m_page)->selectRowRange(1, 1);
        actionNamed(m_page->sessionMenu(), QStringLiteral("Coller la Session"))->trigger();
        QVERIFY(prompts.messages.isEmpty());
        // S2 had two trials and now has the four of S1, so the fresh copy was really pasted.
        QCOMPARE(documentSession(1).ESSAI().Count(), 4);
    }

    void gridsKeepTheirColumnsAndTheStatisticsShowTheirHeadingsWhole()
    {
        organisation::addSession(shell::currentDocument().root(), QStringLiteral("S2"), QStringLiteral("1"));
        m_page->reload();
        OrganisationGrid *trials = trialsGrid(m_page);
        const auto widths = [trials] {
            QList<int> list;
            for (int column = 0; column < trials->columnCount(); ++column)
                list << trials->columnWidth(column);
            return list;
        };
        sessionsGrid(m_page)->setCurrentCell(0, 0);
        const QList<int> first = widths();
        // S1 has four trials and S2 one, so widths that followed the contents or were reset on
        // loading would differ here.
        sessionsGrid(m_page)->setCurrentCell(1, 0);
        QCOMPARE(widths(), first);
        // Room either side of the text, and the headings' face whatever the page's colour.
        for (int column = 1; column < trials->columnCount(); ++column)
            QVERIFY(first[column] > trials->horizontalHeader()->sectionSizeHint(column));
        QCOMPARE(trials->horizontalHeader()->palette().color(QPalette::Window),
                 QApplication::palette().color(QPalette::Button));

        sessionsGrid(m_page)->setCurrentCell(0, 0);
        buttonNamed(m_page, QStringLiteral("Stats ..."))->click();
        StatisticsDialog *statistics = statisticsDialog(m_page);
        // Lets the pending layout and resize events run, so the sections have their final sizes
        // before they are measured.
        QApplication::processEvents();
        const OrganisationGrid *counts = table(statistics);
        for (int column = 0; column < counts->columnCount(); ++column) {
            // A section at least as wide as its size hint shows its heading uncut. On failure the
            // heading's text is printed to tell which column is too narrow.
            QVERIFY2(counts->horizontalHeader()->sectionSize(column) >= counts->horizontalHeader()->sectionSizeHint(column),
                     qPrintable(counts->horizontalHeader()->model()->headerData(column, Qt::Horizontal).toString()));
        }
        statistics->hide();
    }

    void theDistributionDialogOpensBesideTheTrials()
    {
        // A small frame in the corner of the screen leaves room beside it for the dialog, and
        // showing it gives the grid a real position.
        m_frame->setGeometry(0, 0, 420, 300);
        m_frame->show();
        sessionsGrid(m_page)->setCurrentCell(0, 0);
        buttonNamed(m_page, QStringLiteral("Répartir Séquences type ..."))->click();
        DistributionDialog *distribution = distributionDialog(m_page);
        QApplication::processEvents();
        const OrganisationGrid *trials = trialsGrid(m_page);
        // The dialog's frame geometry is in screen coordinates, so the grid's rectangle is mapped
        // to them before the two are compared.
        const QRect grid(trials->mapToGlobal(QPoint(0, 0)), trials->size());
        QVERIFY2(!distribution->frameGeometry().intersects(grid), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(distribution->x()).arg(distribution->y()).arg(distribution->width()).arg(distribution->height())));
        distribution->hide();
    }

    void exportAndImportGoThroughTheFileDialogs()
    {
        test::ScriptedPrompts prompts;
        const QString file = m_dir.filePath(QStringLiteral("orga.ini"));
        // Queued before the click, as the answer to the file dialog that the button opens. Each
        // dialog uses up one entry, so the import below needs its own.
        prompts.files.enqueue(file);
        buttonNamed(m_page, QStringLiteral("Exporter ..."))->click();
        QVERIFY(QFileInfo::exists(file));

        // Emptying the document first means that S1 can only come back from the exported file.
        shell::currentDocument().root().SESSION().Clear();
        m_page->reload();
        QCOMPARE(sessionsGrid(m_page)->rowCount(), 0);
        prompts.files.enqueue(file);
        buttonNamed(m_page, QStringLiteral("Importer ..."))->click();
        QCOMPARE(column(sessionsGrid(m_page), 0), QStringList{"S1"});
        QVERIFY(prompts.messages.isEmpty());
    }

    void theDistributionDialogsWorkOnTheCurrentSession()
    {
        buttonNamed(m_page, QStringLiteral("Répartir Séquences type ..."))->click();
        QVERIFY(!distributionDialog(m_page)); // no session is current
        sessionsGrid(m_page)->setCurrentCell(0, 0);
        buttonNamed(m_page, QStringLiteral("Répartir Séquences type ..."))->click();
        // Both dialogs stay open together while the test goes on working with the page, so neither
        // may be modal.
        buttonNamed(m_page, QStringLiteral("Stats ..."))->click();

        DistributionDialog *distribution = distributionDialog(m_page);
        QVERIFY(distribution->isVisible());
        QCOMPARE(distribution->windowTitle(), QStringLiteral("Répartition des Séquences type"));
        QVERIFY(distribution->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(availableList(distribution)->count(), 2);
        availableList(distribution)->item(1)->setSelected(true);
        // Moves "B & C" alone, then ">>" brings the remaining A after it. This order matters, as
        // the types are dealt out in the order of the selected list.
        buttonNamed(distribution, QStringLiteral(">"))->click();
        buttonNamed(distribution, QStringLiteral(">>"))->click();
        QCOMPARE(selectedList(distribution)->item(0)->text(), QStringLiteral("B & C"));
        // Positions count from 1. Three places for two types go round the list: "B & C", A, "B &
        // C". Trial 4 is outside the range and keeps "?".
        positionsEdit(distribution)->setText(QStringLiteral("1-3"));
        buttonNamed(distribution, QStringLiteral("Appliquer"))->click();
        QCOMPARE(column(trialsGrid(m_page), 1), (QStringList{"B & C", "A", "B & C", "?"}));

        const StatisticsDialog *statistics = statisticsDialog(m_page);
        QCOMPARE(statistics->windowTitle(), QStringLiteral("Stats Répartition Séquences type"));
        // A is counted once and "B & C" twice. The dialog was opened before the types were
        // applied, so its table has to follow the change by itself.
        QCOMPARE(column(table(statistics), 1), (QStringList{"1", "2"}));

        test::ScriptedPrompts prompts;
        // The trailing semicolon leaves an empty last position, which is refused as not an
        // integer, with empty text in the message.
        positionsEdit(distribution)->setText(QStringLiteral("1;2;"));
        buttonNamed(distribution, QStringLiteral("Appliquer"))->click();
        QCOMPARE(prompts.messages, QStringList{platform::notAnIntegerMessage(u"")});

        distributionPages(distribution)->setCurrentIndex(1);
        packetSizeEdit(distribution)->setText(QStringLiteral("2"));
        buttonNamed(distribution, QStringLiteral("Appliquer"))->click();
        // With packets of two, the first two trials get "B & C" and the next two A, so the counts
        // become 2 and 2.
        QCOMPARE(column(trialsGrid(m_page), 1), (QStringList{"B & C", "B & C", "A", "A"}));
        QCOMPARE(column(table(statistics), 1), (QStringList{"2", "2"}));
    }

    void organisationGoesToSubjectsAndComesBack()
    {
        answerNextDialog<SubjectChoiceDialog>([](SubjectChoiceDialog *dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Appliquer Organisation"));
            // Nothing is ticked at first, so inverting ticks Paul, the only subject.
            buttonNamed(dialog, QStringLiteral("Inverser les sélections"))->click();
        });
        buttonNamed(m_page, QStringLiteral("Appliquer aux Sujets..."))->click();
        const document::TXMLSUJETType paul = shell::currentDocument().root().SUJET().Items(0);
        QCOMPARE(paul.SESSION().Count(), 1);

        // Renames the subject's copy only, so that the import can be told from the page's own S1.
        paul.SESSION().Items(0).setNOM(QStringLiteral("De Paul"));
        answerNextDialog<SubjectChoiceDialog>([](SubjectChoiceDialog *dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Importer l'organisation du sujet"));
            list(dialog)->item(0)->setCheckState(Qt::Checked);
        });
        buttonNamed(m_page, QStringLiteral("Importer du Sujet..."))->click();
        // S1 is gone from the list: importing replaces the sessions instead of adding to them.
        QCOMPARE(column(sessionsGrid(m_page), 0), QStringList{"De Paul"});
    }

private:
    // One directory serves the whole run. Declared first, it is destroyed last, after the document
    // and the frame.
    QTemporaryDir m_dir;
    // Optional, so that each test can open and close its own document while the test object lives
    // on.
    std::optional<test::PageDocument> m_document;
    std::unique_ptr<OrgaFrame> m_frame;
    // Found inside m_frame and not owned here: valid only between init() and cleanup().
    SessionsPage *m_page = nullptr;
};

// The widgets need a QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(SessionsPageTest)
#include "SessionsPageTest.moc"
