#pragma once

// Widget tests answer the modal dialogs of a page as soon as they show, so
// that nothing blocks.

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace tavilo::test {

// Answers the next modal dialog of class D: `fill` sets its controls, then
// it is accepted (or rejected). The check repeats until the dialog is up,
// so it does not matter how long the page takes to open it.
template <class D>
void answerNextDialog(std::function<void(D *)> fill, bool accept = true)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, fill, accept, ticks] {
        auto *dialog = qobject_cast<D *>(QApplication::activeModalWidget());
        if (!dialog) {
            if (++*ticks > 2000) { // never shown: the test's own checks fail
                timer->stop();
                timer->deleteLater();
            }
            return;
        }
        timer->stop();
        timer->deleteLater();
        fill(dialog);
        if (accept)
            dialog->accept();
        else
            dialog->reject();
    });
    timer->start();
}

} // namespace tavilo::test
