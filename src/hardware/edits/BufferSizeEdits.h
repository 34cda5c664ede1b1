#pragma once

#include <QString>
#include <QStringList>

namespace tavilo::document {
class TXMLROOTType;
}

namespace tavilo::settings {
struct Configuration;
}

namespace tavilo::edits {

// A transfer buffer size as the user types it: a whole number of values
// from 1 up. Anything else throws tavilo::Error with the message to show.
int parseBufferSize(const QString &text);

// Gives every named channel a transfer buffer of `size` values (TAILLETAMPON)
// and expands again the code that depends on it, so that the FIFO arrays of
// the transfer code take the new length:
// - a hardware or internal channel: its element; for an internal array or
//   one of its elements, the array's element, and every function bound to
//   the array or to any of its elements is expanded again;
// - a serial sensor value: the port that delivers it; every function bound
//   to any value of that sensor is expanded again.
// Names are rows of the channel table built with `configuration`. A size
// below 1 or a name without a row throws tavilo::Error before anything
// changes. A failure of the code expansion reaches the caller; the sizes
// stay written.
void setBufferSize(const document::TXMLROOTType &root, const QStringList &channels, int size,
                   const settings::Configuration &configuration);

} // namespace tavilo::edits
