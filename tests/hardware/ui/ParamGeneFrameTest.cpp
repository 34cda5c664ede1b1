// The general parameters: name and description written as typed, the
// general frequency applied by its button, and the hardware editor shown
// again with the rescaled channels.

#include "HardwareUiSupport.h"
#include "support/ScriptedPrompts.h"

#include "hardware/GeneralParameters.h"
#include "hardware/ui/ChannelGrid.h"
#include "hardware/ui/ChannelListPanel.h"
#include "hardware/ui/ConfigHardFrame.h"
#include "hardware/ui/ParamGeneFrame.h"
#include "pages/HelpPages.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace tavilo;
using namespace tavilo::hardware;
using namespace tavilo::test;
using test::root;

// Each test starts from a fresh environment and two frames on the same current document: the
// parameter page that is typed in and clicked, and the hardware editor that must follow it.
// Results are read from root(), from the fields, or from the editor's grid once a reload request
// has gone through the connection made in init().
class ParamGeneFrameTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // The environment comes first because both frames are then filled from the document that
        // is current; values such as "Essai" and 1000 in the tests come from there.
        m_environment = std::make_unique<test::HardwareTestEnvironment>();
        m_frame = std::make_unique<ParamGeneFrame>();
        m_hardware = std::make_unique<ConfigHardFrame>();
        // What the main window does with a reload request of this tab.
        m_reload = connect(&pages::ProgramEvents::instance(), &pages::ProgramEvents::reloadRequested, this,
                           [this](pages::PageId page) {
                               if (page == pages::PageId::Hardware) {
                                   m_frame->loadFromDocument();
                                   m_hardware->loadFromDocument();
                               }
                           });
        m_frame->loadFromDocument();
        m_hardware->loadFromDocument();
    }
    void cleanup()
    {
        // The receiver of this connection is the test object, which outlives each test, so Qt does
        // not end it when the frames go. Left connected, the lambdas would pile up from test to
        // test and could run while the frame pointers are null.
        disconnect(m_reload);
        m_hardware.reset();
        m_frame.reset();
        m_environment.reset();
    }

    void loadingFillsTheFieldsWithoutWritingAndClearingEmptiesThem()
    {
        QCOMPARE(nameEdit(m_frame.get())->text(), QStringLiteral("Essai"));
        QCOMPARE(frequencyEdit(m_frame.get())->text(), QStringLiteral("1000"));
        QCOMPARE(descriptionMemo(m_frame.get())->toPlainText(), QStringLiteral("Première ligne\nSeconde ligne"));
        // The name and description fields write to the document as they change, so filling them
        // from code must not pass for typing. Otherwise just showing the page would mark the
        // document as modified.
        QVERIFY(!shell::currentDocument().isModified());

        m_frame->clearPage();
        QVERIFY(nameEdit(m_frame.get())->text().isEmpty());
        QVERIFY(frequencyEdit(m_frame.get())->text().isEmpty());
        QVERIFY(descriptionMemo(m_frame.get())->toPlainText().isEmpty());
        QVERIFY(!shell::currentDocument().isModified());
    }

    void nameAndDescriptionAreWrittenAsTheyAreTyped()
    {
        QTest::keyClicks(nameEdit(m_frame.get()), QStringLiteral(" 2"));
        QCOMPARE(root().EXPERIENCE().NOM(), QStringLiteral("Essai 2"));

        QPlainTextEdit *memo = descriptionMemo(m_frame.get());
        memo->moveCursor(QTextCursor::End);
        QTest::keyClick(memo, Qt::Key_Return);
        // Return has opened a third, still empty line in the memo, but an empty last line is not
        // stored. It counts once it holds text, as "Trois" shows next.
        QCOMPARE(experimentDescription(root()), (QStringList{"Première ligne", "Seconde ligne"}));
        QTest::keyClicks(memo, QStringLiteral("Trois"));
        QCOMPARE(experimentDescription(root()), (QStringList{"Première ligne", "Seconde ligne", "Trois"}));
        // An emptied memo gives zero description lines, not one empty line.
        memo->clear();
        QCOMPARE(root().EXPERIENCE().DESCRIPTIF().Count(), 0);
        QCOMPARE(root().EXPERIENCE().FEG(), 1000);
    }

    void theFrequencyFieldTakesDigitsOnly()
    {
        QLineEdit *frequency = frequencyEdit(m_frame.get());
        frequency->clear();
        // Refused characters are dropped one by one without stopping the input: of the eight keys,
        // the letter, comma, point and space vanish and 2, 0, 0, 0 remain.
        QTest::keyClicks(frequency, QStringLiteral("2a0,0.0 "));
        QCOMPARE(frequency->text(), QStringLiteral("2000"));
        QCOMPARE(root().EXPERIENCE().FEG(), 1000); // not before the button
    }

    void applyingTheFrequencyRescalesTheChannelsAndShowsThem()
    {
        test::ReloadRecorder reloads;
        frequencyEdit(m_frame.get())->setText(QStringLiteral("2000"));
        applyFrequencyButton(m_frame.get())->click();

        QCOMPARE(root().EXPERIENCE().FEG(), 2000);
        // The channel ran at a third of 1000 Hz and keeps that ratio: 2000 / 3. The serial port
        // stays at 60, as its frequency does not follow the general one.
        QCOMPARE(root().EAN().Items(0).FE(), 2000.0 / 3.0);
        QCOMPARE(root().CTRLESNUM().FE(), 500.0);
        QCOMPARE(root().CANINT().Items(0).FENUMPAR(), 3.0); // a parameter number
        QCOMPARE(root().PSERIE().Items(0).FREQUENCE(), 60.0);
        QCOMPARE(reloads.pages, QList<pages::PageId>{pages::PageId::Hardware});
        ChannelGrid *inputs = channelList(m_hardware.get(), ChannelKind::AnalogInput)->grid();
        // The last digit matters: doubling the stored 333.333333333333 would show
        // 666.666666666666, so the 7 proves that the rate is worked out again from 2000 / 3. The
        // grid is up to date because the click's request made m_hardware reload.
        QCOMPARE(inputs->item(0, 1)->text(), QStringLiteral("666.666666666667"));
        QCOMPARE(frequencyEdit(m_frame.get())->text(), QStringLiteral("2000"));

        // The same frequency again changes nothing.
        shell::currentDocument().setModified(false);
        applyFrequencyButton(m_frame.get())->click();
        QCOMPARE(reloads.pages.size(), 1);
        QVERIFY(!shell::currentDocument().isModified());
    }

    void anEmptyOrZeroFrequencyIsRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << "";
        QTest::newRow("zero") << "0";
        // "000" consists of digits and so passes the field's filter; the refusal has to look at
        // the number, not at the text.
        QTest::newRow("zeros") << "000";
    }
    void anEmptyOrZeroFrequencyIsRefused()
    {
        QFETCH(QString, typed);
        test::ScriptedPrompts prompts;
        test::ReloadRecorder reloads;
        frequencyEdit(m_frame.get())->setText(typed);
        applyFrequencyButton(m_frame.get())->click();
        QCOMPARE(prompts.messages,
                 QStringList{"La fréquence d'échantillonnage globale doit être un nombre entier de Hz strictement "
                             "positif."});
        QCOMPARE(root().EXPERIENCE().FEG(), 1000);
        // A refusal comes before any rescaling, so the channel rates stay as they were along with
        // the general frequency.
        QCOMPARE(root().EAN().Items(0).FE(), 333.333333333333);
        QVERIFY(reloads.pages.isEmpty());
    }

    void theHelpImageAsksForTheHardwarePage()
    {
        QSignalSpy help(&pages::ProgramEvents::instance(), &pages::ProgramEvents::helpPageRequested);
        helpButton(m_frame.get())->click();
        QCOMPARE(help.count(), 1);
        // The count is compared first because first() needs a recorded signal; the page number is
        // the signal's first argument.
        QCOMPARE(help.first().first().toInt(), int(pages::HelpHardware));
    }

private:
    std::unique_ptr<test::HardwareTestEnvironment> m_environment;
    std::unique_ptr<ParamGeneFrame> m_frame;
    std::unique_ptr<ConfigHardFrame> m_hardware;
    QMetaObject::Connection m_reload;
};

QTEST_MAIN(ParamGeneFrameTest)
#include "ParamGeneFrameTest.moc"
