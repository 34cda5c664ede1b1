// The channel dialogs on their own: the name typed through the channel
// name filter, OK, the digital numbers a system type allows, and the
// internal channel's two types.

#include "HardwareUiSupport.h"
#include "support/ScriptedPrompts.h"

#include "hardware/ui/DigitalChannelDialog.h"
#include "hardware/ui/InternalChannelDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace tavilo;
using namespace tavilo::hardware;
using namespace tavilo::test;

// Each dialog is built, filled through setSettings() and driven by key events or list choices
// without ever being shown. The results are then read from its widgets, from settings() or from
// result().
class ChannelDialogsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() and cleanup() around every test function, and around every data row as
    // well, so each case gets a new environment.
    void init() { m_environment = std::make_unique<test::HardwareTestEnvironment>(); }
    void cleanup() { m_environment.reset(); }

    void theNameIsFilteredAsItIsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        // Only the first character is held to the stricter rule: a digit is dropped there but
        // accepted later, as in "a9b8".
        QTest::newRow("leading digit") << "9abc" << "abc";
        QTest::newRow("digits inside") << "a9b8" << "a9b8";
        QTest::newRow("refused characters") << "a b-c/(d)!" << "abcd";
        QTest::newRow("underscore and point") << "_x.y" << "_x.y";
        // One character over the limit: the 33rd key is ignored and the first 32 stay.
        QTest::newRow("33 characters") << QString(33, u'k') << QString(32, u'k');
    }
    void theNameIsFilteredAsItIsTyped()
    {
        QFETCH(QString, typed);
        DigitalChannelDialog dialog(DigitalDirection::Input);
        dialog.setSettings({QString(), 1}, QStringLiteral("ADWINPRO"));
        // The dialog opens with an empty name, so OK has to be disabled before the first key.
        QVERIFY(!okButton(&dialog)->isEnabled());
        // Keys are sent one at a time, so a refused character is lost alone and the ones after it
        // still go in: "a b-c/(d)!" ends as "abcd".
        QTest::keyClicks(nameEdit(&dialog), typed);
        QTEST(nameEdit(&dialog)->text(), "name");
        QVERIFY(okButton(&dialog)->isEnabled());
    }

    void okIsEnabledExactlyForANonEmptyName()
    {
        DigitalChannelDialog dialog(DigitalDirection::Output);
        dialog.setSettings({QStringLiteral("SNUM1"), 1}, QStringLiteral("ADWINPRO"));
        QVERIFY(okButton(&dialog)->isEnabled());
        nameEdit(&dialog)->selectAll();
        QTest::keyClick(nameEdit(&dialog), Qt::Key_Backspace);
        QVERIFY(!okButton(&dialog)->isEnabled());
        // The refused digit leaves the field empty, so OK must stay disabled. It has to follow the
        // resulting text, not the fact that a key was pressed.
        QTest::keyClick(nameEdit(&dialog), Qt::Key_5); // a digit cannot start a name
        QVERIFY(!okButton(&dialog)->isEnabled());
        QTest::keyClick(nameEdit(&dialog), Qt::Key_B);
        QVERIFY(okButton(&dialog)->isEnabled());
    }

    void goldSystemsRestrictDigitalNumbers_data()
    {
        QTest::addColumn<QString>("system");
        QTest::addColumn<bool>("output");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QString>("message"); // empty when accepted
        QTest::addColumn<int>("shown");

        const QString gold = QStringLiteral("Le systeme est de type \"Gold\" - ");
        const QString inputs = gold + "Sélectionnez un numéro entre 1 et 16 pour une entrée numérique.";
        const QString outputs = gold + "Sélectionnez un numéro entre 17 et 32 pour une sortie numérique.";
        QTest::newRow("Gold output 17") << "ADWINGOLD" << true << 17 << QString() << 17;
        QTest::newRow("Gold output 16") << "ADWINGOLD" << true << 16 << outputs << 17;
        QTest::newRow("Gold II output 3") << "ADWINGOLD II" << true << 3 << outputs << 17;
        QTest::newRow("Gold input 17") << "ADWINGOLD" << false << 17 << inputs << 1;
        // Gold II shares the output limits of Gold but not the input limits: 17 is accepted as an
        // input here and refused in the row above.
        QTest::newRow("Gold II input 17") << "ADWINGOLD II" << false << 17 << QString() << 17;
        QTest::newRow("Pro output 2") << "ADWINPRO" << true << 2 << QString() << 2;
    }
    void goldSystemsRestrictDigitalNumbers()
    {
        QFETCH(QString, system);
        QFETCH(bool, output);
        QFETCH(int, chosen);
        QFETCH(QString, message);
        // Created before the dialog is filled, so that a message raised by setSettings() would
        // also be recorded and make the comparison below fail.
        test::ScriptedPrompts prompts;
        DigitalChannelDialog dialog(output ? DigitalDirection::Output : DigitalDirection::Input);
        // Opens with the lowest number that Gold accepts for the direction, so a message can only
        // come from the choice made next.
        dialog.setSettings({QStringLiteral("D"), output ? 17 : 1}, system);
        numberCombo(&dialog)->setCurrentText(QString::number(chosen));
        QCOMPARE(prompts.messages, message.isEmpty() ? QStringList{} : QStringList{message});
        // After a refusal the list shows a valid number again, 17 for an output or 1 for an input,
        // so accept() below succeeds in every row.
        QTEST(numberCombo(&dialog)->currentText().toInt(), "shown");
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void anOfferedNumberTheSystemRefusesKeepsTheDialogOpen()
    {
        test::ScriptedPrompts prompts;
        DigitalChannelDialog dialog(DigitalDirection::Input);
        // 20 is outside the 1 to 16 allowed for a Gold input. Filling the dialog must not raise a
        // message or change the number, because the user has not chosen anything yet.
        dialog.setSettings({QStringLiteral("ENUM20"), 20}, QStringLiteral("ADWINGOLD"));
        QVERIFY(prompts.messages.isEmpty()); // offered, not chosen
        dialog.accept();
        // Rejected is also the result a QDialog starts with, so this shows that accept() returned
        // without closing the dialog. The single message confirms that the number was checked at
        // that point.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(prompts.messages.size(), 1);
        QVERIFY(prompts.messages.first().endsWith(QStringLiteral("entre 1 et 16 pour une entrée numérique.")));
    }

    void theInternalChannelTypeSwitchesTheSecondList()
    {
        InternalChannelDialog dialog;
        InternalChannelSettings pure;
        pure.name = QStringLiteral("C");
        pure.frequencyOrParameter = 500;
        pure.size = 3;
        // The kind is left at its default, which the checks that follow show to behave as PUR.
        dialog.setSettings(pure, 1000);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Canal interne"));
        QCOMPARE(frequencyLabel(&dialog)->text(), QStringLiteral("Fe :"));
        QCOMPARE(frequencyCombo(&dialog)->currentText(), QStringLiteral("500"));
        QCOMPARE(frequencyCombo(&dialog)->count(), 11);
        QCOMPARE(sizeCombo(&dialog)->currentText(), QStringLiteral("3"));
        QVERIFY(sizeCombo(&dialog)->isEnabled());
        // isHidden() is used because the dialog is never shown: isVisible() would be false for
        // every widget in it, whatever the dialog decided.
        QVERIFY(propagateCheck(&dialog)->isHidden());

        // The same list now holds the parameter numbers 1 to 64 in place of the 11 frequencies.
        // The size falls from 3 to 1 and is locked, since a parameter holds a single value.
        kindCombo(&dialog)->setCurrentText(QStringLiteral("PARAMETRE"));
        QCOMPARE(frequencyLabel(&dialog)->text(), QStringLiteral("Num. param. :"));
        QCOMPARE(frequencyCombo(&dialog)->count(), 64);
        QCOMPARE(frequencyCombo(&dialog)->itemText(63), QStringLiteral("64"));
        QCOMPARE(sizeCombo(&dialog)->currentText(), QStringLiteral("1"));
        QVERIFY(!sizeCombo(&dialog)->isEnabled());
        QVERIFY(!propagateCheck(&dialog)->isHidden());
        frequencyCombo(&dialog)->setCurrentText(QStringLiteral("12"));
        propagateCheck(&dialog)->setChecked(true);
        const InternalChannelSettings parameter = dialog.settings();
        QCOMPARE(parameter.frequencyOrParameter, 12.0);
        QCOMPARE(parameter.size, 1);
        QVERIFY(parameter.propagate);

        kindCombo(&dialog)->setCurrentText(QStringLiteral("PUR"));
        // Going back does not restore the 500 the dialog opened with. The list shows 1000, the
        // same value as the second argument of setSettings().
        QCOMPARE(frequencyCombo(&dialog)->currentText(), QStringLiteral("1000"));
        QVERIFY(propagateCheck(&dialog)->isHidden());
        // The box was ticked while the kind was PARAMETRE. settings() must not report that choice
        // for a PUR channel, where the user can no longer see it.
        QVERIFY(!dialog.settings().propagate);
    }

    void anInternalSizeMayBeTypedAndEmptyMeansOne_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("size");
        QTest::newRow("typed") << "12" << 12;
        QTest::newRow("letters refused") << "2x" << 2;
        // An empty field and a typed 0 both read back as 1, so settings() never returns a size
        // without elements for them.
        QTest::newRow("empty") << "" << 1;
        QTest::newRow("zero") << "0" << 1;
    }
    void anInternalSizeMayBeTypedAndEmptyMeansOne()
    {
        QFETCH(QString, typed);
        InternalChannelDialog dialog;
        InternalChannelSettings settings;
        settings.name = QStringLiteral("C");
        settings.frequencyOrParameter = 1000;
        dialog.setSettings(settings, 1000);
        // The field already shows a size when the dialog is filled. Without clearing it, the typed
        // keys would be added to that text.
        sizeCombo(&dialog)->lineEdit()->clear();
        QTest::keyClicks(sizeCombo(&dialog)->lineEdit(), typed);
        QTEST(dialog.settings().size, "size");
    }

    void aModifiedParameterShowsItsNumberAndPropagation()
    {
        InternalChannelDialog dialog;
        // In order: name, kind, parameter number, size, format and propagation. The kind has to be
        // applied before the number, because 3 must be looked up among the parameter numbers and
        // not among the frequencies.
        dialog.setSettings({QStringLiteral("P1"), QStringLiteral("PARAMETRE"), 3, 1, QStringLiteral("Entier"), true},
                           1000);
        QCOMPARE(kindCombo(&dialog)->currentText(), QStringLiteral("PARAMETRE"));
        QCOMPARE(frequencyCombo(&dialog)->currentText(), QStringLiteral("3"));
        QCOMPARE(formatCombo(&dialog)->currentText(), QStringLiteral("Entier"));
        QVERIFY(propagateCheck(&dialog)->isChecked());
        QVERIFY(!sizeCombo(&dialog)->isEnabled());
    }

private:
    std::unique_ptr<test::HardwareTestEnvironment> m_environment;
};

// Supplies main() with an application object, which widgets need. The class with Q_OBJECT is
// defined in this source file, so its moc file has to be included after it.
QTEST_MAIN(ChannelDialogsTest)
#include "ChannelDialogsTest.moc"
