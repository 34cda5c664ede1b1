#include "simulation/ModelAccess.h"

#include "codegen/DescriptionFile.h"
#include "description/FunctionNumber.h"
#include "hardware/ChannelTable.h"

namespace tavilo::simulation {

hardware::TInfoCanaux simulationChannelTable(const document::TXMLROOTType &root, int nbProcess,
                                             int numProcess)
{
    return hardware::buildChannelTable(root, hardware::dataIndexOffset(nbProcess, numProcess));
}

void expandFunction(document::TXMLFONCTIONType function, const QString &descriptionDirectory,
                    const hardware::TInfoCanaux &table, codegen::DescriptionCache &cache)
{
    function.ExpandFunctionCode(description::functionNumber(function), descriptionDirectory, table, &cache);
}

} // namespace tavilo::simulation
