#pragma once

// What the workstation and the simulation host (tavilo-simhost) share.
//
// The host loads one simulation library and runs its INIT, EVENT and FINISH
// procedures in batches of steps. The loop variables, TAB_DATA and TAB_PARAM
// live in one memory block mapped by both processes; a batch is asked for
// and answered with one text line each way over the host's standard input
// and output, so that a step costs a few memory accesses instead of a round
// trip between processes.
//
// Lines to the host: "load PATH", "run", "abort", "retry", "continue",
// "quit". Lines from the host: "loaded 0|1" (1 when the library's faults are
// caught), "unloadable TEXT", "incomplete", "done", "bye", "error TEXT".
//
// The workstation writes the request fields and the loop variables only
// between batches; the host writes the reply fields and the loop variables
// only during one. The pipe orders the two.

#include <atomic>
#include <cstdint>

namespace tavilo::simulation::host {

inline constexpr std::uint32_t Magic = 0x31564154; // "TAV1"
inline constexpr int ArraySize = 1024;             // TAB_DATA and TAB_PARAM, indices 1 to 1024
inline constexpr int MaxInputs = 1024;
inline constexpr int MaxWatches = 512;
inline constexpr int InputValueCapacity = 1 << 19;
inline constexpr int RecordCapacity = 1 << 16;
inline constexpr int WatchValueCapacity = 1 << 20;
inline constexpr int MessageCapacity = 2048;

// The loop states the library moves through (RLS_ constants of the source).
inline constexpr std::int32_t StateStopped = -1;
inline constexpr std::int32_t StateInit = 0;
inline constexpr std::int32_t StateEvent = 1;
inline constexpr std::int32_t StateFinish = 2;

enum Segment : std::int32_t { NoSegment = -1, SegmentInit = 0, SegmentEvent = 1, SegmentFinish = 2 };
enum ArrayId : std::int32_t { DataArray = 0, ParameterArray = 1 };
enum Outcome : std::int32_t {
    BatchCompleted = 0, // maxSteps steps ran
    LoopStopped = 1,    // the loop state became -1 at the end of a step
    StopRequested = 2,  // the workstation raised stopRequested
    SegmentFault = 3,   // a segment raised a fault: message, faultSegment; the step waits
};

// An input written into its array before each step: count 1 is a constant
// value (inputValues[first]); otherwise inputValues[first + Index -
// tableFirstIndex] is the value at that Index.
struct InputSlot
{
    std::int32_t array;
    std::int32_t slot; // from 0: TAB_DATA[slot + 1]
    std::int32_t first;
    std::int32_t count;
};

// Values copied at each step into the step's row of watchValues: an input
// as written before the segments run, anything else after them.
struct WatchSpan
{
    std::int32_t array;
    std::int32_t slot;
    std::int32_t count;
    std::int32_t afterStep;
    std::int32_t rowOffset;
};

struct SharedBlock
{
    std::uint32_t magic;
    std::int32_t size;

    // Loop variables.
    std::int32_t index;
    std::int32_t loopState;
    std::int32_t lastStepIndex; // Index of the last step run
    std::int32_t lastSegment;   // last segment called
    double tabData[ArraySize];
    double tabParam[ArraySize];

    // Request.
    std::int32_t maxSteps;
    std::int32_t tableFirstIndex;
    std::int32_t inputCount;
    std::int32_t watchCount;
    std::int32_t valuesPerStep;
    std::int32_t recordSteps;
    std::atomic<std::int32_t> stopRequested;
    InputSlot inputs[MaxInputs];
    WatchSpan watches[MaxWatches];
    double inputValues[InputValueCapacity];

    // Reply.
    std::int32_t stepsDone; // complete steps of the batch, resumed steps included
    std::int32_t outcome;
    std::int32_t faultSegment;
    std::atomic<std::int32_t> currentSegment; // the segment running, for a host that dies in one
    char message[MessageCapacity];
    std::int32_t recordIndex[RecordCapacity];
    double watchValues[WatchValueCapacity];
};

static_assert(std::atomic<std::int32_t>::is_always_lock_free,
              "the stop request is shared between processes without a lock");

// The three procedures of a simulation library: Index, TAB_DATA, TAB_PARAM
// and the loop state, all by reference, in the Pascal compiler's default
// calling convention, which on x86-64 is the platform's C convention.
using SegmentProcedure = void (*)(std::int32_t *index, double *tabData, double *tabParam,
                                  std::int32_t *loopState);
#if defined(__i386__) || defined(_M_IX86)
#error "On 32-bit x86 the Pascal default calling convention is not the C one: the host cannot call the library"
#endif

} // namespace tavilo::simulation::host
