/*
 * Loads Qt's French catalogue and leaves the translator as a named child of the application, by
 * which a later call recognises that the work is done.
 */
#include "shell/ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace tavilo::shell {

bool installQtFrenchTranslations(QCoreApplication &application)
{
    // Installed once, for the life of the application that owns it.
    if (application.findChild<QTranslator *>(QStringLiteral("QtFrenchTranslations")))
        return true;
    const QString places[] = {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                              QCoreApplication::applicationDirPath() + QStringLiteral("/translations")};
    auto *translator = new QTranslator(&application);
    translator->setObjectName(QStringLiteral("QtFrenchTranslations"));
    for (const QString &place : places) {
        if (translator->load(QStringLiteral("qtbase_fr"), place) && application.installTranslator(translator))
            return true;
    }
    // Reached when neither place worked. Left alive, the named child would make the next call
    // report success.
    delete translator;
    return false;
}

} // namespace tavilo::shell
