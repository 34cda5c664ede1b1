#pragma once

#include "codegen/GenerationMessages.h"

#include <QStringList>

namespace tavilo::document {
class TXMLROOTType;
}

namespace tavilo::settings {
struct Configuration;
}

namespace tavilo::codegen {

// RepManips + "BinSources/": the generated sources, the compiled processes,
// the compiler's ".ERR" files and the scripts that delete and compile them.
QString sourcesDirectory(const settings::Configuration &configuration);

// The ADbasic program of trial type `k` (0-based in the document's ST list):
// a fixed skeleton (header, timing, the event counter), the acquisition and
// generation code of every channel and serial sensor, and the code the
// expansion stored in the trial type's blocks and functions, one string per
// line. Progress lines for the message pane are appended to `messages`.
//
// The line an "AnIn" or "AnalogWait" function reads its input with is
// rewritten in the document with the input's gain and ranges (the document
// is marked modified only when the line changes).
//
// Throws tavilo::Error when the program cannot be written correctly: a
// channel name the languages refuse, a parameter number used twice, an
// "AnIn" or "AnalogWait" function without its analog input or its line, a
// channel both played by a stimulus and transferred (one FIFO cannot go both
// ways), a serial port setting without a code ...; the message names the culprit and
// the trial type.
QStringList assembleProgram(const document::TXMLROOTType &root, int k,
                            const settings::Configuration &configuration, MessageLines &messages);

// Assembles trial type `k` and writes it, CR LF lines of ANSI text, to its
// name + ".BAS" in `directory` (the sources directory when empty), created
// when missing; the file is replaced only once the whole text is written.
// Returns the file's path. Throws tavilo::Error as assembleProgram, and when
// the trial type's name is not a usable file name or the file cannot be
// written.
QString AssembleTrialType(const document::TXMLROOTType &root, int k, const settings::Configuration &configuration,
                          MessageLines &messages, const QString &directory = {});

} // namespace tavilo::codegen
