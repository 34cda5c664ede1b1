#pragma once

// Fuses the commonest runs of instructions the compiler writes into single
// instructions of the same length, in place, so that no jump needs
// moving: a test of two cells followed by its jump ("IF (INDEX =
// Acquisition_Force) THEN"), a constant or a cell stored into a cell, a
// cell increased by a constant. A run is fused only when nothing jumps into
// its middle and no line starts there.

#include "adwin/CompiledProgram.h"

namespace tavilo::adwin {

// The number of words of the instruction at `pc` (opcode and operands).
int instructionLength(const std::int32_t *code, int pc);

void fuseInstructions(CompiledProgram &program);

} // namespace tavilo::adwin
