// The options dialog: loading, "Appliquer", the immediate copies and the
// link-address error.

#include "Workspace.h"

#include "platform/IniFile.h"
#include "platform/Numbers.h"
#include "shell/ui/OptionsForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace tavilo;
using namespace tavilo::pages;
using namespace tavilo::shell;
using namespace tavilo::test;

namespace {

// Finds a control by its object name and its type. A miss ends the whole run through qFatal, so
// the result is never null and callers use it unchecked.
template <typename T>
T *control(TOptionsForm &form, const char *name)
{
    auto *found = form.findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

} // namespace

// Each test sets up its own Workspace before it builds a form, and reads results from the shared
// object behind programConfiguration(), not from a copy.
class OptionsFormTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsTheConfigurationWithApplyDisabled();
    void applyCopiesTheControlsAndWritesTheFile();
    void badLinkAddressStopsTheCopyThere();
    void checkBoxesAndFolderButtonsCopyAtOnce();
};

void OptionsFormTest::showsTheConfigurationWithApplyDisabled()
{
    test::Workspace workspace;
    // A reference to the live configuration: the values set here must be in place before
    // loadFromConfiguration() fills the controls.
    Configuration &c = programConfiguration();
    c.NbProcess = 3;
    c.adBasicVersion = 5;
    c.SystemType = QStringLiteral("ADWINPRO II");
    TOptionsForm form;
    form.loadFromConfiguration();

    QCOMPARE(control<QLineEdit>(form, "RepRacineEdit")->text(), workspace.root());
    // The two fields chosen only with "..." are read-only and look it: the
    // face of the dialog rather than the white of a field to type into.
    for (const char *name : {"RepManipsEdit", "RepADBasicEdit"}) {
        auto *field = control<QLineEdit>(form, name);
        QVERIFY(field->isReadOnly());
        QCOMPARE(field->palette().color(QPalette::Base), form.palette().color(QPalette::Window));
    }
    QCOMPARE(control<QLineEdit>(form, "RepRacineEdit")->palette().color(QPalette::Base),
             form.palette().color(QPalette::Base));
    // Without this difference the colour checks above could not tell a read-only field from an
    // editable one.
    QVERIFY(form.palette().color(QPalette::Base) != form.palette().color(QPalette::Window));
    QCOMPARE(control<QComboBox>(form, "NbProcessCombo")->currentText(), QStringLiteral("3"));
    // The version number is shown as a range: 5 appears as the entry ">= 5".
    QCOMPARE(control<QComboBox>(form, "adBasicVersionCombo")->currentText(), QStringLiteral(">= 5"));
    QCOMPARE(control<QComboBox>(form, "SystemTypeCombo")->currentText(), QStringLiteral("ADWINPRO II"));
    QCOMPARE(control<QLineEdit>(form, "LinkAddressEdit")->text(), QStringLiteral("336"));
    // The form is never shown, so isVisible() would be false for every control; isVisibleTo() asks
    // whether the group would appear along with the form.
    QVERIFY(!control<QGroupBox>(form, "NetworkGroup")->isVisibleTo(&form));
    QVERIFY(!applyButton(&form)->isEnabled());

    // Loading must leave the button disabled; only a later change of a control enables it.
    control<QComboBox>(form, "NumProcessCombo")->setCurrentIndex(1);
    QVERIFY(applyButton(&form)->isEnabled());
}

void OptionsFormTest::applyCopiesTheControlsAndWritesTheFile()
{
    test::Workspace workspace;
    TOptionsForm form;
    form.loadFromConfiguration();
    // The process lists start at 1 while their indexes start at 0, so index 3 means process 4.
    control<QComboBox>(form, "NbProcessCombo")->setCurrentIndex(3);        // 4
    control<QComboBox>(form, "NumProcessCombo")->setCurrentIndex(1);       // 2
    control<QComboBox>(form, "adBasicVersionCombo")->setCurrentIndex(1);   // >= 5
    control<QComboBox>(form, "SystemTypeCombo")->setCurrentText(QStringLiteral("ADWINGOLD II"));
    control<QComboBox>(form, "LevelAppliCombo")->setCurrentText(QStringLiteral("Realtime"));
    control<QLineEdit>(form, "LinkAddressEdit")->setText(QStringLiteral("400"));
    // Given without a closing slash on purpose: both the configuration and the file are expected
    // to hold "/opt/fonctions/".
    control<QLineEdit>(form, "RepFonctionsEdit")->setText(QStringLiteral("/opt/fonctions"));

    // click() does nothing on a disabled button, so this must hold for the next step to mean
    // anything.
    QVERIFY(applyButton(&form)->isEnabled());
    applyButton(&form)->click();
    QVERIFY(!applyButton(&form)->isEnabled());
    QVERIFY(workspace.prompts.messages.isEmpty());

    const Configuration &c = programConfiguration();
    QCOMPARE(c.NbProcess, 4);
    QCOMPARE(c.NumProcess, 2);
    QCOMPARE(c.adBasicVersion, 5);
    QCOMPARE(c.LinkAddress, 400);
    QCOMPARE(c.RepFonctions, QStringLiteral("/opt/fonctions/"));
    // Opened after the click, so the checks below read what was written to disk rather than the
    // values in memory.
    const platform::IniFile ini(workspace.iniPath());
    QCOMPARE(ini.value(u"ADBasic", u"NbProcess"), QStringLiteral("4"));
    QCOMPARE(ini.value(u"ADBasic", u"adBasicVersion"), QStringLiteral("5"));
    QCOMPARE(ini.value(u"ADBasic", u"SystemType"), QStringLiteral("ADWINGOLD II"));
    QCOMPARE(ini.value(u"ADBasic", u"LinkAddress"), QStringLiteral("400"));
    QCOMPARE(ini.value(u"TAVI2", u"LevelAppli"), QStringLiteral("Realtime"));
    QCOMPARE(ini.value(u"Repertoires", u"RepFonctions"), QStringLiteral("/opt/fonctions/"));
    // The network settings, not shown, are saved as they were.
    QCOMPARE(ini.value(u"TAVI2", u"IPServeur"), c.IPServeur);
    // Makes sure the comparison above did not merely match two empty strings.
    QVERIFY(!c.IPServeur.isEmpty());
}

// The controls are copied in a fixed order, and the copy ends at the first bad value without
// undoing what came before. The folder is therefore changed, while the address and the system type
// keep their loaded values.
void OptionsFormTest::badLinkAddressStopsTheCopyThere()
{
    test::Workspace workspace;
    const QByteArray fileBefore = test::fileBytes(workspace.iniPath());
    TOptionsForm form;
    form.loadFromConfiguration();
    control<QLineEdit>(form, "RepActionsEdit")->setText(QStringLiteral("/opt/actions/"));     // before the field
    // Hexadecimal notation is refused: the field takes a plain integer such as 400.
    control<QLineEdit>(form, "LinkAddressEdit")->setText(QStringLiteral("0x150"));
    control<QComboBox>(form, "SystemTypeCombo")->setCurrentText(QStringLiteral("ADWINGOLD")); // after it

    // Called directly rather than through the button, to see the result that reports the failure.
    QVERIFY(!form.apply());
    QCOMPARE(workspace.prompts.messages, QStringList{platform::notAnIntegerMessage(u"0x150")});
    const Configuration &c = programConfiguration();
    QCOMPARE(c.RepActions, QStringLiteral("/opt/actions/"));
    QCOMPARE(c.LinkAddress, 336);
    QCOMPARE(c.SystemType, QStringLiteral("ADWINPRO"));
    QCOMPARE(test::fileBytes(workspace.iniPath()), fileBefore);
    // The edits are still unsaved, so the button stays available for another try.
    QVERIFY(applyButton(&form)->isEnabled());
}

void OptionsFormTest::checkBoxesAndFolderButtonsCopyAtOnce()
{
    test::Workspace workspace;
    const QByteArray fileBefore = test::fileBytes(workspace.iniPath());
    TOptionsForm form;
    form.loadFromConfiguration();
    // An unrelated pending change, at index 4 for process 5, which shows below that one click on a
    // check box copies the other controls too.
    control<QComboBox>(form, "NumProcessCombo")->setCurrentIndex(4);

    control<QCheckBox>(form, "ShowAlphaBlendingCheck")->click();
    QVERIFY(!programConfiguration().ShowAlphaBlending);
    QCOMPARE(programConfiguration().NumProcess, 5); // every control is copied
    QVERIFY(applyButton(&form)->isEnabled());

    // Queues the answer for the next folder prompt. It has no closing slash; the field and the
    // configuration must both gain one.
    workspace.prompts.files.enqueue(workspace.root() + QStringLiteral("manips2"));
    control<QToolButton>(form, "RepManipsButton")->click();
    QCOMPARE(control<QLineEdit>(form, "RepManipsEdit")->text(), workspace.root() + QStringLiteral("manips2/"));
    QCOMPARE(programConfiguration().RepManips, workspace.root() + QStringLiteral("manips2/"));

    // The single queued answer was used up by the previous button, so this prompt returns no
    // folder and the root must stay as it was.
    control<QToolButton>(form, "RepRacineButton")->click(); // cancelled: nothing changes
    QCOMPARE(programConfiguration().RepRacine, workspace.root());

    // Copied to memory only: the file waits for "Appliquer".
    QCOMPARE(test::fileBytes(workspace.iniPath()), fileBefore);
}

QTEST_MAIN(OptionsFormTest)
#include "OptionsFormTest.moc"
