#pragma once

// What the parts of one program assembly share: the document, the settings
// it is assembled for, the channel table and the nine work lists.

#include "codegen/ProgramLists.h"
#include "codegen/SystemTypes.h"

#include <QString>

namespace tavilo::document {
class TXMLEANType;
class TXMLROOTType;
}

namespace tavilo::hardware {
class TInfoCanaux;
}

namespace tavilo::settings {
struct Configuration;
}

namespace tavilo::codegen {

struct AssemblyContext
{
    const document::TXMLROOTType &root;
    const settings::Configuration &configuration;
    const hardware::TInfoCanaux &table;
    SystemKind system;
    int feg;
    ProgramLists lists;

    // "#INCLUDE " + RepRacine + `relativePath` ("Fonctions/Inf/X.INC").
    QString libraryInclude(const QString &relativePath) const;
    // Adds a routine file to the library list, followed by an empty line.
    void addLibrary(const QString &relativePath);
    // The same, only when the list does not hold that include line yet.
    void addLibraryOnce(const QString &relativePath);
};

// Reals written into generated code always take "." as decimal separator,
// whatever the workstation's: a "," would split a routine's arguments.
QString codeReal(double value);

// "Call_AnIn(NUMERO,GAIN,AMIN,AMAX,UMIN,UMAX)": one reading of the analog
// input, as the channel code and the analog-read functions write it.
QString analogReadCall(const document::TXMLEANType &input);

// Steps of the assembly that add the code of the document's channels: the
// parameter table, analog and digital inputs and outputs, internal channels.
void addChannelCode(AssemblyContext &context);

} // namespace tavilo::codegen
