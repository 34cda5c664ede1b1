#pragma once

#include "document/XMLClasses.h"

#include <QList>

namespace tavilo::document {

// How many items each list directly under ROOT holds.
struct RootCounts
{
    int EAN = 0;
    int SAN = 0;
    int ENUM = 0;
    int SNUM = 0;
    int CANINT = 0;
    int PSERIE = 0;
    int ST = 0;
    int SESSION = 0;
    int SUJET = 0;
};

struct CheckReport
{
    RootCounts counts;
    QList<DocumentError> errors; // in document order
};

// Reads, through the typed model, every attribute and child of every element
// present, as the editors and generators would; each value that cannot be
// read is reported with its place, and the walk goes on.
CheckReport checkDocument(const TXMLROOTType &root);

// "EAN=a SAN=b ENUM=c SNUM=d CANINT=e PSERIE=f ST=g SESSION=h SUJET=i"
QString countsLine(const RootCounts &counts);

} // namespace tavilo::document
