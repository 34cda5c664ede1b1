/*
 * Fades a window in by raising its opacity from a repeating timer that the window owns, so closing
 * down the window also ends the fade. The modal variant must start the timer before exec, whose
 * event loop delivers the ticks.
 */
#include "pages/FadeIn.h"

#include "shell/Configuration.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace tavilo::pages {

void ShowAlphaBlending(QWidget *window)
{
    if (!shell::programConfiguration().ShowAlphaBlending) {
        window->setWindowOpacity(1.0);
        return;
    }
    // A dialog shown again before its fade ended starts over, with one timer.
    delete window->findChild<QTimer *>(QStringLiteral("FadeInTimer"), Qt::FindDirectChildrenOnly);
    window->setWindowOpacity(0.0);
    auto *timer = new QTimer(window);
    timer->setObjectName(QStringLiteral("FadeInTimer"));
    timer->setInterval(100);
    auto level = std::make_shared<int>(0);
    // Five ticks show levels 40 to 200; the sixth reaches 240 and sets full opacity, about 600 ms
    // after the start.
    QObject::connect(timer, &QTimer::timeout, window, [window, timer, level] {
        *level += 40;
        if (*level >= 240) {
            window->setWindowOpacity(1.0);
            timer->stop();
            timer->setObjectName(QString());
            timer->deleteLater();
        } else {
            window->setWindowOpacity(*level / 255.0);
        }
    });
    timer->start();
}

int execFadingIn(QDialog *dialog)
{
    ShowAlphaBlending(dialog);
    return dialog->exec();
}

} // namespace tavilo::pages
