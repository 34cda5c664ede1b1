/*
 * Holds the single protocol document, constructed on the first call.
 */
#include "shell/CurrentDocument.h"

namespace tavilo::shell {

document::ProtocolDocument &currentDocument()
{
    static document::ProtocolDocument document;
    return document;
}

} // namespace tavilo::shell
