#pragma once

#include "adbasic/Diagnostic.h"
#include "adbasic/Preprocessor.h"

#include <QByteArrayView>
#include <QStringList>

namespace tavilo::adbasic {

// Checks an ADbasic program the way the compiler reads it: comments,
// numbers, "#DEFINE" and "#INCLUDE"; the LOWINIT:, EVENT: and FINISH:
// sections (EVENT: and FINISH: required, in that order); IF/THEN/ELSE/ENDIF,
// FOR/TO/NEXT (NEXT naming its own loop's variable), DO/UNTIL,
// SUB/ENDSUB and FUNCTION/ENDFUNCTION nesting; DIM with arrays and FIFOs
// before the sections; every name declared before its use (without regard
// to case) and every routine called with the number of arguments it takes.
// Routines are the compiler's own, those a file defines (SUB, FUNCTION) and
// those a declaration file declares ("DECLARE SUB name(a, b)").
//
// `includeDirectories` are searched for included files after the including
// file's and the source's folders.
Diagnostics checkSource(const QString &sourcePath, const QStringList &includeDirectories);
// The same, also giving the program as the checker read it (what a compiled
// process holds).
Diagnostics checkSource(const QString &sourcePath, const QStringList &includeDirectories, Program &program);

// Checks a program already read (the one a compiled process holds).
Diagnostics checkProgram(const Program &program);

// The same for a text in memory, as if it were the file `sourcePath`.
Diagnostics checkText(const QString &text, const QString &sourcePath, const QStringList &includeDirectories);

// The same for raw bytes (UTF-8 when valid, Windows-1252 otherwise): what a
// fuzzer feeds. Never throws.
Diagnostics checkBytes(QByteArrayView bytes, const QString &sourcePath, const QStringList &includeDirectories);

} // namespace tavilo::adbasic
