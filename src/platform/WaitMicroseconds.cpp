/*
 * Busy-waits on a steady clock and runs Qt's pending events on each turn when an application
 * object exists, so a slow handler can stretch the wait.
 */
#include "platform/WaitMicroseconds.h"

#include <QCoreApplication>

#include <chrono>

namespace tavilo::platform {

void WaitMicroseconds(qint64 microseconds)
{
    if (microseconds <= 0)
        return;
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::microseconds(microseconds);
    while (Clock::now() < end) {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

} // namespace tavilo::platform
