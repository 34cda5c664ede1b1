/*
 * Draws the execution page and the run-subject dialog into two pictures, working on one document.
 * The page and the dialog depend on program-wide state, so the configuration, the silent prompts
 * and the current document are put in place before either is built. The page is then filled, its
 * trial types are checked and its two buttons are clicked, in that order, before it is saved.
 */
#include "Sheets.h"

#include "ScreenGrab.h"

#include "codegen/ui/ExecFrame.h"
#include "codegen/ui/RunSubjectDialog.h"
#include "pages/UserPrompts.h"
#include "shell/Configuration.h"
#include "shell/CurrentDocument.h"
#include "shell/RandomGenerator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTextStream>

namespace tavilo::screenshots {

void saveExecutionSheet(const QString &directory, const QString &documentPath)
{
    QDir().mkpath(directory);
    QTemporaryDir manips;
    shell::Configuration &c = shell::programConfiguration();
    // c refers to the program-wide record, so this replaces it whole; the settings changed below
    // must come after it or they would be lost.
    c = shell::loadConfiguration(manips.filePath(QStringLiteral("Tavilo2.ini")), QCoreApplication::applicationDirPath());
    c.RepManips = manips.path() + QLatin1Char('/');
    c.ShowAlphaBlending = false;
    SilentPrompts silent;
    // The prompts keep a pointer to a local object, so the last statement clears it before that
    // object goes away.
    pages::setPrompts(&silent);
    shell::currentDocument().load(documentPath);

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
    // Rows count from 0: this is the second session.
    dialog.findChild<QListWidget *>(QStringLiteral("SessionList"))->setCurrentRow(1);
    saveGrab(&dialog, directory, QStringLiteral("dialogue-execution-sujet"));
    pages::setPrompts(nullptr);
}

} // namespace tavilo::screenshots
