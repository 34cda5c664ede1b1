#pragma once

// The system's own routines, those the declaration files of the ADwin tools
// declare (ADC, DAC, DIGIN_WORD1, rs_init, READ_MSG, ...), served by the
// device model. A program names them with DECLARE; the compiler binds each
// declared routine it calls to the implementation of the same name and
// number of arguments (the Gold family's take no module number), and refuses
// a program that calls one the system does not have. Every argument and
// result is a LONG.

#include "adwin/CompiledProgram.h"

#include <QString>

namespace tavilo::adwin {

class DeviceModel;

// What a system routine works with: the lines, and the time of the running
// event, which a conversion moves on.
struct RoutineContext
{
    DeviceModel *device = nullptr;
    std::int64_t eventTime = 0; // picoseconds on the system's clock
    std::int64_t tick = 25000;  // picoseconds per timer tick
};

// How long one analog conversion takes, in picoseconds: a program that
// waits on an input in a loop sees time pass.
inline constexpr std::int64_t ConversionTime = 2'000'000;

using RoutineFunction = std::int32_t (*)(RoutineContext &context, const Value *arguments);

struct SystemRoutine
{
    const char *name; // upper case
    int arguments;
    bool function;
    RoutineFunction call;
};

// The index of the routine `upperName` taking `arguments` values, or -1.
int findSystemRoutine(const QString &upperName, int arguments);
const SystemRoutine &systemRoutine(int index);

} // namespace tavilo::adwin
