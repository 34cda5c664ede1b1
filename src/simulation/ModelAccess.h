#pragma once

// The operations of lower layers the simulation needs, in one place: the
// channel table with the configured process's data indices, and the
// expansion of one function's code with its function number.

#include "codegen/FunctionCode.h"
#include "document/XMLClasses.h"
#include "hardware/InfoCanaux.h"

namespace tavilo::simulation {

// The channel table of the document as the process `numProcess` of
// `nbProcess` numbers its data.
hardware::TInfoCanaux simulationChannelTable(const document::TXMLROOTType &root, int nbProcess,
                                             int numProcess);

// Expands the function's code again with its function number.
void expandFunction(document::TXMLFONCTIONType function, const codegen::ExpansionSettings &settings,
                    const hardware::TInfoCanaux &table, codegen::DescriptionCache &cache);

} // namespace tavilo::simulation
