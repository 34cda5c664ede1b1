#pragma once

// The machine that runs a compiled program: one section at a time (LOWINIT,
// one EVENT, FINISH), on storage prepared by the process that owns it. It
// allocates nothing while it runs, until a fault has a message to write.

#include "adwin/CompiledProgram.h"
#include "adwin/SystemRoutines.h"

#include <array>
#include <vector>

namespace tavilo::adwin {

struct MachineState
{
    const CompiledProgram *program = nullptr;
    std::array<Cell *, BaseCount> bases{};                // see CompiledProgram.h
    std::vector<Fifo *> fifos;                            // by FIFO number
    std::array<Fifo *, DataArrayCount + 1> dataFifos{};   // by DATA number
    std::vector<Value> stack;
    struct Frame
    {
        int returnPc;
        int routine;
    };
    std::vector<Frame> frames;
    std::vector<std::uint8_t> active; // per routine: being run
    RoutineContext routines;
    // Statements the section may still run (counted at each loop turn and
    // each call); below zero the section stops with a fault.
    std::int64_t budget = 0;

    // The fault that stopped the last run.
    int faultPc = -1;
    int callerPc = -1; // the call, in its section, that led to the fault
    QString faultMessage;
};

enum class Outcome { Completed, Ended, Faulted };

// Runs from `entry` to the end of its section (Completed), to END (Ended)
// or to a fault (Faulted, described in the state).
Outcome execute(MachineState &state, int entry);

// FLOAT to LONG: the fraction dropped (towards zero); beyond the LONG range
// the nearest bound, NaN gives 0.
std::int32_t toLong(double value);

} // namespace tavilo::adwin
