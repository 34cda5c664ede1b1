#pragma once

// Modal dialogs in widget tests: before the command that opens one, the
// test arranges what to do with it once it is up.

#include <QApplication>
#include <QDialog>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

namespace tavilo::test {

// Runs `act` on the next modal dialog of class D as soon as it shows. The
// check repeats until the dialog is up, so it does not matter how long the
// command takes to open it; one that never shows is given up after about
// ten seconds (the test's own checks then fail).
template <class D>
void onNextDialog(std::function<void(D *)> act)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act, ticks] {
        auto *dialog = qobject_cast<D *>(QApplication::activeModalWidget());
        if (!dialog) {
            if (++*ticks > 2000) {
                timer->stop();
                timer->deleteLater();
            }
            return;
        }
        timer->stop();
        timer->deleteLater();
        act(dialog);
    });
    timer->start();
}

// Answers the next modal dialog of class D: `fill` sets its controls, then
// it is accepted (or rejected).
template <class D>
void answerNextDialog(std::function<void(D *)> fill, bool accept = true)
{
    onNextDialog<D>([fill, accept](D *dialog) {
        fill(dialog);
        if (accept)
            dialog->accept();
        else
            dialog->reject();
    });
}

} // namespace tavilo::test
