#include "pages/CommandGuard.h"

#include "pages/ProgramEvents.h"
#include "pages/UserPrompts.h"
#include "platform/Error.h"

#include <QString>

#include <exception>

namespace tavilo::pages {

namespace {

// Commands run inside commands: only the outermost one's end counts as a
// success, and only when nothing failed within it.
int g_depth = 0;
bool g_failedInside = false;

// The message box, and its first line in the main window's status bar,
// where it stays after the box is closed.
void reportFailure(QWidget *parent, const QString &message)
{
    g_failedInside = true;
    Q_EMIT ProgramEvents::instance().statusMessage(
        QStringLiteral("Erreur : %1").arg(message.section(u'\n', 0, 0)));
    showError(parent, message);
}

} // namespace

bool runCommand(QWidget *parent, const std::function<void()> &command)
{
    if (g_depth == 0)
        g_failedInside = false;
    ++g_depth;
    bool done = false;
    try {
        command();
        done = true;
    } catch (const tavilo::Error &error) {
        reportFailure(parent, error.message());
    } catch (const std::exception &error) {
        reportFailure(parent, QStringLiteral("Erreur interne : %1").arg(QString::fromLocal8Bit(error.what())));
    }
    --g_depth;
    if (g_depth == 0 && done && !g_failedInside)
        Q_EMIT ProgramEvents::instance().commandSucceeded();
    return done;
}

} // namespace tavilo::pages
