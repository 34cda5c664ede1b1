#pragma once

#include <QString>

namespace tavilo::document {
class TXMLROOTType;
}

namespace tavilo::codegen {

// A name the real-time and simulation programs can use as a variable:
// letters without accent, digits and "_", not starting with a digit.
bool isCodeIdentifier(const QString &name);

// Every channel (and serial sensor) of the document becomes variables of the
// generated programs under its own name and under names built from it
// ("Acquisition_" + name ...). A name that is not an identifier, that
// repeats a fixed name of the programs (FEG, INDEX, temps, TAB_PARAM, the
// keywords ...), that differs from another channel only by its case, or
// that equals a name built from another channel stops the generation with a
// message naming the channel, rather than writing code that cannot compile.
void checkChannelNames(const document::TXMLROOTType &root);

// The source of a trial type is the file named after it: a name that could
// leave the sources directory or that the file system refuses is reported.
void checkSourceFileName(const QString &trialTypeName);

} // namespace tavilo::codegen
