#pragma once

#include <QString>

namespace tavilo::platform {

// The system's description of a failed file or process operation, in French.
// Qt and the C library word the common failures in English on a system
// without French messages ("No such file or directory"); those are given in
// French, inside a longer text too. A text the table does not know is
// returned as it is.
QString frenchSystemError(const QString &text);

} // namespace tavilo::platform
