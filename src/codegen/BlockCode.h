#pragma once

#include "document/XMLClasses.h"

namespace tavilo::codegen {

// Rewrites the block's NOM and its four code attributes from GENRE and
// PARAM1..3.
void ExpandBlockCode(document::TXMLBLOCType block);

} // namespace tavilo::codegen
