#pragma once

// The simulated ADwin system: process slots, the global parameters PAR_1 to
// PAR_80 (LONG) and FPAR_1 to FPAR_80 (FLOAT), the DATA arrays the loaded
// processes declare, the timer that runs each running process's EVENT every
// GLOBALDELAY ticks, and the device model behind the system routines. The
// member functions below are what the PC side of a real system offers
// (load, start, stop, status, parameters, DATA and FIFO access), plus the
// running of simulated time, which on a real system goes by itself.
//
// Time is simulated: nothing runs unless advance(), runEvents() or
// runUntilStopped() is called, and then as fast as the machine goes, or at
// the pace set (1 = real time). Not thread-safe: one thread uses a system.
//
// Errors of the PC side (no such process, a DATA array not declared, a
// FIFO without room) throw tavilo::Error in French; a process that faults
// stops, and fault() tells why. See SEMANTICS.md.

#include "adwin/DeviceModel.h"
#include "adwin/Process.h"

#include <QElapsedTimer>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace tavilo::adwin {

// Statements an EVENT (or LOWINIT, FINISH) may run before it is stopped as
// an endless loop: about a second of a real processor's work.
inline constexpr std::int64_t DefaultStatementLimit = 10'000'000;

class AdwinSystem
{
public:
    struct Setup
    {
        QString system = QStringLiteral("SP"); // "SP", "SG", "SGII", "SPII" (compiler switches)
        int processor = 9;                      // 9 (T9, 25 ns ticks) or 11 (T11, 3.3 ns ticks)
        int processCount = 10;                  // slots 1 to processCount
    };

    explicit AdwinSystem(const Setup &setup);
    ~AdwinSystem();

    const Setup &setup() const { return m_setup; }
    // Picoseconds per timer tick.
    std::int64_t tick() const { return m_tick; }
    DeviceModel &device() { return m_device; }

    // ---- processes
    // Loads a process file into the slot of its process number, replacing a
    // stopped process there; its DATA arrays are created (zero) unless a
    // process of another slot declares them alike. Refused, with the file
    // named, when it cannot be read, is damaged or of another version, was
    // compiled for another system or processor, or for another process
    // number than `expectedProcess` (0: any), when its slot is beyond the
    // system's or runs, and when it declares a DATA array another slot's
    // process declares otherwise. Returns the process number.
    int load(const QString &processFile, int expectedProcess = 0);
    bool isLoaded(int process) const;
    // Runs LOWINIT now; the first EVENT is due now too.
    void start(int process);
    // Runs FINISH now (a running process), then the process is stopped.
    void stop(int process);
    // 1 while the process runs, 0 otherwise.
    int status(int process) const;
    // Why the process stopped on its own, when it faulted (cleared by start).
    std::optional<ProcessFault> fault(int process) const;
    // EVENTs run since the last start.
    qint64 eventCount(int process) const;
    // A global variable of a loaded process (see Process::inspect).
    std::optional<double> inspect(int process, const QString &name) const;

    // ---- global parameters, 1 to 80
    std::int32_t par(int index) const;
    void setPar(int index, std::int32_t value);
    double fpar(int index) const;
    void setFpar(int index, double value);

    // ---- DATA arrays, elements from 1
    bool hasData(int number) const;
    int dataLength(int number) const;
    std::vector<double> data(int number, int first, int count) const;
    void setData(int number, int first, std::span<const double> values);

    // ---- FIFO arrays
    // Values waiting (the PC's Fifo_Full), free room (Fifo_Empty).
    int fifoCount(int number) const;
    int fifoRoom(int number) const;
    // Takes up to `count` values, oldest first, into `out`; returns how many.
    int readFifo(int number, double *out, int count);
    std::vector<double> readFifo(int number, int count);
    // Refused (nothing written) when there is not room for all of them.
    void writeFifo(int number, std::span<const double> values);
    void clearFifo(int number);

    // ---- time
    std::int64_t now() const { return m_now; } // picoseconds
    double seconds() const { return double(m_now) * 1e-12; }
    // Runs every event due before now + `seconds`, then sets the clock there.
    void advance(double seconds);
    // Runs events (of every running process, in time order) until `process`
    // has run `events` more or stops; returns how many it ran.
    qint64 runEvents(int process, qint64 events);
    // Until `process` stops or `maxSeconds` of simulated time have passed;
    // true when it stopped.
    bool runUntilStopped(int process, double maxSeconds);
    // 0: as fast as possible; f > 0: simulated time goes f times as fast as
    // real time (1: real time), from now on.
    void setPace(double factor);
    void setStatementLimit(std::int64_t statements) { m_statementLimit = statements; }

private:
    struct DataArray
    {
        DataDeclaration declaration;
        std::vector<Cell> cells;
        Fifo fifo;
    };
    struct Slot
    {
        std::unique_ptr<Process> process;
        bool running = false;
        std::int64_t nextEvent = 0;
        qint64 events = 0;
        std::optional<ProcessFault> fault;
    };

    Slot &slot(int process, const char *operation);
    const Slot &slot(int process, const char *operation) const;
    DataArray &dataArray(int number) const;
    DataArray &fifoArray(int number) const;
    void checkIndex(int index) const;
    void bindAll();
    // The next event due before `limit` (its slot), or none.
    Slot *nextDue(std::int64_t limit);
    void runEvent(Slot &slot);
    void finish(Slot &slot);
    void stopOnFault(Slot &slot, std::int64_t time);
    void pace(std::int64_t time);

    Setup m_setup;
    std::int64_t m_tick;
    DeviceModel m_device;
    std::vector<Slot> m_slots; // index = process number
    std::array<Cell, ParameterCount + 1> m_par{};
    std::array<Cell, ParameterCount + 1> m_fpar{};
    std::array<std::unique_ptr<DataArray>, DataArrayCount + 1> m_data;
    std::int64_t m_now = 0;
    std::int64_t m_statementLimit = DefaultStatementLimit;
    double m_pace = 0;
    std::int64_t m_paceOrigin = 0;
    QElapsedTimer m_paceClock;
};

} // namespace tavilo::adwin
