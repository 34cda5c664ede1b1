#pragma once

#include "adbasic/Diagnostic.h"

#include <QChar>
#include <QStringList>

namespace tavilo::adbasic {

// A compiler command line: /M "source" /SP /P9 /PN1 (or /SG, /SGII, /SPII,
// /P11), options in any case and order.
struct Invocation
{
    QString source;
    QString system;        // "SP", "SG", "SGII" or "SPII"
    int processor = 0;     // 9 or 11
    int processNumber = 0; // 1 to 10
    QStringList problems;  // what is wrong with the command line

    bool make() const { return !source.isEmpty(); }
};

Invocation parseCommandLine(const QStringList &arguments);

// The processor letter of the compiled process's extension: "9" for /P9,
// "B" for /P11.
QChar processorLetter(int processor);

// The files a compilation leaves beside the source: "X.ERR" on errors, the
// process "X.T" + letter + number otherwise.
QString errorFilePath(const QString &source);
QString processFilePath(const Invocation &invocation);

// Compiles `invocation.source`: on errors writes its ".ERR" file (one line
// per error: file, line number and message separated by tabs) and returns 1;
// otherwise deletes a stale ".ERR", writes the process file (the checked
// program itself, see ProcessFile.h) and returns 0. A command line in error is reported in
// the ".ERR" file too.
int compile(const Invocation &invocation, const QStringList &includeDirectories);

// The ".ERR" lines of these errors.
QStringList errorLines(const Diagnostics &diagnostics);

} // namespace tavilo::adbasic
