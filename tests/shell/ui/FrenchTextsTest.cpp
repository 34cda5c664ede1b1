// Qt's own texts (standard buttons, questions, the edit fields' menu, the
// file dialog) read French in the program.

#include "shell/ui/TaviloApplication.h"
#include "shell/ui/QtTranslations.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <QtTest>

using namespace tavilo::shell;

namespace {

// Drops the mnemonic marks, so that "&Oui" compares equal to "Oui". The text is taken by value
// because remove() changes it in place.
QString plain(QString text)
{
    return text.remove(u'&');
}

} // namespace

class FrenchTextsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void standardButtonsReadFrench();
    void editMenuAndFileDialogReadFrench();
    void translationsAreInstalledOnce();
};

// The boxes take their button texts from the installed translators, so this relies on the
// application object built in main().
void FrenchTextsTest::standardButtonsReadFrench()
{
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(plain(buttons.button(QDialogButtonBox::Cancel)->text()), QStringLiteral("Annuler"));

    QMessageBox question(QMessageBox::Question, QStringLiteral("Tavilo"), QStringLiteral("?"),
                         QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(plain(question.button(QMessageBox::Yes)->text()), QStringLiteral("Oui"));
    QCOMPARE(plain(question.button(QMessageBox::No)->text()), QStringLiteral("Non"));
}

void FrenchTextsTest::editMenuAndFileDialogReadFrench()
{
    QLineEdit edit;
    // createStandardContextMenu() leaves the menu to the caller. Declared after the edit field, it
    // is destroyed before it.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList captions;
    // A caption may carry its shortcut after a tab: "Coller\tCtrl+V" is cut to "Coller".
    for (QAction *action : menu->actions())
        captions << plain(action->text()).section(u'\t', 0, 0);
    QVERIFY2(captions.contains(QStringLiteral("Coller")), qPrintable(captions.join(u'|')));
    QVERIFY2(captions.contains(QStringLiteral("Annuler")), qPrintable(captions.join(u'|')));

    // Qt's own file dialog, as the program shows it.
    QFileDialog dialog;
    // A native dialog would have no QLabel children to search for the caption.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QStringList labels;
    for (QLabel *label : dialog.findChildren<QLabel *>())
        labels << plain(label->text());
    QVERIFY2(labels.contains(QStringLiteral("Nom de fichier :")), qPrintable(labels.join(u'|')));
}

// The application object has already loaded the translations, so this call is a repeat: it must
// still report success, yet leave a single QTranslator under the application.
void FrenchTextsTest::translationsAreInstalledOnce()
{
    QVERIFY(installQtFrenchTranslations(*QCoreApplication::instance()));
    QCOMPARE(QCoreApplication::instance()->findChildren<QTranslator *>().size(), 1);
}

// The program's own application object, which loads the translations.
int main(int argc, char *argv[])
{
    // Built by hand because QTEST_MAIN would create a plain QApplication, without the French texts
    // the tests look for. It must exist before any widget does.
    TaviloApplication application(argc, argv);
    FrenchTextsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "FrenchTextsTest.moc"
