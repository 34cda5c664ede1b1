#pragma once

#include "document/XMLClasses.h"
#include "hardware/InfoCanaux.h"

namespace tavilo::settings {
struct Configuration;
}

namespace tavilo::description {

// The one place where the description reaches the code expansion and the
// channel table: every block definition and every function change ends
// here.

// The root of the document a node belongs to.
document::TXMLROOTType rootOf(const document::XmlNode &node);

// A fresh snapshot of the document's channels, with the data indices of the
// configured process.
hardware::TInfoCanaux channelTable(const document::TXMLROOTType &root,
                                   const settings::Configuration &configuration);

// The block's name and code from its kind and parameters.
void regenerateBlock(document::TXMLBLOCType block);

// The function's code again: its function number where it stands now, a
// fresh channel table, and the description files of the configured
// function library (RepFichiersInf) for the configured system type.
void regenerateFunction(document::TXMLFONCTIONType function, const settings::Configuration &configuration);

} // namespace tavilo::description
