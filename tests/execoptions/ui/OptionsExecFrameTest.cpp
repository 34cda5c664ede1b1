// The "Options d'execution (F6)" page wired to its operations: the trial
// type selector, the channel grid with its menu and dialog, the naming
// panel, the graph and curve grids with their dialogs, applying a
// configuration.

#include "execoptions/ExecOptionsDocument.h"
#include "support/ModalDialogs.h"
#include "support/SavedProgramConfiguration.h"
#include "support/ScriptedPrompts.h"
#include "support/WidgetQueries.h"

#include "execoptions/ChannelOptions.h"
#include "execoptions/ui/ChannelOptionsDialog.h"
#include "execoptions/ui/CurveDialog.h"
#include "execoptions/ui/GraphDialog.h"
#include "execoptions/ui/OptionsExecFrame.h"
#include "platform/Numbers.h"
#include "shell/Configuration.h"
#include "shell/CurrentDocument.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

#include <optional>

using namespace tavilo;
using namespace tavilo::document;
using tavilo::test::actionNamed;
using tavilo::test::answerNextDialog;
using tavilo::test::column;

namespace {

// Reads the shared current document instead of the page, so the checks see what the page really
// wrote.
TXMLSTType documentTrialType(const QString &name)
{
    return execoptions::trialTypeNamed(shell::currentDocument().root(), name);
}

// Keeps the stored order, which lets the tests notice where a channel was inserted.
QStringList listed(const TXMLListeCanauxEnregVisuTypeList &list)
{
    QStringList names;
    for (const auto item : list)
        names << item.NOMCANAL();
    return names;
}

void selectRows(QTableWidget *grid, int first, int last)
{
    // setRangeSelected adds to the selection, so rows picked earlier would otherwise stay
    // selected.
    grid->clearSelection();
    grid->setRangeSelected(QTableWidgetSelectionRange(first, 0, last, grid->columnCount() - 1), true);
}

// A click on a row (or below the last one with -1) of a grid.
void clickRow(QTableWidget *grid, int row)
{
    // Item rectangles are given in viewport coordinates, which is why the click goes to the
    // viewport. For -1 the point lies 3 pixels above the lower edge, which is free space as long
    // as the rows do not fill the grid.
    const QPoint at = row >= 0 ? grid->visualItemRect(grid->item(row, 0)).center()
                               : QPoint(5, grid->viewport()->height() - 3);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
}

void doubleClickRow(QTableWidget *grid, int row)
{
    // The row gets an ordinary click before the double click, as it would from a user, so the page
    // has already reacted to that row when the dialog opens.
    const QPoint at = grid->visualItemRect(grid->item(row, 0)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

// Qt Test calls each private slot as a test, with init() before it and cleanup() after it. The
// tests therefore share no page or document state and can run in any order.
class OptionsExecFrameTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Created before the settings below are changed and destroyed in cleanup(), so those
        // changes fall within its lifetime.
        m_configuration.emplace();
        // The separator is set for the whole process. Fixing it to a point makes texts such as
        // "2.5" independent of the locale of the machine; cleanup() resets it.
        platform::setDecimalSeparator(u'.');
        shell::programConfiguration().ShowAlphaBlending = false;
        shell::programConfiguration().NbProcess = 1;
        shell::programConfiguration().NumProcess = 1;
        // The directory macro is joined to the literal at compile time, so the build has to define
        // it as a quoted string.
        shell::programConfiguration().RepFichiersInf = QStringLiteral(TAVILO_RESOURCE_DIR "/Fonctions/Inf/");
        // The page takes its content from the current document, so this must happen before
        // loadFromDocument().
        shell::currentDocument().loadFromBytes(testsupport::kExecOptionsDocument, QStringLiteral("manip.tvl"));
        m_frame = std::make_unique<execoptions::OptionsExecFrame>();
        m_frame->resize(1200, 800);
        // Clicks at item positions need a laid-out grid, so the frame gets a size and is shown
        // before the tests use it.
        m_frame->show();
        m_frame->loadFromDocument();
    }
    void cleanup()
    {
        // The page is destroyed first because it works on the current document, which is closed
        // next.
        m_frame.reset();
        shell::currentDocument().close();
        m_configuration.reset();
        platform::resetDecimalSeparator();
    }

    void aTrialTypeShowsItsChannelsAndFlags()
    {
        QComboBox *selector = child<QComboBox>("TrialTypeCombo");
        QCOMPARE(selector->count(), 3);
        // Loading fills the selector but chooses nothing. Until a trial type is selected, the
        // options are disabled and the grid is empty.
        QCOMPARE(selector->currentIndex(), -1);
        QVERIFY(!child<QGroupBox>("OptionsGroup")->isEnabled());
        QCOMPARE(grid("ChannelGrid")->rowCount(), 0);

        // setCurrentIndex emits currentIndexChanged but not activated, so the page has to follow
        // the index itself for this to load the channels.
        selector->setCurrentIndex(0);
        QTableWidget *channels = grid("ChannelGrid");
        // Column 0 holds the record icon, column 1 the display icon, column 2 the name and column
        // 3 the buffer size.
        QCOMPARE(column(channels, 2), (QStringList{"a", "b", "B2_X", "s", "tab[2]"}));
        QCOMPARE(column(channels, 3), (QStringList{"1000", "2000", "1000", "1000", "1000"}));
        // The marks are icons without text: a is recorded and has one, b is displayed but not
        // recorded and has it in column 1 alone.
        QVERIFY(!channels->item(0, 0)->icon().isNull());
        QVERIFY(channels->item(1, 0)->icon().isNull());
        QVERIFY(!channels->item(1, 1)->icon().isNull());
        QCOMPARE(channels->horizontalHeaderItem(0)->toolTip(), QStringLiteral("Enregistrement"));
        QCOMPARE(channels->horizontalHeaderItem(1)->toolTip(), QStringLiteral("Visualisation"));
        QVERIFY(child<QCheckBox>("FullScreenCheck")->isChecked());
        QVERIFY(!child<QCheckBox>("StatusBarCheck")->isChecked());

        // The click takes the check box from off to on, and the document holds the 1 immediately,
        // without a separate save step.
        child<QCheckBox>("StatusBarCheck")->click();
        QCOMPARE(documentTrialType(QStringLiteral("A")).STATUSBAR(), 1);

        // Without Transfert or stimulus: an empty grid and nothing to apply.
        selector->setCurrentIndex(2);
        // The previous rows must be removed when a trial type without channels is selected.
        QCOMPARE(channels->rowCount(), 0);
        QVERIFY(!actionNamed(menu(), QStringLiteral("Enregistrer"))->isEnabled());

        // The page keeps its trial type when it is shown again.
        m_frame->refreshOnShow();
        QCOMPARE(selector->currentIndex(), 2);
    }

    void theContextMenuRecordsAndSizesTheSelectedRows()
    {
        child<QComboBox>("TrialTypeCombo")->setCurrentIndex(0);
        QTableWidget *channels = grid("ChannelGrid");
        QStringList captions;
        // Separators are actions too, but they have no caption worth comparing.
        for (QAction *action : menu()->actions()) {
            if (!action->isSeparator())
                captions << action->text();
        }
        // The tests find actions by these exact texts, so a changed caption, including "Aplliquer
        // 10000", has to be changed here and in each lookup.
        QCOMPARE(captions, (QStringList{"Enregistrer", "Visualiser", "Appliquer 100", "Appliquer 1000",
                                        "Appliquer 2000", "Appliquer 3000", "Appliquer 4000", "Appliquer 5000",
                                        "Aplliquer 10000", "Appliquer 20000", "Appliquer 30000", "Appliquer 40000",
                                        "Appliquer 50000", "Appliquer 100000", "Autre ..."}));
        // No row has been selected yet, so there is nothing the action could apply to.
        QVERIFY(!actionNamed(menu(), QStringLiteral("Autre ..."))->isEnabled());

        // a is recorded, b is not.
        selectRows(channels, 0, 1);
        actionNamed(menu(), QStringLiteral("Enregistrer"))->trigger();
        // a was already recorded and stays once, in its place; b goes to the end.
        QCOMPARE(listed(documentTrialType(QStringLiteral("A")).LISTECANAUXENREG()), (QStringList{"a", "B2_X", "b"}));
        // The grid shows the new mark without the trial type being selected again.
        QVERIFY(!channels->item(1, 0)->icon().isNull());

        actionNamed(menu(), QStringLiteral("Aplliquer 10000"))->trigger();
        // Both selected rows change on screen, and the next check confirms that the size of b
        // reached the document as well.
        QCOMPARE(column(channels, 3).mid(0, 2), (QStringList{"10000", "10000"}));
        QCOMPARE(shell::currentDocument().root().EAN().Items(1).TAILLETAMPON(), 10000);

        // Key events are handled by the grid, so it is given the focus before Ctrl+A selects all
        // five rows.
        channels->setFocus();
        QTest::keyClick(channels, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(channels->selectionModel()->selectedRows().size(), 5);
    }

    void aChannelWithoutTableRowCannotBeSized()
    {
        documentTrialType(QStringLiteral("B")).BLOC().Items(0).FONCTION().Items(0).SORTIE().Add().setNOM(
            QStringLiteral("old"));
        // The output was added before this selection because the grid is filled when a trial type
        // is chosen.
        child<QComboBox>("TrialTypeCombo")->setCurrentIndex(1);
        QTableWidget *channels = grid("ChannelGrid");
        QCOMPARE(column(channels, 2), (QStringList{"a", "old", "tab"}));
        // A missing size is shown as an empty cell, not as 0.
        QCOMPARE(channels->item(1, 3)->text(), QString());
        selectRows(channels, 1, 1);
        // Recording needs only the name of the channel, so it stays available. Sizing needs a
        // channel to store the size on and is disabled.
        QVERIFY(actionNamed(menu(), QStringLiteral("Enregistrer"))->isEnabled());
        QVERIFY(!actionNamed(menu(), QStringLiteral("Appliquer 100"))->isEnabled());
    }

    void theOptionsDialogRefusesABadSizeThenAppliesSizeAndMarks()
    {
        // Collects the messages so that they can be checked. It has to exist before the dialog
        // reports the bad size.
        test::ScriptedPrompts prompts;
        child<QComboBox>("TrialTypeCombo")->setCurrentIndex(0);
        QTableWidget *channels = grid("ChannelGrid");
        selectRows(channels, 0, 1);
        // Filled in while the dialog is open and checked after it has closed. A failing QCOMPARE
        // or QVERIFY inside the lambda returns from the lambda only, not from the test.
        bool refused = false;
        // The answer has to be prepared before the action is triggered, because the modal dialog
        // blocks trigger() until it is closed.
        answerNextDialog<execoptions::ChannelOptionsDialog>([&](execoptions::ChannelOptionsDialog *dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Options pour ..."));
            QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("ChannelsLabel"))->text(), QStringLiteral("a b  ..."));
            auto *size = dialog->findChild<QLineEdit *>(QStringLiteral("BufferSizeEdit"));
            QCOMPARE(size->text(), QStringLiteral("1000")); // two rows: the first time's text
            QVERIFY(dialog->findChild<QCheckBox *>(QStringLiteral("RecordCheck"))->isChecked());
            size->setText(QStringLiteral("2.5"));
            // Accepting with "2.5" must leave the dialog open with one message, so that the user
            // can correct the text.
            dialog->accept();
            refused = dialog->isVisible() && prompts.messages.size() == 1;
            // The corrected size and both marks are set after the refusal; the values checked
            // below come from this second attempt.
            size->setText(QStringLiteral("2500"));
            dialog->findChild<QCheckBox *>(QStringLiteral("RecordCheck"))->setChecked(false);
            dialog->findChild<QCheckBox *>(QStringLiteral("DisplayCheck"))->setChecked(true);
        });
        actionNamed(menu(), QStringLiteral("Autre ..."))->trigger();
        QVERIFY(refused);
        // Unchecking the record mark removes a and b, while B2_X was not selected and remains.
        QCOMPARE(listed(documentTrialType(QStringLiteral("A")).LISTECANAUXENREG()), QStringList{"B2_X"});
        QCOMPARE(listed(documentTrialType(QStringLiteral("A")).LISTECANAUXVISU()), (QStringList{"a", "b", "s", "tab[2]"}));
        QCOMPARE(column(channels, 3).mid(0, 2), (QStringList{"2500", "2500"}));

        // A double click opens it for one row, with that row's size.
        answerNextDialog<execoptions::ChannelOptionsDialog>(
            [](execoptions::ChannelOptionsDialog *dialog) {
                QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("BufferSizeEdit"))->text(),
                         QStringLiteral("1000"));
            },
            false);
        // Row 2 is B2_X, whose size the dialog must show. It changes nothing there, so the cell
        // still reads 1000 afterwards.
        doubleClickRow(channels, 2);
        QCOMPARE(channels->item(2, 3)->text(), QStringLiteral("1000"));
    }

    void theNamingPanelWritesEveryClickAndShowsTheExample()
    {
        auto *example = child<QLabel>("ExampleLabel");
        // Already filled in when the document is loaded, before any trial type is selected, and
        // built on the channel a.
        QCOMPARE(example->text(), QStringLiteral("a_S1_E1.sau"));
        QVERIFY(child<QRadioButton>("NamingDefaultRadio")->isChecked());
        QVERIFY(!child<QGroupBox>("NamingOptionsGroup")->isEnabled());

        // This click must come first: it enables the options group, and click() has no effect on a
        // disabled button.
        child<QRadioButton>("NamingCustomRadio")->click();
        child<QRadioButton>("SessionNameRadio")->click();
        child<QCheckBox>("TrialTypeNameCheck")->click();
        child<QCheckBox>("TrialNumberCheck")->click();
        // The name now consists of channel, trial type and session name. Switching the trial
        // number off removed the E1 part.
        QCOMPARE(example->text(), QStringLiteral("a_A_Matin.sau"));
        // The same object is read again after the next click and must then give the new flags, so
        // it reflects the document and not a snapshot.
        const TXMLFORMATNOMFICHIERSSAVEType format = shell::currentDocument().root().FORMATNOMFICHIERSSAVE();
        QCOMPARE((QList<int>{format.UseNOMCANAL(), format.UseNOMST(), format.UseNOMSESSION(), format.UseNUMSESSION(),
                             format.UseNUMESSAI()}),
                 (QList<int>{1, 1, 1, 0, 0}));

        child<QRadioButton>("NamingDefaultRadio")->click();
        QCOMPARE(example->text(), QStringLiteral("a_S1_E1.sau"));
        // Going back to the default rewrites the flags in the document: both names off, both
        // numbers on. The earlier custom choices are not kept there.
        QCOMPARE((QList<int>{format.UseNOMST(), format.UseNOMSESSION(), format.UseNUMSESSION(), format.UseNUMESSAI()}),
                 (QList<int>{0, 0, 1, 1}));
        QVERIFY(!child<QGroupBox>("NamingOptionsGroup")->isEnabled());
    }

    void graphsAreAddedEditedDuplicatedAndDeleted()
    {
        child<QComboBox>("TrialTypeCombo")->setCurrentIndex(0);
        QTableWidget *graphs = grid("GraphGrid");
        // Column 0 holds the kind, column 1 the time or number of points, column 2 the automatic Y
        // scale, column 5 the automatic X scale and column 7 the upper X limit.
        QCOMPARE(column(graphs, 0), (QStringList{"Y=f(X)", "Oscillo", "Fréquence"}));
        QCOMPARE(graphs->item(0, 2)->text(), QStringLiteral("Oui"));
        QCOMPARE(graphs->item(0, 5)->text(), QStringLiteral("Non"));
        // Printed with the decimal point that init() sets.
        QCOMPARE(graphs->item(0, 7)->text(), QStringLiteral("2.5"));

        // Checks the values a new graph starts with, before one of them is changed.
        answerNextDialog<execoptions::GraphDialog>([](execoptions::GraphDialog *dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral(" Graphe"));
            QCOMPARE(dialog->findChild<QComboBox *>(QStringLiteral("KindCombo"))->currentText(), QStringLiteral("Oscillo"));
            QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("TimeEdit"))->text(), QStringLiteral("1"));
            QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("YMinEdit"))->text(), QStringLiteral("-10"));
            QVERIFY(!dialog->findChild<QCheckBox *>(QStringLiteral("AutoYCheck"))->isChecked());
            // With an automatic X scale the limits have no effect, so their fields are disabled.
            dialog->findChild<QCheckBox *>(QStringLiteral("AutoXCheck"))->setChecked(true);
            QVERIFY(!dialog->findChild<QLineEdit *>(QStringLiteral("XMinEdit"))->isEnabled());
        });
        child<QPushButton>("NewGraphButton")->click();
        QCOMPARE(graphs->rowCount(), 4);
        // The new graph is the last row, and its X scale is automatic as chosen in the dialog.
        QCOMPARE(graphs->item(3, 5)->text(), QStringLiteral("Oui"));

        // The stored number of points shows; 100 only for a graph turned
        // into a "Fréquence" one.
        answerNextDialog<execoptions::GraphDialog>([](execoptions::GraphDialog *dialog) {
            // The graph is a "Fréquence" one from the start, so the field means a number of points
            // and shows the stored 256.
            auto *kind = dialog->findChild<QComboBox *>(QStringLiteral("KindCombo"));
            auto *time = dialog->findChild<QLineEdit *>(QStringLiteral("TimeEdit"));
            QCOMPARE(time->text(), QStringLiteral("256"));
            QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("TimeLabel"))->text(), QStringLiteral("Nombre de points : "));
            kind->setCurrentIndex(0);
            // Qt emits activated for a choice made by the user but not for setCurrentIndex, so the
            // test has to emit it for the dialog to react.
            Q_EMIT kind->activated(0);
            QCOMPARE(time->text(), QStringLiteral("256"));
            kind->setCurrentIndex(3);
            Q_EMIT kind->activated(3);
            // Leaving "Fréquence" kept the 256, but coming back to it from another kind sets the
            // number of points to 100.
            QCOMPARE(time->text(), QStringLiteral("100"));
            // Typed after the change of kind, which would otherwise overwrite it with 100.
            time->setText(QStringLiteral("512"));
        });
        doubleClickRow(graphs, 2);
        QCOMPARE(graphs->item(2, 1)->text(), QStringLiteral("512"));

        // The button duplicates the current graph, so the row has to be clicked first.
        clickRow(graphs, 0);
        child<QPushButton>("DuplicateGraphButton")->click();
        QCOMPARE(graphs->rowCount(), 5);
        // The copy is appended at index 4, without the curves of the original.
        QVERIFY(documentTrialType(QStringLiteral("A")).GRAPHES().Items(4).COURBES().isEmpty());
        // The curve grid is empty because the copy becomes the current graph, and it has no
        // curves.
        QCOMPARE(grid("CurveGrid")->rowCount(), 0);

        clickRow(graphs, 4);
        child<QPushButton>("DeleteGraphButton")->click();
        // The copy is gone and the graph created at the start of this test is last again. The
        // originals keep their order.
        QCOMPARE(column(graphs, 0), (QStringList{"Y=f(X)", "Oscillo", "Fréquence", "Oscillo"}));
    }

    void curvesOfferOnlyUnusedDisplayedChannels()
    {
        test::ScriptedPrompts prompts;
        // Every displayed channel of A is on a curve but B2_X.
        execoptions::SetMembership(documentTrialType(QStringLiteral("A")), {QStringLiteral("B2_X")}, false, true,
                                   execoptions::MembershipLists::Displayed);
        // The display mark for B2_X was written to the document beforehand, so the page picks it
        // up on this selection.
        child<QComboBox>("TrialTypeCombo")->setCurrentIndex(0);
        QTableWidget *graphs = grid("GraphGrid");
        QTableWidget *curves = grid("CurveGrid");

        // The same channel on both axes of a Y=f(X) graph.
        clickRow(graphs, 0);
        QCOMPARE(column(curves, 1), QStringList{"a"});
        QVERIFY(!curves->item(0, 0)->icon().isNull());
        answerNextDialog<execoptions::CurveDialog>([](execoptions::CurveDialog *dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral(" Courbe"));
            auto *ordinate = dialog->findChild<QComboBox *>(QStringLiteral("OrdinateCombo"));
            auto *abscissa = dialog->findChild<QComboBox *>(QStringLiteral("AbscissaCombo"));
            // B2_X is the one free channel and is offered on both axes, so choosing the first
            // entry twice gives identical channels.
            QCOMPARE(ordinate->count(), 1);
            QCOMPARE(abscissa->count(), 1);
            QVERIFY(abscissa->isEnabled());
            ordinate->setCurrentIndex(0);
            abscissa->setCurrentIndex(0);
        });
        child<QPushButton>("NewCurveButton")->click();
        QCOMPARE(prompts.messages, QStringList{"Les canaux en abscisse et ordonnée sont identiques !"});
        // The refused curve is not added; the row shown is the one the graph had before.
        QCOMPARE(curves->rowCount(), 1);

        // An oscilloscope: time as the fixed abscissa.
        clickRow(graphs, 1);
        answerNextDialog<execoptions::CurveDialog>([](execoptions::CurveDialog *dialog) {
            auto *ordinate = dialog->findChild<QComboBox *>(QStringLiteral("OrdinateCombo"));
            auto *abscissa = dialog->findChild<QComboBox *>(QStringLiteral("AbscissaCombo"));
            // B2_X is still offered because the refused curve never used it.
            QCOMPARE(ordinate->itemText(0), QStringLiteral("B2_X"));
            QCOMPARE(abscissa->currentText(), QStringLiteral("temps"));
            QVERIFY(!abscissa->isEnabled());
            ordinate->setCurrentIndex(0);
        });
        child<QPushButton>("NewCurveButton")->click();
        // The new curve is appended behind the existing one on s.
        QCOMPARE(column(curves, 1), (QStringList{"s", "B2_X"}));
        QCOMPARE(column(curves, 2), (QStringList{"temps", "temps"}));

        // Editing refuses an empty ordinate as adding does, and says why.
        clickRow(graphs, 0);
        answerNextDialog<execoptions::CurveDialog>([](execoptions::CurveDialog *dialog) {
            auto *ordinate = dialog->findChild<QComboBox *>(QStringLiteral("OrdinateCombo"));
            // The channel of the curve being edited is offered although a curve uses it, namely
            // this one. Otherwise the combo could not show the current choice.
            QCOMPARE(ordinate->currentText(), QStringLiteral("a"));
            // Index -1 clears the choice, which leaves the curve without an ordinate.
            ordinate->setCurrentIndex(-1);
        });
        // Drops the message about identical channels, so the comparison below sees just what this
        // edit reports.
        prompts.messages.clear();
        doubleClickRow(curves, 0);
        // The curve keeps its former ordinate; the refused edit wrote nothing.
        QCOMPARE(column(curves, 1), QStringList{"a"});
        QCOMPARE(prompts.messages,
                 QStringList{"La courbe n'a pas de canal en ordonnée : elle n'a pas été enregistrée. Seuls les "
                             "canaux visualisés qu'aucune autre courbe n'utilise sont proposés."});

        clickRow(curves, 0);
        child<QPushButton>("DeleteCurveButton")->click();
        QCOMPARE(curves->rowCount(), 0);

        // A click below the graphs shows no curves.
        clickRow(graphs, 1);
        // The graph clicked has two curves, so the empty grid after the next click cannot be left
        // over from an empty graph.
        QCOMPARE(curves->rowCount(), 2);
        clickRow(graphs, -1);
        QCOMPARE(curves->rowCount(), 0);
    }

    void theConfigurationIsAppliedToOneOrEveryOtherTrialType()
    {
        test::ScriptedPrompts prompts;
        child<QComboBox>("TrialTypeCombo")->setCurrentIndex(0);
        auto *button = child<QToolButton>("ApplyConfigButton");
        QMenu *applyMenu = button->menu();
        // The menu never opens in the test, so the signal that Qt sends before showing it is
        // emitted by hand. The entries are built in response.
        Q_EMIT applyMenu->aboutToShow();
        QStringList captions;
        for (QAction *action : applyMenu->actions())
            captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
        // The selected trial type A is missing from the targets, since applying it to itself would
        // change nothing.
        QCOMPARE(captions, (QStringList{"Toutes les séquences type", "-", "B", "C"}));

        actionNamed(applyMenu, QStringLiteral("B"))->trigger();
        // A also records B2_X, which B does not transfer, so only a arrives.
        QCOMPARE(listed(documentTrialType(QStringLiteral("B")).LISTECANAUXENREG()), QStringList{"a"});
        QCOMPARE(documentTrialType(QStringLiteral("B")).GRAPHES().Count(), 3);
        QCOMPARE(documentTrialType(QStringLiteral("C")).GRAPHES().Count(), 0);

        // The answers are used in order: the first click on the button is declined, the second
        // confirmed.
        prompts.answers << false << true;
        button->click();
        // After the refusal C must still be without graphs.
        QCOMPARE(documentTrialType(QStringLiteral("C")).GRAPHES().Count(), 0);
        button->click();
        // One question for each click on the button. Applying to the single trial type B asked
        // nothing.
        QCOMPARE(prompts.questions.size(), 2);
        QCOMPARE(prompts.questions.first(),
                 QStringLiteral("Souhaitez-vous appliquer cette configuration à toutes les séquences type ?"));
        // C transfers no channels at all and still receives the three graphs and the full-screen
        // flag.
        QCOMPARE(documentTrialType(QStringLiteral("C")).GRAPHES().Count(), 3);
        QCOMPARE(documentTrialType(QStringLiteral("C")).FULLSCREEN(), 1);
    }

    void aDocumentWithoutChannelsShowsItsPage()
    {
        // The page lets go of the first document before another one takes its place as the current
        // document.
        m_frame->clearPage();
        shell::currentDocument().loadFromBytes(R"(<ROOT>
  <EXPERIENCE FEG="1000" NBSESSIONS="0" NOM="x"><DUMMYNODEEXPE /></EXPERIENCE>
  <CTRLEAN AMPLITUDE="-10-10V" SEDIFF="SE" /><CTRLSAN AMPLITUDE="-10-10V" /><CTRLESNUM FE="1000" />
  <FORMATNOMFICHIERSSAVE UseNOMCANAL="1" UseNOMST="0" UseNOMSESSION="0" UseNUMSESSION="1" UseNUMESSAI="1" />
  <ST NOM="Vide" FULLSCREEN="0" STATUSBAR="1"><DUMMYNODEST /></ST>
</ROOT>)",
                                               QStringLiteral("vide.tvl"));
        m_frame->loadFromDocument();
        // With no channel the name starts at the underscore. S1 and E1 still appear although the
        // document has no session.
        QCOMPARE(child<QLabel>("ExampleLabel")->text(), QStringLiteral("_S1_E1.sau"));
        child<QComboBox>("TrialTypeCombo")->setCurrentIndex(0);
        QCOMPARE(grid("ChannelGrid")->rowCount(), 0);
        // The options depend on a trial type being selected, not on it having channels.
        QVERIFY(child<QGroupBox>("OptionsGroup")->isEnabled());
    }

private:
    // Finds a widget by type and object name at any depth below the page; both have to match. A
    // missing widget ends the run through qFatal with its name, so callers can use the result
    // without testing for null.
    template <class W>
    W *child(const char *name) const
    {
        W *widget = m_frame->findChild<W *>(QLatin1String(name));
        if (!widget)
            qFatal("no widget named %s", name);
        return widget;
    }
    QTableWidget *grid(const char *name) const { return child<QTableWidget>(name); }
    QMenu *menu() const { return child<QMenu>("ChannelMenu"); }

    // An optional, so that init() and cleanup() decide when the object is created and destroyed
    // instead of the test class, which lives through the whole run.
    std::optional<test::SavedProgramConfiguration> m_configuration;
    std::unique_ptr<execoptions::OptionsExecFrame> m_frame;
};

// Supplies main() with the application object that widgets need. Because the Q_OBJECT class is
// defined in a source file, its moc output has to be included after it.
QTEST_MAIN(OptionsExecFrameTest)
#include "OptionsExecFrameTest.moc"
