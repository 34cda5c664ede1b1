/*
 * Builds the channel table for a process count and number handed in by the caller, and expands a
 * function's code against such a table.
 */
#include "simulation/ModelAccess.h"

#include "codegen/DescriptionFile.h"
#include "codegen/FunctionNumber.h"
#include "hardware/ChannelTable.h"
#include "settings/Configuration.h"

namespace tavilo::simulation {

hardware::TInfoCanaux simulationChannelTable(const document::TXMLROOTType &root, int nbProcess,
                                             int numProcess)
{
    // The table reads only the process count and number of a configuration.
    settings::Configuration process;
    // These two fields alone are set; the rest of the configuration keeps its defaults.
    process.NbProcess = nbProcess;
    process.NumProcess = numProcess;
    return hardware::BuildChannelTable(root, process);
}

void expandFunction(document::TXMLFONCTIONType function, const codegen::ExpansionSettings &settings,
                    const hardware::TInfoCanaux &table, codegen::DescriptionCache &cache)
{
    // The number comes from the function itself, so callers pass none.
    codegen::ExpandFunctionCode(function, codegen::functionNumber(function), settings, table, &cache);
}

} // namespace tavilo::simulation
