/*
 * Sets the application's name, version and French Qt texts, then passes event delivery through
 * pages::runCommand; an event whose handler is left by an error counts as not handled.
 */
#include "shell/ui/TaviloApplication.h"

#include "pages/CommandGuard.h"
#include "shell/ui/QtTranslations.h"

namespace tavilo::shell {

TaviloApplication::TaviloApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Tavilo2"));
    setApplicationVersion(QStringLiteral(TAVILO_VERSION));
    installQtFrenchTranslations(*this);
}

bool TaviloApplication::notify(QObject *receiver, QEvent *event)
{
    bool handled = false;
    pages::runCommand(activeWindow(), [&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

} // namespace tavilo::shell
