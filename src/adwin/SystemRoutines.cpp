/*
 * Serves a program's calls to system routines from one table, whose entries pair a name and an
 * argument count with a small function acting on the device model. findSystemRoutine turns a name
 * and a count into a table index, and systemRoutine turns that index back into the entry, whose
 * call member runs with a RoutineContext. Through the context the calls share the device and the
 * event time. Analog conversions move that time on, so a later input read in the same event
 * samples the lines at a later instant. The serial and CAN entries touch neither.
 */
#include "adwin/SystemRoutines.h"

#include "adwin/DeviceModel.h"

#include <array>

namespace tavilo::adwin {

namespace {

// The clock counts whole picoseconds while the device model is asked in seconds: 2'000'000 becomes
// 2e-6.
double seconds(const RoutineContext &c)
{
    return double(c.eventTime) * 1e-12;
}

// Samples at the time the conversion starts and only then adds its duration: two conversions in a
// row from time t read the line at t and at t + 2 microseconds.
std::int32_t convert(RoutineContext &c, int line, int gain)
{
    const int raw = c.device->convert(line, gain, seconds(c));
    c.eventTime += ConversionTime;
    return raw;
}

// Replaces the direction bits under mask and keeps the others. With directions 0x0000FFFF, mask
// 0xFFFF0000 and outputs 0x00FF0000 the result is 0x00FFFFFF.
void setDirections(RoutineContext &c, quint32 mask, quint32 outputs)
{
    c.device->setDigitalDirections((c.device->digitalDirections() & ~mask) | (outputs & mask));
}

// Keeps the 32 bits as they are, so a word with its top line set reaches the program as a negative
// LONG: 0xFFFFFFFF reads as -1.
std::int32_t word(quint32 value)
{
    return std::int32_t(value);
}

// Serial ports and CAN buses: nothing is attached, so nothing is ever
// received; what is sent goes nowhere, and the settings are taken.
std::int32_t nothing(RoutineContext &, const Value *)
{
    return 0;
}

std::int32_t nothingReceived(RoutineContext &, const Value *)
{
    return -1;
}

// The position in this table is the index findSystemRoutine returns. A name may appear twice with
// different argument counts; the longer ADC and DAC forms start with a module number, which their
// functions skip, hence a[1] where the shorter form uses a[0]. Entries marked false return 0
// because they give the program no result. READ_TIMER divides the event time by the tick:
// 1'000'000 picoseconds at 25000 per tick gives 40, and the count wraps at 32 bits.
const std::array Routines{
    SystemRoutine{"READ_TIMER", 0, true,
                  [](RoutineContext &c, const Value *) { return std::int32_t(std::uint32_t(c.eventTime / c.tick)); }},
    SystemRoutine{"SE_DIFF", 2, false,
                  [](RoutineContext &c, const Value *a) {
                      c.device->setInputMode(a[1].i);
                      return 0;
                  }},
    SystemRoutine{"ADC", 3, true, [](RoutineContext &c, const Value *a) { return convert(c, a[1].i, a[2].i); }},
    SystemRoutine{"ADC", 2, true, [](RoutineContext &c, const Value *a) { return convert(c, a[0].i, a[1].i); }},
    SystemRoutine{"P2_ADC", 3, true, [](RoutineContext &c, const Value *a) { return convert(c, a[1].i, a[2].i); }},
    SystemRoutine{"DAC", 3, false,
                  [](RoutineContext &c, const Value *a) {
                      c.device->writeAnalogOutput(a[1].i, a[2].i);
                      return 0;
                  }},
    SystemRoutine{"DAC", 2, false,
                  [](RoutineContext &c, const Value *a) {
                      c.device->writeAnalogOutput(a[0].i, a[1].i);
                      return 0;
                  }},
    SystemRoutine{"P2_DAC", 3, false,
                  [](RoutineContext &c, const Value *a) {
                      c.device->writeAnalogOutput(a[1].i, a[2].i);
                      return 0;
                  }},
    SystemRoutine{"DIGPROG1", 2, false,
                  [](RoutineContext &c, const Value *a) {
                      // One bit per line for the low 16 lines; the mask leaves the directions of
                      // the high 16 untouched.
                      setDirections(c, 0xFFFFu, quint32(a[1].i));
                      return 0;
                  }},
    SystemRoutine{"DIGPROG2", 2, false,
                  [](RoutineContext &c, const Value *a) {
                      // The program numbers the high lines from bit 0, so its value moves up 16
                      // places: 0x0001 becomes 0x00010000.
                      setDirections(c, 0xFFFF0000u, quint32(a[1].i) << 16);
                      return 0;
                  }},
    SystemRoutine{"P2_DIGPROG", 2, false,
                  [](RoutineContext &c, const Value *a) {
                      // The argument selects groups of lines, and the result replaces the whole
                      // direction word instead of one half as DIGPROG1 and DIGPROG2 do.
                      c.device->setDigitalDirections(linesOfGroups(a[1].i));
                      return 0;
                  }},
    SystemRoutine{"CONF_DIO", 1, false,
                  [](RoutineContext &c, const Value *a) {
                      c.device->setDigitalDirections(linesOfGroups(a[0].i));
                      return 0;
                  }},
    SystemRoutine{"DIGIN_WORD1", 1, true,
                  [](RoutineContext &c, const Value *) { return word(c.device->digitalInputs(seconds(c)) & 0xFFFFu); }},
    SystemRoutine{"DIGIN_WORD2", 1, true,
                  [](RoutineContext &c, const Value *) { return word(c.device->digitalInputs(seconds(c)) >> 16); }},
    SystemRoutine{"DIGIN_LONG", 0, true,
                  [](RoutineContext &c, const Value *) { return word(c.device->digitalInputs(seconds(c))); }},
    SystemRoutine{"P2_DIGIN_LONG", 1, true,
                  [](RoutineContext &c, const Value *) { return word(c.device->digitalInputs(seconds(c))); }},
    SystemRoutine{"DIGOUT_WORD1", 2, false,
                  [](RoutineContext &c, const Value *a) {
                      c.device->writeDigitalOutputs(0xFFFFu, quint32(a[1].i));
                      return 0;
                  }},
    SystemRoutine{"DIGOUT_WORD2", 2, false,
                  [](RoutineContext &c, const Value *a) {
                      // The shift drops whatever lies above the low 16 bits of the argument:
                      // 0x12345 is written as 0x23450000.
                      c.device->writeDigitalOutputs(0xFFFF0000u, quint32(a[1].i) << 16);
                      return 0;
                  }},
    SystemRoutine{"DIGOUT_LONG", 1, false,
                  [](RoutineContext &c, const Value *a) {
                      c.device->writeDigitalOutputs(0xFFFFFFFFu, quint32(a[0].i));
                      return 0;
                  }},
    SystemRoutine{"P2_DIGOUT_LONG", 2, false,
                  [](RoutineContext &c, const Value *a) {
                      c.device->writeDigitalOutputs(0xFFFFFFFFu, quint32(a[1].i));
                      return 0;
                  }},
    SystemRoutine{"RS_INIT", 7, false, nothing},
    SystemRoutine{"RS_INIT", 6, false, nothing},
    SystemRoutine{"RS_RESET", 1, false, nothing},
    SystemRoutine{"RS_RESET", 0, false, nothing},
    SystemRoutine{"READ_FIFO", 2, true, nothingReceived},
    SystemRoutine{"READ_FIFO", 1, true, nothingReceived},
    SystemRoutine{"WRITE_FIFO", 3, true, nothing},
    SystemRoutine{"WRITE_FIFO", 2, true, nothing},
    SystemRoutine{"INIT_CAN", 2, false, nothing},
    SystemRoutine{"INIT_CAN", 1, false, nothing},
    SystemRoutine{"SET_CAN_REG", 4, false, nothing},
    SystemRoutine{"SET_CAN_REG", 3, false, nothing},
    SystemRoutine{"SET_CAN_BAUDRATE", 3, true, nothing},
    SystemRoutine{"SET_CAN_BAUDRATE", 2, true, nothing},
    SystemRoutine{"EN_RECEIVE", 5, false, nothing},
    SystemRoutine{"EN_RECEIVE", 4, false, nothing},
    SystemRoutine{"READ_MSG", 3, true, nothingReceived},
    SystemRoutine{"READ_MSG", 2, true, nothingReceived},
    SystemRoutine{"READ_MSG_CON", 3, true, nothingReceived},
    SystemRoutine{"READ_MSG_CON", 2, true, nothingReceived},
};

} // namespace

// Both name and count must match: ADC with 2 and with 3 arguments are different entries, and ADC
// with 1 gives -1. The comparison is case-sensitive, so the caller converts the name to upper case
// first.
int findSystemRoutine(const QString &upperName, int arguments)
{
    for (size_t k = 0; k < Routines.size(); ++k) {
        if (Routines[k].arguments == arguments && upperName == QLatin1String(Routines[k].name))
            return int(k);
    }
    return -1;
}

// The index must be one that findSystemRoutine found, not its -1, as there is no range check here.
// The reference stays valid for the life of the program, since the table is a constant.
const SystemRoutine &systemRoutine(int index)
{
    return Routines[size_t(index)];
}

} // namespace tavilo::adwin
