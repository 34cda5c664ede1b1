#pragma once

#include <QtGlobal>

namespace tavilo::platform {

// Waits the given number of microseconds, measured on a monotonic
// high-resolution clock, processing pending window events inside the loop so
// the user interface stays responsive. Returns at once for zero.
void WaitMicroseconds(qint64 microseconds);

} // namespace tavilo::platform
