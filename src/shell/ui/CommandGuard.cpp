/*
 * Runs a command and reports a tavilo::Error or std::exception through showError, so callers get
 * true or false; an exception of another type still reaches them.
 */
#include "shell/ui/CommandGuard.h"

#include "platform/Error.h"
#include "shell/ui/UserPrompts.h"

#include <QString>

#include <exception>

namespace tavilo::shell {

bool runCommand(QWidget *parent, const std::function<void()> &command)
{
    try {
        command();
        return true;
    } catch (const tavilo::Error &error) {
        showError(parent, error.message());
    } catch (const std::exception &error) {
        showError(parent, QStringLiteral("Erreur interne : %1").arg(QString::fromLocal8Bit(error.what())));
    }
    return false;
}

} // namespace tavilo::shell
