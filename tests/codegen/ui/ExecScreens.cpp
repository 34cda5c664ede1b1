// "tavilo_exec_screens DIR DOCUMENT": saves an image of the execution page
// after Génération and Compilation of every trial type of the document (in a
// temporary experiments folder), and of the run-subject dialog with the first
// subject chosen, for the help page and a look by eye. Not a test: it only
// draws.

#include "support/ScreenGrab.h"

#include "codegen/ui/ExecFrame.h"
#include "codegen/ui/RunSubjectDialog.h"
#include "shell/Configuration.h"
#include "shell/CurrentDocument.h"
#include "shell/RandomGenerator.h"
#include "shell/ui/UserPrompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTextStream>

using namespace tavilo;
using tavilo::test::saveGrab;

namespace {

class SilentPrompts : public shell::UserPrompts
{
public:
    void message(QWidget *, const QString &, shell::MessageKind) override {}
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 3) {
        QTextStream(stderr) << "usage: tavilo_exec_screens DIR DOCUMENT\n";
        return 1;
    }
    const QString directory = arguments[1];
    QDir().mkpath(directory);
    QTemporaryDir manips;
    shell::Configuration &c = shell::programConfiguration();
    c = shell::loadConfiguration(manips.filePath(QStringLiteral("Tavilo2.ini")), QCoreApplication::applicationDirPath());
    c.RepManips = manips.path() + QLatin1Char('/');
    c.ShowAlphaBlending = false;
    SilentPrompts silent;
    shell::setPrompts(&silent);
    shell::currentDocument().load(arguments[2]);

    codegen::TExecFrame page;
    page.resize(1100, 680);
    page.show();
    page.loadFromDocument();
    auto *list = page.findChild<QListWidget *>(QStringLiteral("TrialTypeList"));
    for (int row = 0; row < list->count(); ++row)
        page.checkTrialType(row);
    page.findChild<QAbstractButton *>(QStringLiteral("GenerationButton"))->click();
    page.findChild<QAbstractButton *>(QStringLiteral("CompilationButton"))->click();
    saveGrab(&page, directory, QStringLiteral("page-execution"));

    codegen::TRunSubjectDialog dialog(shell::currentDocument().root(), shell::programRandom());
    dialog.show();
    auto *subjects = dialog.findChild<QListWidget *>(QStringLiteral("SubjectList"));
    if (subjects->count() > 0)
        subjects->setCurrentRow(0);
    dialog.findChild<QListWidget *>(QStringLiteral("SessionList"))->setCurrentRow(1);
    saveGrab(&dialog, directory, QStringLiteral("dialogue-execution-sujet"));
    shell::setPrompts(nullptr);
    return 0;
}
