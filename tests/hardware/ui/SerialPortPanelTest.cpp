// The two serial ports of the hardware editor: what loading shows, what a
// device type lets the user change, "Appliquer" and unticking.

#include "HardwareUiSupport.h"
#include "support/ScriptedPrompts.h"

#include "hardware/SerialPortRules.h"
#include "hardware/ui/ConfigHardFrame.h"
#include "hardware/ui/SerialPortPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace tavilo;
using namespace tavilo::hardware;
using namespace tavilo::test;
using test::root;

namespace {

// A document with the general and control elements but no serial port. Loaded over the
// environment's document, it shows whether the panels drop what they held, and it gives the type
// tests a port without stored settings.
const QByteArray kWithoutPorts = R"(<ROOT><EXPERIENCE FEG="1000" NBSESSIONS="0" NOM="x" />
    <CTRLEAN AMPLITUDE="-10-10V" SEDIFF="SE" /><CTRLSAN AMPLITUDE="-10-10V" /><CTRLESNUM FE="1000" /></ROOT>)";

// A name comes back once for each place in the trial type that refers to it, so callers can count
// occurrences as well as look for a name. The index counts from 0.
QStringList namesOfTrialType(int index)
{
    return test::referencedNames(root().ST().Items(index));
}

// Stops at the first match; an empty list gives false. It is used to prove that no name with a
// port's old prefix is left.
bool anyStartsWith(const QStringList &names, const QString &prefix)
{
    for (const QString &name : names) {
        if (name.startsWith(prefix))
            return true;
    }
    return false;
}

} // namespace

// Each test loads a fresh ConfigHardFrame from a fresh environment and works on its panels through
// port(). Edits stay in the widgets until "Appliquer" writes them to the document, whereas
// unticking a used port changes the document at once. The tests therefore compare the widgets with
// root() before and after each step, and collect messages and reload requests in recorders that
// are created before the click.
class SerialPortPanelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_environment = std::make_unique<test::HardwareTestEnvironment>();
        m_frame = std::make_unique<ConfigHardFrame>();
        m_frame->loadFromDocument();
    }
    void cleanup()
    {
        // The frame shows the environment's document, so it goes first.
        m_frame.reset();
        m_environment.reset();
    }

    void loadingShowsThePortsWithWhatTheirTypeLetsChange()
    {
        SerialPortPanel *polhemus = port(1);
        QCOMPARE(polhemus->title(), QStringLiteral(" Port série 1 "));
        QCOMPARE(nameEdit(polhemus)->text(), QStringLiteral("PS1"));
        QCOMPARE(typeCombo(polhemus)->currentText(), QStringLiteral("Polhemus"));
        QCOMPARE(baudRateCombo(polhemus)->currentText(), QStringLiteral("57600"));
        QCOMPARE(stopBitsCombo(polhemus)->currentText(), QStringLiteral("1.5"));
        QCOMPARE(handshakeCombo(polhemus)->currentText(), QStringLiteral("RS485"));
        QCOMPARE(sensorCountCombo(polhemus)->currentText(), QStringLiteral("2"));
        QCOMPARE(frequencyCombo(polhemus)->currentText(), QStringLiteral("60"));
        // In the continuous list mode the frequency is not a choice: it is 120 shared among the
        // sensors, here 120 / 2 = 60, so the field is locked.
        QVERIFY(!frequencyCombo(polhemus)->isEnabled());
        QVERIFY(modeCombo(polhemus)->isEnabled());
        QVERIFY(sensorCountCombo(polhemus)->isEnabled());
        // Filling the widgets from the document must not count as an edit, or the button would
        // offer to apply settings that are already stored.
        QVERIFY(!applyButton(polhemus)->isEnabled());

        // The drive keeps the frequency it was given, fixed, whatever its mode.
        SerialPortPanel *drive = port(2);
        QCOMPARE(parityCombo(drive)->currentText(), QStringLiteral("Paire"));
        QCOMPARE(frequencyCombo(drive)->currentText(), QStringLiteral("1000"));
        QVERIFY(!frequencyCombo(drive)->isEnabled());
        QVERIFY(!modeCombo(drive)->isEnabled());
        QVERIFY(!sensorCountCombo(drive)->isEnabled());
        QVERIFY(baudRateCombo(drive)->isEnabled());

        // A document without serial ports leaves no tick from this one.
        shell::currentDocument().loadFromBytes(kWithoutPorts);
        // The panels still show two configured ports at this point, so a reload that only filled
        // in the ports it finds would leave the old ones on screen.
        m_frame->loadFromDocument();
        for (const int n : {1, 2}) {
            QVERIFY(!usedCheck(port(n))->isChecked());
            QVERIFY(!settingsPanel(port(n))->isEnabled());
            QVERIFY(typeCombo(port(n))->currentText().isEmpty());
        }
    }

    void choosingATypeAppliesItsDefaults_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("baudRate");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("frequency");
        // The last four columns say whether a widget is enabled once the type is chosen. False
        // here means that the type, or its mode, fixes the frequency.
        QTest::addColumn<bool>("frequencyTyped");
        QTest::addColumn<bool>("modeChangeable");
        QTest::addColumn<bool>("countChangeable");
        QTest::addColumn<bool>("lineChangeable"); // baud rate, bits, parity, handshake

        const QString listMode = serial::ContinuousListMode;
        // 120 is the full list mode frequency, because a newly chosen type starts with one sensor:
        // 120 / 1.
        QTest::newRow("Polhemus") << "Polhemus" << "115200" << listMode << "120" << false << true << true << true;
        QTest::newRow("ICE") << "ICE" << "115200" << "A la demande" << "100" << true << false << false << true;
        QTest::newRow("Bird") << "Bird" << "115200" << "A la demande" << "100" << false << false << false << true;
        QTest::newRow("SummaGrid") << "SummaGrid IV" << "19200" << "A la demande" << "100" << true << false << false
                                   << true;
        QTest::newRow("BERGERLAHR") << "BERGERLAHR" << "9600" << listMode << "1000" << false << false << false
                                    << true;
        QTest::newRow("CODAmotion") << "CODAmotion" << "115200" << "Continu" << "1000" << true << false << true
                                    << true;
        // The one row whose line settings are locked. It is also the one type that raises a
        // warning and lets the sensor count be typed instead of picked, which the test checks by
        // the type's name.
        QTest::newRow("CODAmotion CAN") << "CODAmotion (CAN)" << "1000000" << "Continu" << "1000" << true << false
                                        << true << false;
    }
    void choosingATypeAppliesItsDefaults()
    {
        QFETCH(QString, type);
        // Starting without ports makes sure that the values seen are the type's defaults and not
        // settings left from a stored port.
        shell::currentDocument().loadFromBytes(kWithoutPorts);
        m_frame->loadFromDocument();
        test::ScriptedPrompts prompts;
        SerialPortPanel *panel = port(2);
        usedCheck(panel)->click();
        // Ticking the box alone gives nothing to write: the button waits until a type has been
        // chosen.
        QVERIFY(!applyButton(panel)->isEnabled());
        typeCombo(panel)->setCurrentText(type);

        QTEST(baudRateCombo(panel)->currentText(), "baudRate");
        QTEST(modeCombo(panel)->currentText(), "mode");
        QTEST(frequencyCombo(panel)->currentText(), "frequency");
        QTEST(frequencyCombo(panel)->isEnabled(), "frequencyTyped");
        QTEST(modeCombo(panel)->isEnabled(), "modeChangeable");
        QTEST(sensorCountCombo(panel)->isEnabled(), "countChangeable");
        QTEST(baudRateCombo(panel)->isEnabled(), "lineChangeable");
        QTEST(handshakeCombo(panel)->isEnabled(), "lineChangeable");
        QCOMPARE(sensorCountCombo(panel)->currentText(), QStringLiteral("1"));
        QVERIFY(applyButton(panel)->isEnabled());
        QCOMPARE(sensorCountCombo(panel)->isEditable(), type == QLatin1String("CODAmotion (CAN)"));
        QCOMPARE(prompts.messages,
                 type == QLatin1String("CODAmotion (CAN)") ? QStringList{codaCanWarning(2)} : QStringList{});
        QCOMPARE(root().PSERIE().Count(), 0); // not before "Appliquer"
    }

    // In the list mode the frequency is 120 divided by the number of sensors: 2 give 60, 3 give
    // 40, 4 give 30. In the on-demand mode it belongs to the user, and the sensor count leaves it
    // alone.
    void theFrequencyFollowsTheSensorCountInTheListMode()
    {
        SerialPortPanel *panel = port(1);
        QComboBox *frequency = frequencyCombo(panel);
        modeCombo(panel)->setCurrentText(serial::OnDemandMode);
        QVERIFY(frequency->isEnabled());
        // Leaving the list mode unlocks the field but keeps the last computed value as a starting
        // point.
        QCOMPARE(frequency->currentText(), QStringLiteral("60"));
        frequency->setEditText(QStringLiteral("75"));

        sensorCountCombo(panel)->setCurrentText(QStringLiteral("3"));
        QCOMPARE(frequency->currentText(), QStringLiteral("75"));
        // Coming back to the list mode recomputes at once from the count chosen in the meantime,
        // 120 / 3 = 40. The typed 75 is lost and the field is locked again.
        modeCombo(panel)->setCurrentText(serial::ContinuousListMode);
        QCOMPARE(frequency->currentText(), QStringLiteral("40"));
        QVERIFY(!frequency->isEnabled());
        sensorCountCombo(panel)->setCurrentText(QStringLiteral("4"));
        QCOMPARE(frequency->currentText(), QStringLiteral("30"));
        QVERIFY(applyButton(panel)->isEnabled());
    }

    void applyingARenamedSensorRenamesItsChannelsEverywhere()
    {
        test::ReloadRecorder reloads;
        SerialPortPanel *panel = port(1);
        // A single typed character is enough to enable the button. The name is then replaced as a
        // whole, and the document only ever sees "HEAD", the text present when the button is
        // clicked.
        QTest::keyClicks(nameEdit(panel), QStringLiteral("x"));
        QVERIFY(applyButton(panel)->isEnabled());
        nameEdit(panel)->setText(QStringLiteral("HEAD"));
        applyButton(panel)->click();

        QCOMPARE(root().PSERIE().Count(), 2);
        // Applying replaces the port's entry and puts it at the end: port 1 was Items(0) after
        // loading and is now Items(1). An index in PSERIE is therefore not a port number; NUMERO
        // tells which port an entry describes.
        QCOMPARE(root().PSERIE().Items(1).NOM(), QStringLiteral("HEAD"));
        QCOMPARE(root().PSERIE().Items(1).NUMERO(), 1);
        QCOMPARE(root().PSERIE().Items(1).NBCAPTEURS(), 2);
        const QStringList first = namesOfTrialType(0);
        QCOMPARE(first.count(QStringLiteral("HEAD_C1_Y")), 3); // transferred, displayed, plotted
        // Channel names are built from the port's name, the sensor number and the axis, plus one
        // time channel for the port. Renaming the port must therefore change the whole family, for
        // both sensors.
        for (const char *name : {"HEAD_C1_X", "HEAD_C2_Y", "HEAD_TEMPS"})
            QVERIFY2(first.contains(QLatin1String(name)), name);
        QVERIFY(!anyStartsWith(first, QStringLiteral("PS1_")));
        // The second trial type refers to the port as well, so the renaming has to go through all
        // trial types and not just the first.
        QCOMPARE(namesOfTrialType(1).last(), QStringLiteral("HEAD_TEMPS"));
        QVERIFY(!applyButton(panel)->isEnabled());
        QVERIFY(reloads.asked(pages::PageId::Description));
        QVERIFY(reloads.asked(pages::PageId::Simulation));

        // Port 2's name field enables its own "Appliquer" as well.
        QTest::keyClicks(nameEdit(port(2)), QStringLiteral("2"));
        QVERIFY(applyButton(port(2))->isEnabled());
    }

    void untickingAUsedPortRemovesItsChannelsFromTheTrialTypes()
    {
        test::ReloadRecorder reloads;
        SerialPortPanel *panel = port(1);
        // Unlike an edit, unticking takes effect without "Appliquer": the port's entry and the
        // references to its channels go together, so no trial type is left naming a channel that
        // has no port.
        usedCheck(panel)->click();

        QCOMPARE(root().PSERIE().Count(), 1);
        // The remaining port moves to index 0 but keeps its number 2.
        QCOMPARE(root().PSERIE().Items(0).NUMERO(), 2);
        // References to other channels survive, repeats included. "temps" stays too, since it does
        // not belong to the port, unlike PS1_TEMPS.
        QCOMPARE(namesOfTrialType(0), (QStringList{"Force", "Force", "Force", "temps"}));
        QCOMPARE(namesOfTrialType(1), QStringList{"Son"});
        QVERIFY(nameEdit(panel)->text().isEmpty());
        QVERIFY(typeCombo(panel)->currentText().isEmpty());
        QVERIFY(!settingsPanel(panel)->isEnabled());
        QVERIFY(!applyButton(panel)->isEnabled());
        QVERIFY(reloads.asked(pages::PageId::Description));

        // Ticking again offers the port's default name; the document waits
        // for "Appliquer".
        usedCheck(panel)->click();
        QVERIFY(settingsPanel(panel)->isEnabled());
        QCOMPARE(nameEdit(panel)->text(), QStringLiteral("PS1"));
        QCOMPARE(root().PSERIE().Count(), 1);
    }

    void aPortThatCannotBeWrittenKeepsTheFormerOne()
    {
        test::ScriptedPrompts prompts;
        SerialPortPanel *panel = port(1);
        // ICE is chosen because its frequency can be typed, and so can be emptied; the loaded
        // port's list mode keeps the field locked.
        typeCombo(panel)->setCurrentText(QStringLiteral("ICE"));
        frequencyCombo(panel)->clearEditText();
        applyButton(panel)->click();
        QCOMPARE(prompts.messages, QStringList{"Port série 1 : choisissez la fréquence."});

        // Zero is refused like an empty field, which the second message shows.
        frequencyCombo(panel)->setEditText(QStringLiteral("0"));
        applyButton(panel)->click();
        QCOMPARE(prompts.messages.size(), 2);

        // The entry is still at index 0 with its old type, so the refusal came before anything was
        // replaced. The button stays enabled, letting the user correct the value and try again.
        QCOMPARE(root().PSERIE().Items(0).SYSTEME(), QStringLiteral("Polhemus"));
        QVERIFY(namesOfTrialType(0).contains(QStringLiteral("PS1_C1_X")));
        QVERIFY(applyButton(panel)->isEnabled());
    }

    void stopBitsDoNotDependOnTheDecimalSeparator()
    {
        // The separator has to be set before the new frame is built, because the lists take their
        // texts from it at that moment.
        platform::setDecimalSeparator(u',');
        m_frame = std::make_unique<ConfigHardFrame>(); // lists shown with the workstation's separator
        m_frame->loadFromDocument();
        SerialPortPanel *panel = port(1);
        QCOMPARE(stopBitsCombo(panel)->currentText(), QStringLiteral("1,5"));
        nameEdit(panel)->setText(QStringLiteral("HEAD"));
        applyButton(panel)->click();
        // Applying has to read the shown "1,5" back as the number 1.5; a conversion that knows
        // only the point would fail on it.
        QCOMPARE(root().PSERIE().Items(1).NBBITSTOP(), 1.5);
        platform::setDecimalSeparator(u'.');
        // The value is read again under the other separator, because what is stored must not
        // depend on the one in force when it was written.
        QCOMPARE(root().PSERIE().Items(1).NBBITSTOP(), 1.5);
    }

private:
    // Looks the panel up in the current frame on each call. A stored pointer would dangle once a
    // test replaces m_frame, as the decimal separator test does. n is 1 or 2, the port number.
    SerialPortPanel *port(int n) const { return serialPort(m_frame.get(), n); }

    std::unique_ptr<test::HardwareTestEnvironment> m_environment;
    std::unique_ptr<ConfigHardFrame> m_frame;
};

QTEST_MAIN(SerialPortPanelTest)
#include "SerialPortPanelTest.moc"
