#include "pages/CommandGuard.h"

#include "pages/ProgramEvents.h"
#include "pages/UserPrompts.h"
#include "platform/Error.h"

#include <QString>

#include <exception>

namespace tavilo::pages {

namespace {

// The message box, and its first line in the main window's status bar,
// where it stays after the box is closed.
void reportFailure(QWidget *parent, const QString &message)
{
    Q_EMIT ProgramEvents::instance().statusMessage(
        QStringLiteral("Erreur : %1").arg(message.section(u'\n', 0, 0)));
    showError(parent, message);
}

} // namespace

bool runCommand(QWidget *parent, const std::function<void()> &command)
{
    try {
        command();
        return true;
    } catch (const tavilo::Error &error) {
        reportFailure(parent, error.message());
    } catch (const std::exception &error) {
        reportFailure(parent, QStringLiteral("Erreur interne : %1").arg(QString::fromLocal8Bit(error.what())));
    }
    return false;
}

} // namespace tavilo::pages
