#pragma once

#include "document/XMLClasses.h"

#include <QString>

namespace tavilo::description {

// How scripts name blocks and functions of a trial type.
// A block PATH is its 1-based position among the blocks of its parent,
// joined by dots from the top: "2" is the second top-level block, "2.1" the
// first sub-block of it. A function FUNC is the PATH of its block, ":" and
// its 1-based position among that block's functions: "2.1:3".

// Throw tavilo::Error naming the address when it is malformed or names
// nothing.
document::TXMLBLOCType blockAt(const document::TXMLSTType &trialType, const QString &path);
document::TXMLFONCTIONType functionAt(const document::TXMLSTType &trialType, const QString &address);

QString blockPath(const document::TXMLBLOCType &block);
QString functionAddress(const document::TXMLFONCTIONType &function);

} // namespace tavilo::description
