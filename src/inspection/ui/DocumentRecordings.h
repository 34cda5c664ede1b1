#pragma once

#include "document/XMLClasses.h"
#include "hardware/InfoCanaux.h"
#include "inspection/DataFiles.h"

#include <QString>

namespace tavilo::inspection {

// What the inspection's windows read of the open document and the
// configuration to find and read data files, gathered in one place: the
// channel table is built here and nowhere else in these windows.
struct DocumentRecordings
{
    document::TXMLROOTType root;
    hardware::TInfoCanaux table;
    int feg = 0;
    FileNameOptions options;
    QString experiments; // RepManips
};

// Throws the document's errors.
DocumentRecordings documentRecordings();

} // namespace tavilo::inspection
