// The "Calibration et Monitoring" window on a simulated system: lines that
// move, outputs that reach the system, calibration into the document, the
// device's errors, and a close that leaves nothing running.

#include "calibration/CalibrationSupport.h"
#include "support/ScriptedPrompts.h"

#include "calibration/ui/CalibForm.h"
#include "calibration/ui/CalibMonitorForm.h"
#include "calibration/ui/InFrame.h"
#include "calibration/ui/OutFrame.h"
#include "calibration/ui/StripChart.h"
#include "shell/Configuration.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace tavilo;
using namespace tavilo::calibration;
using namespace tavilo::calibration::fixtures;

namespace {

// Runs TCalibMonitorForm on a RecordingDevice and checks both what the window shows and what the
// device was told. A fresh document, device and form are built for each test, and the form owns
// the device. Tests call start, wait while monitoring fills the lines, then close the form before
// checking the device's final state. Modal dialogs are answered by a callback queued beforehand,
// and messages to the user are gathered in m_prompts. Generous is the limit of those waits in
// milliseconds, not a fixed delay.
constexpr int Generous = 5000;

// Searches all descendants by object name. The warning is printed before the null result goes
// back, so the log names the missing widget even when the caller uses the pointer at once.
template <class T>
T *child(QObject *parent, const QString &name)
{
    T *found = parent->findChild<T *>(name);
    if (!found)
        qWarning() << "no" << name;
    return found;
}

QString shownValue(QWidget *line)
{
    return child<QLabel>(line, QStringLiteral("ValeurLabel"))->text();
}

// Answers the next modal dialog with `answer`, once the event loop runs it.
void whenDialogOpens(const std::function<void(TCalibForm *)> &answer)
{
    // Queue this before the click that opens the dialog, because that click returns only when the
    // dialog closes. The zero timer then fires inside the dialog's own event loop. The answer has
    // to end in accept or reject, or the click would not return. A QVERIFY that fails in here
    // leaves only the callback, not the test function.
    QTimer::singleShot(0, [answer] {
        auto *dialog = qobject_cast<TCalibForm *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        answer(dialog);
    });
}

} // namespace

class CalibMonitorFormTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        shell::programConfiguration().ShowAlphaBlending = false;
        m_prompts.messages.clear();
        // Expected texts such as "10.0000" need a fixed separator, whatever the machine's locale.
        // cleanup() undoes this.
        platform::setDecimalSeparator(u'.');
        m_protocol = testsupport::loadXml(monitorDocument());
        auto device = std::make_unique<RecordingDevice>(SimulatedDevice::Clock{});
        // The plain pointer is taken before ownership moves into the form. It stays usable after
        // close(), because the form itself lives until cleanup().
        m_device = device.get();
        CalibMonitorSettings settings{proSettings(), {}};
        m_form = std::make_unique<TCalibMonitorForm>(settings, m_protocol->root(), monitorSetup(m_protocol->root()),
                                                     std::move(device));
        m_form->show();
    }
    void cleanup()
    {
        // The form goes first because it was built on the document's root.
        m_form.reset();
        m_protocol.reset();
        platform::resetDecimalSeparator();
    }

    void inputsMoveAndCloseStopsEverything();
    void outputsReachTheSystem();
    void calibrationIsWrittenIntoTheDocument();
    void bootErrorStopsTheStart();
    void errorWhileMonitoringLeavesTheProcessAlone();

private:
    std::unique_ptr<document::ProtocolDocument> m_protocol;
    std::unique_ptr<TCalibMonitorForm> m_form;
    RecordingDevice *m_device = nullptr;
    test::ScriptedPrompts m_prompts;
};

void CalibMonitorFormTest::inputsMoveAndCloseStopsEverything()
{
    QVERIFY(m_form->start());
    QCOMPARE(m_form->statusBar()->currentMessage(), QStringLiteral("L'ADWinPro est prêt"));
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Calibration et Monitoring"));
    QWidget *inputs = child<QWidget>(m_form.get(), QStringLiteral("EntreesForm"));
    QWidget *outputs = child<QWidget>(m_form.get(), QStringLiteral("SortiesForm"));
    QCOMPARE(inputs->findChildren<TInFrame *>().size(), 3);
    QCOMPARE(outputs->findChildren<TOutFrame *>().size(), 4);
    auto *force = child<TInFrame>(inputs, QStringLiteral("GrapheInForce"));
    QCOMPARE(child<QLabel>(force, QStringLiteral("NomLabel"))->text(), QStringLiteral("Force - n°1"));
    QVERIFY(child<TInFrame>(inputs, QStringLiteral("GrapheInBouton")));
    QVERIFY(child<TOutFrame>(outputs, QStringLiteral("GrapheOutRelais")));

    // The label is empty until a first value arrives. Waiting for that before keeping a text
    // ensures that the next wait sees one value replace another, not merely the first one appear.
    QTRY_VERIFY_WITH_TIMEOUT(!shownValue(force).isEmpty(), Generous);
    const QString first = shownValue(force);
    QTRY_VERIFY_WITH_TIMEOUT(shownValue(force) != first, Generous);
    QVERIFY(m_form->isMonitoring());

    m_form->close();
    QVERIFY(!m_form->isMonitoring());
    QCOMPARE(m_device->system.processStatus(1), 0);
    // Closing stops the process exactly once.
    QCOMPARE(m_device->callsStartingWith({QStringLiteral("Stop_Process")}), QStringList{QStringLiteral("Stop_Process 1")});
    QVERIFY(m_prompts.messages.isEmpty());
}

void CalibMonitorFormTest::outputsReachTheSystem()
{
    QVERIFY(m_form->start());
    auto *consigne = child<TOutFrame>(m_form.get(), QStringLiteral("GrapheOutConsigne"));
    // The slider's last step is the top of the output range: the line shows 10.0000 and the device
    // ends up with the raw value 65535.
    child<QSlider>(consigne, QStringLiteral("TrackBar"))->setValue(TOutFrame::TrackBarSteps); // +10 V
    auto *relais = child<TOutFrame>(m_form.get(), QStringLiteral("GrapheOutRelais"));
    child<QToolButton>(relais, QStringLiteral("ONButton"))->click();

    // The three waits let both requests pass through the monitoring before the window closes.
    // Checking the device right after the clicks could come too early.
    QTRY_COMPARE_WITH_TIMEOUT(m_form->statusBar()->currentMessage(), QStringLiteral("DIO N°20 mis à 1"), Generous);
    QTRY_COMPARE_WITH_TIMEOUT(shownValue(relais), QStringLiteral("1"), Generous);
    QTRY_COMPARE_WITH_TIMEOUT(shownValue(consigne), QStringLiteral("10.0000"), Generous);
    m_form->close();
    QCOMPARE(m_device->system.analogOutput(2), 65535);
    // Output 20 is bit 19 of the word, and no other output may be set.
    QCOMPARE(m_device->system.digitalOutputs(), 1u << 19);
}

void CalibMonitorFormTest::calibrationIsWrittenIntoTheDocument()
{
    QVERIFY(m_form->start());
    auto *force = child<TInFrame>(m_form.get(), QStringLiteral("GrapheInForce"));
    // Shown in newtons (20 per volt): "Capturer" still takes the volts.
    child<QComboBox>(force, QStringLiteral("ValeursComboBox"))->setCurrentIndex(1);
    // "Capturer" needs a measured value, so the dialog is not opened before one has arrived.
    QTRY_VERIFY_WITH_TIMEOUT(force->latestVolts().has_value(), Generous);
    auto *calibrate = child<QToolButton>(force, QStringLiteral("CalibrerButton"));

    // A field that is not a number, then equal volts, are refused: the dialog
    // stays and nothing is written, not even the fields read before.
    whenDialogOpens([this](TCalibForm *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Calibration de : Force - n°1"));
        QCOMPARE(child<QLineEdit>(dialog, QStringLiteral("VoltsMaxEdit"))->text(), QStringLiteral("5"));
        QCOMPARE(child<QLabel>(dialog, QStringLiteral("UniteMaxLabel"))->text(), QStringLiteral("N"));
        // A valid change is made first, so that the refusal of "abc" can show that no field is
        // written alone. AMIN must still be 0.0 afterwards.
        child<QLineEdit>(dialog, QStringLiteral("VoltsMinEdit"))->setText(QStringLiteral("1"));
        child<QLineEdit>(dialog, QStringLiteral("UnitesMaxEdit"))->setText(QStringLiteral("abc"));
        dialog->accept();
        QVERIFY(dialog->isVisible());
        child<QLineEdit>(dialog, QStringLiteral("UnitesMaxEdit"))->setText(QStringLiteral("100"));
        // The maximum is still 5 volts, as checked above, so a minimum of 5 makes the two points
        // equal and gives no slope to calibrate with.
        child<QLineEdit>(dialog, QStringLiteral("VoltsMinEdit"))->setText(QStringLiteral("5"));
        dialog->accept();
        QVERIFY(dialog->isVisible());
        QCOMPARE(m_prompts.messages.size(), 2);
        QVERIFY(m_prompts.messages[0].contains(QStringLiteral("'abc'")));
        // Leaves the dialog without saving, which lets the click below return.
        dialog->reject();
    });
    calibrate->click();
    QCOMPARE(m_protocol->root().EAN().Items(0).AMIN(), 0.0);
    QCOMPARE(m_protocol->root().EAN().Items(0).UMAX(), 100.0);

    double captured = 0;
    whenDialogOpens([&captured, force](TCalibForm *dialog) {
        child<QPushButton>(dialog, QStringLiteral("CapturerMaxButton"))->click();
        const QString text = child<QLineEdit>(dialog, QStringLiteral("VoltsMaxEdit"))->text();
        // The field holds the formatted text, so the value expected in the document is that text
        // read back, not the unrounded volts.
        QCOMPARE(text, formatAnalog(*force->latestVolts()));
        captured = text.toDouble();
        child<QLineEdit>(dialog, QStringLiteral("UnitesMaxEdit"))->setText(QStringLiteral("250"));
        // The comma is accepted although the separator was set to a point: the document must
        // receive -2.5.
        child<QLineEdit>(dialog, QStringLiteral("VoltsMinEdit"))->setText(QStringLiteral("-2,5"));
        child<QLineEdit>(dialog, QStringLiteral("UnitesMinEdit"))->setText(QStringLiteral("0"));
        dialog->accept();
    });
    calibrate->click();
    const document::TXMLEANType ean = m_protocol->root().EAN().Items(0);
    QCOMPARE(ean.AMAX(), captured);
    QCOMPARE(ean.AMIN(), -2.5);
    QCOMPARE(ean.UMAX(), 250.0);
    QCOMPARE(ean.UMIN(), 0.0);
    // The open line takes over the new calibration without a restart, and its chart, still in
    // newtons, rescales from the new UMIN of 0.
    QCOMPARE(force->input().calibration.amin, -2.5);
    QCOMPARE(force->chart()->shownScale().minimum, -1.0); // UMIN - 1
    // Still the two refusals from the first dialog: the accepted one added no message.
    QCOMPARE(m_prompts.messages.size(), 2);
}

void CalibMonitorFormTest::bootErrorStopsTheStart()
{
    // The failure is set before start(), so the boot is the first thing to go wrong. Without a
    // code given, the device answers with its simulated failure text.
    m_device->system.failOperation(QStringLiteral("Boot"));
    QVERIFY(!m_form->start());
    const QString expected =
        QStringLiteral("Erreur ADWinPro - Erreur dans la fonction  \"Boot\" avec le message \"Échec simulé\"");
    QCOMPARE(m_prompts.messages, QStringList{expected});
    QCOMPARE(m_form->statusBar()->currentMessage(), expected);
    QVERIFY(m_form->findChildren<TInFrame *>().isEmpty());
    QVERIFY(!m_form->isMonitoring());
    m_form->close();
    // After a failed boot nothing was loaded, so closing the window has nothing to stop.
    QVERIFY(m_device->callsStartingWith({QStringLiteral("Load_Process"), QStringLiteral("Stop_Process")}).isEmpty());
}

void CalibMonitorFormTest::errorWhileMonitoringLeavesTheProcessAlone()
{
    QVERIFY(m_form->start());
    auto *force = child<TInFrame>(m_form.get(), QStringLiteral("GrapheInForce"));
    // Wait for a value first, so that the failure strikes a running loop and not the start.
    QTRY_VERIFY_WITH_TIMEOUT(!shownValue(force).isEmpty(), Generous);
    // The system stops answering one of its functions while monitoring.
    m_device->system.failOperation(QStringLiteral("Process_Status"), 300);
    QTRY_VERIFY_WITH_TIMEOUT(!m_form->isMonitoring(), Generous);
    // One message only, although the loop asks for the status repeatedly: the first error ends the
    // monitoring. Code 300 has no text of its own, so the number is shown.
    QCOMPARE(m_prompts.messages,
             QStringList{QStringLiteral("Erreur ADWinPro - Erreur dans la fonction  \"Process_Status\" avec le "
                                        "message \"Erreur inconnue (code 300)\"")});
    QVERIFY(m_form->deviceErrorOccurred());
    m_form->close();
    // Unlike a normal close, a close after a device error sends no Stop_Process.
    QVERIFY(m_device->callsStartingWith({QStringLiteral("Stop_Process")}).isEmpty());
}

QTEST_MAIN(CalibMonitorFormTest)
#include "CalibMonitorFormTest.moc"
