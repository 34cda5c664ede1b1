#pragma once

#include "adbasic/Preprocessor.h"
#include "adwin/CompiledProgram.h"

namespace tavilo::adwin {

// Compiles a program the checker accepted into the machine's form. Throws
// tavilo::Error, in French with the file and line, for what the checker lets
// through but the system cannot run (a system routine it does not have, a
// BYREF argument of another type, a string, storage beyond the system's
// memory). A program the checker refuses may be refused here too, never
// crashes the compiler: it is checked first by whoever loads it.
CompiledProgram compileProgram(const adbasic::Program &program);

// Above this many cells (4 bytes each on the system) a process is refused:
// the system's memory for programs and DATA arrays is not that large.
inline constexpr qint64 MaxProcessCells = 16 * 1024 * 1024;

} // namespace tavilo::adwin
