#pragma once

#include <QtGlobal>

namespace tavilo::document {
class TXMLFONCTIONType;
}

namespace tavilo::codegen {

// The positional number of a function within its trial type, which keeps the
// names its code declares apart from those of other functions: its place
// among the children of its block, plus ten times the block's place among
// the children of its parent, plus a hundred times the place of that
// parent, and so on up to the trial type. Places count every child element
// from 1, blocks and functions alike. Numbers collide when a parent has ten
// children or more; nothing checks it.
//
// A function outside any trial type is numbered from the elements it does
// have above it. Throws when the nesting is too deep for the number to be
// written.
qint64 functionNumber(const document::TXMLFONCTIONType &function);

} // namespace tavilo::codegen
