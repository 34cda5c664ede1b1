#pragma once

#include "document/ProtocolDocument.h"

namespace tavilo::shell {

// The one open protocol document, owned for the whole run. The main window
// loads, saves and closes it; every page and generator reaches the
// experiment through its current root and keeps no copy of its own.
document::ProtocolDocument &currentDocument();

} // namespace tavilo::shell
