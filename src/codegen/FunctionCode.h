#pragma once

#include "document/XMLClasses.h"
#include "hardware/InfoCanaux.h"

#include <QString>

namespace tavilo::settings {
struct Configuration;
}

namespace tavilo::codegen {

class DescriptionCache;

// What the expansion of a function reads besides the document and the
// channel table.
struct ExpansionSettings
{
    QString directory;  // the function description files; a prefix ending with a separator
    QString systemType; // the ADwin system the code is for ("ADWINPRO", ...)
};

// The function library (RepFichiersInf) and the system type of a configuration.
ExpansionSettings expansionSettings(const settings::Configuration &configuration);

// Rebuilds the eight ADBASIC and eight PASCAL sections of `function` from
// its description files in `settings.directory`, its bindings, its function
// number and the channel table; a "Transfert" function also prunes its trial
// type's recording, display and graph lists. Nothing is written when the
// expansion fails. With a cache, a description file is read once per run
// instead of at every call.
void ExpandFunctionCode(document::TXMLFONCTIONType function, qint64 functionNumber,
                        const ExpansionSettings &settings, const hardware::TInfoCanaux &table,
                        DescriptionCache *cache = nullptr);

} // namespace tavilo::codegen
