// The hardware editor wired to the channel model: what it shows of the
// document, and what its buttons, grids, lists and dialogs change.

#include "HardwareUiSupport.h"
#include "support/ScriptedPrompts.h"

#include "hardware/ChannelOperations.h"
#include "hardware/ChannelRules.h"
#include "hardware/edits/ChannelEdits.h"
#include "hardware/ui/AnalogInputDialog.h"
#include "hardware/ui/AnalogOutputDialog.h"
#include "hardware/ui/ChannelGrid.h"
#include "hardware/ui/ChannelListPanel.h"
#include "hardware/ui/ConfigHardFrame.h"
#include "hardware/ui/InternalChannelDialog.h"
#include "hardware/ui/SerialPortPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <memory>

using namespace tavilo;
using namespace tavilo::hardware;
using namespace tavilo::test;
using test::root;

namespace {

// The grid must hold an item in the asked column of each row, since the text is read through the
// item pointer without a check. An empty grid gives an empty list.
QStringList column(const QTableWidget *grid, int column)
{
    QStringList texts;
    for (int r = 0; r < grid->rowCount(); ++r)
        texts << grid->item(r, column)->text();
    return texts;
}

QStringList items(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// Answers the channel dialogs in place of the user: `fill` sets the fields
// and presses OK or Cancel (or neither); the dialog's result is returned as
// exec() would.
template <class D>
ChannelEditor::DialogRunner answer(std::function<void(D &)> fill, int *shown = nullptr)
{
    // The fill function is copied into the runner because the editor calls it later, when answer()
    // has long returned. The counter is held as a bare pointer, so the test's variable must still
    // exist at each call. It is raised before the type check, so a wrong dialog counts too.
    return [fill, shown](QDialog &dialog) {
        if (shown)
            ++*shown;
        // A fill that presses neither button, or whose accept() is refused by the dialog,
        // therefore ends as Rejected, just like a cancelled exec().
        dialog.setResult(QDialog::Rejected);
        auto *typed = qobject_cast<D *>(&dialog);
        if (!typed)
            return -1; // the wrong dialog: the test's checks fail
        fill(*typed);
        return dialog.result();
    };
}

void doubleClickRow(ChannelGrid *grid, int row)
{
    // visualRect() answers in viewport coordinates, and item views take their mouse events on the
    // viewport, so both clicks go there and not to the grid itself.
    const QPoint centre = grid->visualRect(grid->model()->index(row, 0)).center();
    // A user's double click starts with an ordinary click, which selects the row before the second
    // event asks to open it.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centre);
}

} // namespace

// Qt Test calls init() and cleanup() around each test slot, so each one starts from a freshly
// loaded kHardwareDocument and a new frame, and may change the document freely. The expected
// values below come from that XML.
class ConfigHardFrameTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // The environment comes first: it sets the configuration and opens the document that the
        // frame then loads.
        m_environment = std::make_unique<test::HardwareTestEnvironment>();
        m_frame = std::make_unique<ConfigHardFrame>();
        // The height leaves blank space under a one-row grid, which the double-click test needs
        // for its click below the last row.
        m_frame->resize(1000, 500);
        m_frame->show();
        m_frame->loadFromDocument();
    }
    void cleanup()
    {
        // The frame goes before the environment, so no widget is left working on settings that are
        // being put back.
        m_frame.reset();
        m_environment.reset();
    }

    // Covers both directions: the XML values reach the controls, and clearPage() empties the
    // controls without touching the document.
    void loadingShowsTheDocumentAndClearingEmptiesEverything()
    {
        QCOMPARE(tabs(m_frame.get())->count(), 5);
        // Tab texts treat a single ampersand as a shortcut marker, so the one shown on screen is
        // doubled here.
        QCOMPARE(tabs(m_frame.get())->tabText(3), QStringLiteral("Ports séries (RS232 && CAN)"));
        ChannelGrid *inputs = grid(ChannelKind::AnalogInput);
        QCOMPARE(inputs->headings(), (QStringList{"Nom", "Fe", "Gain", "Numéro", "Unité"}));
        QCOMPARE(inputs->columnCount(), 5);
        QCOMPARE(column(inputs, 1), QStringList{"333.333333333333"});
        QCOMPARE(column(inputs, 2), QStringList{"4"});
        // P1 is a PARAMETRE channel, so this column shows its FENUMPAR, 3, as a parameter number
        // and not as a frequency.
        QCOMPARE(column(grid(ChannelKind::Internal), 2), QStringList{"3"});
        QCOMPARE(column(grid(ChannelKind::DigitalOutput), 1), QStringList{"17"});
        QCOMPARE(grid(ChannelKind::DigitalInput)->rowCount(), 0);
        // The document stores "-10-10V" and the combo shows "±10V"; reading and writing have to
        // translate between the two spellings.
        QCOMPARE(inputRangeCombo(m_frame.get())->currentText(), QStringLiteral("±10V"));
        QCOMPARE(wiringCombo(m_frame.get())->currentText(), QStringLiteral("DIFF"));
        QCOMPARE(outputRangeCombo(m_frame.get())->currentText(), QStringLiteral("±5V"));
        QCOMPARE(digitalFrequencyCombo(m_frame.get())->count(), 11);
        QCOMPARE(digitalFrequencyCombo(m_frame.get())->currentText(), QStringLiteral("250"));
        QVERIFY(usedCheck(serialPort(m_frame.get(), 1))->isChecked());
        QVERIFY(usedCheck(serialPort(m_frame.get(), 2))->isChecked());
        // Filling the combos and check boxes must not be taken for user edits, or merely opening
        // the page would mark the document as changed.
        QVERIFY(!shell::currentDocument().isModified());

        m_frame->clearPage();
        QCOMPARE(inputs->rowCount(), 0);
        // Clearing returns the wiring to SE although the document still says DIFF. That reset must
        // stay in the controls, which the last check of this test confirms.
        QCOMPARE(wiringCombo(m_frame.get())->currentText(), QStringLiteral("SE"));
        QCOMPARE(inputRangeCombo(m_frame.get())->currentIndex(), 0);
        QCOMPARE(digitalFrequencyCombo(m_frame.get())->count(), 0);
        for (const int port : {1, 2}) {
            QVERIFY(!usedCheck(serialPort(m_frame.get(), port))->isChecked());
            QVERIFY(nameEdit(serialPort(m_frame.get(), port))->text().isEmpty());
            QVERIFY(!settingsPanel(serialPort(m_frame.get(), port))->isEnabled());
        }
        QVERIFY(!shell::currentDocument().isModified());
    }

    void rowsAreTintedInTurnAndTheSelectionSurvivesARefill()
    {
        // The channel is added straight to the document, behind the frame's back, so the grid
        // shows it only after reloadChannels().
        edits::addChannel(root(), InternalChannelSettings{QStringLiteral("B"), QStringLiteral("PUR"), 500, 3,
                                                   QStringLiteral("Flottant"), false}, shell::programConfiguration());
        m_frame->reloadChannels();
        ChannelGrid *internal = grid(ChannelKind::Internal);
        QCOMPARE(column(internal, 0), (QStringList{"P1", "B"}));
        QCOMPARE(column(internal, 3), (QStringList{"1", "3"}));
        // Rows are tinted by their position counted from one: index 0 is the first row and takes
        // the odd colour, index 1 the even one.
        QCOMPARE(internal->item(0, 0)->background().color(), ChannelGrid::oddRowColour());
        QCOMPARE(internal->item(1, 0)->background().color(), ChannelGrid::evenRowColour());
        QCOMPARE(internal->item(1, 2)->textAlignment(), int(Qt::AlignCenter));
        // Row 1 is chosen because a refill that fell back to the first row would go unnoticed with
        // row 0. The grid's own selection and Qt's current row are both checked, as they have to
        // agree.
        internal->selectChannel(1);
        m_frame->reloadChannels();
        QCOMPARE(internal->selectedChannel(), 1);
        QCOMPARE(internal->currentRow(), 1);
    }

    // The shared range is copied into a channel when it is created. With 0-10V chosen, the new
    // input gets 0 to 10 for both AMIN/AMAX and UMIN/UMAX, and a later change of the shared range
    // leaves it alone.
    void aNewAnalogInputTakesTheRangeOfTheMoment()
    {
        test::ReloadRecorder reloads;
        inputRangeCombo(m_frame.get())->setCurrentText(QStringLiteral("0-10V"));
        QCOMPARE(root().CTRLEAN().AMPLITUDE(), QStringLiteral("0-10V"));

        // A failed QCOMPARE in the lambda only leaves the lambda. accept() is then not reached,
        // the dialog counts as rejected, and no channel is added.
        channelEditor(m_frame.get())->setDialogRunner(answer<AnalogInputDialog>([](AnalogInputDialog &d) {
            QCOMPARE(d.windowTitle(), QStringLiteral(" Entrée analogique"));
            // One input exists, so the name and number proposed are both 2. They do not follow
            // from the number of Force, which is 3.
            QCOMPARE(nameEdit(&d)->text(), QStringLiteral("EAN2"));
            QCOMPARE(frequencyCombo(&d)->currentText(), QStringLiteral("1000"));
            QCOMPARE(numberCombo(&d)->currentText(), QStringLiteral("2"));
            QCOMPARE(gainCombo(&d)->currentText(), QStringLiteral("1"));
            QCOMPARE(unitEdit(&d)->text(), QStringLiteral("Volt"));
            frequencyCombo(&d)->setCurrentText(QStringLiteral("333.333333333333"));
            d.accept();
        }));
        addButton(list(ChannelKind::AnalogInput))->click();

        QCOMPARE(root().EAN().Count(), 2);
        const document::TXMLEANType added = root().EAN().Items(1);
        QCOMPARE(added.FE(), 333.333333333333);
        // Qt compares doubles with a relative tolerance, which shrinks to nothing at zero, so this
        // bound must be exactly 0.
        QCOMPARE(added.AMIN(), 0.0);
        QCOMPARE(added.AMAX(), 10.0);
        QCOMPARE(added.UMIN(), 0.0);
        QCOMPARE(added.UMAX(), 10.0);
        QCOMPARE(column(grid(ChannelKind::AnalogInput), 0), (QStringList{"Force", "EAN2"}));
        QVERIFY(reloads.asked(pages::PageId::Description));
        QVERIFY(reloads.asked(pages::PageId::Simulation));

        // The combo stores "-5-5V" in the shared settings at once, while the input added above
        // keeps 0 to 10.
        inputRangeCombo(m_frame.get())->setCurrentText(QStringLiteral("±5V"));
        QCOMPARE(root().CTRLEAN().AMPLITUDE(), QStringLiteral("-5-5V"));
        QCOMPARE(root().EAN().Items(1).AMIN(), 0.0);
        QCOMPARE(root().EAN().Items(1).UMAX(), 10.0);
        wiringCombo(m_frame.get())->setCurrentText(QStringLiteral("SE"));
        QCOMPARE(root().CTRLEAN().SEDIFF(), QStringLiteral("SE"));
        outputRangeCombo(m_frame.get())->setCurrentText(QStringLiteral("0-10V"));
        QCOMPARE(root().CTRLSAN().AMPLITUDE(), QStringLiteral("0-10V"));
    }

    // For a PARAMETRE channel the frequency field carries the parameter number, so the 5 chosen
    // here ends up in FENUMPAR and in the grid's third column.
    void aParameterChannelStoresItsNumberAndSizeOne()
    {
        channelEditor(m_frame.get())->setDialogRunner(answer<InternalChannelDialog>([](InternalChannelDialog &d) {
            QCOMPARE(nameEdit(&d)->text(), QStringLiteral("CANINT2"));
            QCOMPARE(kindCombo(&d)->currentText(), QStringLiteral("PUR"));
            // isHidden() tells whether the box itself was hidden. isVisible() would also be false
            // whenever the dialog is not on screen, and so prove nothing.
            QVERIFY(propagateCheck(&d)->isHidden());
            // The size has to be typed before the type changes: the stored size of 1 then shows
            // that the switch to PARAMETRE discarded the 4.
            sizeCombo(&d)->setEditText(QStringLiteral("4")); // given up with the type
            kindCombo(&d)->setCurrentText(QStringLiteral("PARAMETRE"));
            frequencyCombo(&d)->setCurrentText(QStringLiteral("5"));
            d.accept();
        }));
        addButton(list(ChannelKind::Internal))->click();

        const document::TXMLCANINTType added = root().CANINT().Items(1);
        QCOMPARE(added.GENRE(), QStringLiteral("PARAMETRE"));
        QCOMPARE(added.FENUMPAR(), 5.0);
        QCOMPARE(added.TAILLE(), 1);
        QCOMPARE(added.PROPAG(), 0);
        QCOMPARE(added.VALEUR(), 0.0);
        QCOMPARE(column(grid(ChannelKind::Internal), 2), (QStringList{"3", "5"}));
    }

    void aDoubleClickModifiesTheChannelUnderIt()
    {
        int shown = 0;
        channelEditor(m_frame.get())->setDialogRunner(answer<AnalogInputDialog>(
            [](AnalogInputDialog &d) {
                QCOMPARE(nameEdit(&d)->text(), QStringLiteral("Force"));
                QCOMPARE(frequencyCombo(&d)->currentIndex(), 2); // 1000 / 3
                QCOMPARE(gainCombo(&d)->currentText(), QStringLiteral("4"));
                QCOMPARE(numberCombo(&d)->currentText(), QStringLiteral("3"));
                QCOMPARE(unitEdit(&d)->text(), QStringLiteral("N"));
                nameEdit(&d)->setText(QStringLiteral("Effort"));
                gainCombo(&d)->setCurrentText(QStringLiteral("8"));
                d.accept();
            },
            &shown));
        ChannelGrid *inputs = grid(ChannelKind::AnalogInput);
        doubleClickRow(inputs, 0);

        // The helper sends a click and then a double click; together they must open the dialog
        // once, not twice.
        QCOMPARE(shown, 1);
        QCOMPARE(root().EAN().Items(0).NOM(), QStringLiteral("Effort"));
        QCOMPARE(root().EAN().Items(0).GAIN(), 8);
        QCOMPARE(root().EAN().Items(0).UMIN(), -50.0); // the range is the channel's own
        QCOMPARE(column(inputs, 0), QStringList{"Effort"});
        // Bindings, recording and curves follow the new name.
        const QStringList names = test::referencedNames(root().ST().Items(0));
        QVERIFY(names.contains(QStringLiteral("Effort")));
        QVERIFY(!names.contains(QStringLiteral("Force")));

        // Below the last row nothing is selected, and nothing opens.
        QTest::mouseClick(inputs->viewport(), Qt::LeftButton, {}, QPoint(10, inputs->viewport()->height() - 5));
        // A click on the blank area clears the selection to -1, so the double click that follows
        // has no channel to open and the counter stays at 1.
        QCOMPARE(inputs->selectedChannel(), -1);
        QTest::mouseDClick(inputs->viewport(), Qt::LeftButton, {}, QPoint(10, inputs->viewport()->height() - 5));
        QCOMPARE(shown, 1);
    }

    // Cancelling is tried both on adding and on modifying. Neither may add a channel, request a
    // page reload or mark the document as changed.
    void aCancelledDialogChangesNothing()
    {
        test::ReloadRecorder reloads;
        channelEditor(m_frame.get())->setDialogRunner(
            answer<InternalChannelDialog>([](InternalChannelDialog &d) { d.reject(); }));
        addButton(list(ChannelKind::Internal))->click();
        doubleClickRow(grid(ChannelKind::Internal), 0);
        QCOMPARE(root().CANINT().Count(), 1);
        QVERIFY(reloads.pages.isEmpty());
        QVERIFY(!shell::currentDocument().isModified());
    }

    void aFifthAnalogOutputIsAskedForOneOfTheFourNumbers()
    {
        // Son already holds number 1, so adding SAN2 to SAN4 on 2 to 4 uses up the four numbers.
        for (int n = 2; n <= 4; ++n)
            edits::addChannel(root(), AnalogOutputSettings{QStringLiteral("SAN%1").arg(n), 1000, n}, shell::programConfiguration());
        m_frame->reloadChannels();
        test::ScriptedPrompts prompts;
        channelEditor(m_frame.get())->setDialogRunner(answer<AnalogOutputDialog>([&prompts](AnalogOutputDialog &d) {
            QCOMPARE(nameEdit(&d)->text(), QStringLiteral("SAN5"));
            // With none of the four numbers left to propose, the combo starts with no choice, and
            // accept() is refused until one is picked.
            QCOMPARE(numberCombo(&d)->currentIndex(), -1);
            QCOMPARE(numberCombo(&d)->count(), 4);
            d.accept();
            QCOMPARE(d.result(), int(QDialog::Rejected)); // still open
            QCOMPARE(prompts.messages.size(), 1);
            QVERIFY(prompts.messages.first().contains(QStringLiteral("entre 1 et 4")));
            numberCombo(&d)->setCurrentText(QStringLiteral("2"));
            d.accept();
        }));
        addButton(list(ChannelKind::AnalogOutput))->click();
        QCOMPARE(root().SAN().Count(), 5);
        // Number 2 already belongs to SAN2: a number may be shared by two outputs, unlike a name.
        QCOMPARE(root().SAN().Items(4).NUMERO(), 2);
        QCOMPARE(root().SAN().Items(4).TAILLETAMPON(), 1000);
    }

    void aNameAnotherChannelCarriesIsRefusedInTheDialog()
    {
        test::ScriptedPrompts prompts;
        // Builds a runner that types one name and presses OK. The name is captured by value
        // because the runner is called after this function has returned.
        const auto naming = [](const QString &name) {
            return answer<AnalogInputDialog>([name](AnalogInputDialog &d) {
                child<QLineEdit>(&d, "NomEdit")->setText(name);
                d.accept();
            });
        };
        const int inputs = root().EAN().Count();
        // Another kind's channel, one of the same kind, a serial sensor's value.
        for (const QString &taken : {QStringLiteral("Son"), QStringLiteral("Force"), QStringLiteral("PS1_C1_X")}) {
            channelEditor(m_frame.get())->setDialogRunner(naming(taken));
            addButton(list(ChannelKind::AnalogInput))->click();
            QCOMPARE(root().EAN().Count(), inputs);
            // The message is taken out of the list, so each round sees its own and the later
            // isEmpty() checks start from nothing. No channel element is named PS1_C1_X; that name
            // comes from the Polhemus sensors on the port called PS1.
            QCOMPARE(prompts.messages.takeLast(), duplicateChannelNameMessage(taken));
        }
        // Renaming onto another channel's name is refused; keeping its own is not.
        ChannelGrid *grid = list(ChannelKind::AnalogInput)->grid();
        grid->selectChannel(0);
        channelEditor(m_frame.get())->setDialogRunner(naming(QStringLiteral("Led")));
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(prompts.messages.takeLast(), duplicateChannelNameMessage(QStringLiteral("Led")));
        QCOMPARE(root().EAN().Items(0).NOM(), QStringLiteral("Force"));
        channelEditor(m_frame.get())->setDialogRunner(naming(QStringLiteral("Force")));
        // The name is unchanged, so the duplicate check has to leave out the channel being edited;
        // otherwise no channel could be modified without renaming it.
        QTest::keyClick(grid, Qt::Key_Return);
        QVERIFY(prompts.messages.isEmpty());
        // A free name goes through.
        channelEditor(m_frame.get())->setDialogRunner(naming(QStringLiteral("Appui")));
        addButton(list(ChannelKind::AnalogInput))->click();
        QCOMPARE(root().EAN().Count(), inputs + 1);
        QVERIFY(prompts.messages.isEmpty());
    }

    void enterOpensTheSelectedChannelAndDeleteRemovesIt()
    {
        ChannelListPanel *inputs = list(ChannelKind::AnalogInput);
        // This local hides the class's grid() for the rest of the test, so the grid is reached
        // through its panel.
        ChannelGrid *grid = inputs->grid();
        int shown = 0;
        QStringList opened; // the name each dialog opened with
        channelEditor(m_frame.get())->setDialogRunner(answer<AnalogInputDialog>(
            [&opened](AnalogInputDialog &d) {
                auto *name = child<QLineEdit>(&d, "NomEdit");
                opened << name->text();
                name->setText(QStringLiteral("Appui"));
                d.accept();
            },
            &shown));
        QTest::keyClick(grid, Qt::Key_Return); // no channel selected: nothing opens
        QCOMPARE(shown, 0);
        grid->selectChannel(0);
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(shown, 1);
        QCOMPARE(root().EAN().Items(0).NOM(), QStringLiteral("Appui"));
        // The keypad's Enter is a different key code from Return, so it is tried separately.
        // Nothing is selected again beforehand: the row must still be selected after the refill
        // that followed the first edit, and the dialog must open with the new name.
        QTest::keyClick(grid, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(opened, (QStringList{"Force", "Appui"}));

        test::ScriptedPrompts prompts;
        grid->selectChannel(0);
        QTest::keyClick(grid, Qt::Key_Delete);
        QCOMPARE(root().EAN().Count(), 0);
        QCOMPARE(grid->rowCount(), 0);
    }

    void deletingAnOutputPlayedByAStimulusIsRefused()
    {
        test::ScriptedPrompts prompts;
        ChannelListPanel *outputs = list(ChannelKind::AnalogOutput);
        deleteButton(outputs)->click(); // nothing selected: nothing happens
        QVERIFY(prompts.messages.isEmpty());

        // Son is played by the function of kind S in T2, which is what blocks its deletion.
        outputs->grid()->selectChannel(0);
        deleteButton(outputs)->click();
        QCOMPARE(prompts.messages,
                 (QStringList{"Ce canal est utilisé dans un Stimulus d'une des Séquences types.",
                              "Veuillez modifier ce stimulus avant de supprimer le canal."}));
        QCOMPARE(root().SAN().Count(), 1);
        QCOMPARE(outputs->grid()->rowCount(), 1);

        // An input is deleted without the check, with its references.
        test::ReloadRecorder reloads;
        ChannelListPanel *inputs = list(ChannelKind::AnalogInput);
        inputs->grid()->selectChannel(0);
        // Force is bound, recorded and plotted in T1, yet it may be deleted. Its name must then be
        // gone from all these places, or the trial type would refer to a channel that no longer
        // exists.
        deleteButton(inputs)->click();
        QCOMPARE(root().EAN().Count(), 0);
        QCOMPARE(inputs->grid()->rowCount(), 0);
        QVERIFY(!test::referencedNames(root().ST().Items(0)).contains(QStringLiteral("Force")));
        QVERIFY(reloads.asked(pages::PageId::Description));
    }

    void theDigitalFrequencyIsWrittenAndTheTrialTypesReloaded()
    {
        test::ReloadRecorder reloads;
        QComboBox *frequency = digitalFrequencyCombo(m_frame.get());
        // The choices are the general frequency of 1000 divided by 1, 2, 3 and so on.
        QCOMPARE(items(frequency).mid(0, 3), (QStringList{"1000", "500", "333.333333333333"}));
        // Loading left the combo on 250, so this is a real change. Setting the index it already
        // had would emit no signal and write nothing.
        frequency->setCurrentIndex(1);
        QCOMPARE(root().CTRLESNUM().FE(), 500.0);
        QVERIFY(reloads.asked(pages::PageId::Simulation));
    }

private:
    // The panel is looked up in the frame on each call, and channelList() aborts the run if no
    // panel has this kind, so the result needs no null check.
    ChannelListPanel *list(ChannelKind kind) const { return channelList(m_frame.get(), kind); }
    ChannelGrid *grid(ChannelKind kind) const { return list(kind)->grid(); }

    // Declared before the frame because members are destroyed in reverse order: the frame still
    // goes first if cleanup() has not run.
    std::unique_ptr<test::HardwareTestEnvironment> m_environment;
    std::unique_ptr<ConfigHardFrame> m_frame;
};

// Supplies a main() with the application object that widgets need. The moc file is included after
// it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ConfigHardFrameTest)
#include "ConfigHardFrameTest.moc"
