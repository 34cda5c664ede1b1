#pragma once

// One process loaded into a slot of the simulated system: its compiled
// program, its own cells, and the machine that runs its sections on them
// and on the system's parameters and DATA arrays.

#include "adbasic/ProcessFile.h"
#include "adwin/CompiledProgram.h"
#include "adwin/Machine.h"

#include <QString>

#include <optional>

namespace tavilo::adwin {

class DeviceModel;

// Why a process stopped on its own: where (the file and line of the
// instruction, the section or routine it belongs to, and for a routine the
// line of the section that called it) and what, in French.
struct ProcessFault
{
    int process = 0;
    QString processFile;
    QString file;
    int line = 0;
    QString block; // "la section EVENT", "la fonction Call_AnIn"
    QString callerFile;
    int callerLine = 0;
    QString message;
    double time = 0; // seconds on the system's clock

    // "Le processus 1 (X.T91) s'est arrêté sur une erreur : division par zéro,
    // dans la section EVENT (fichier X.BAS, ligne 57)."
    QString text() const;
};

class Process
{
public:
    // The program of a process file, checked again (a process file is
    // outside input) and compiled. Throws tavilo::Error, naming the file.
    Process(const adbasic::ProcessImage &image, const QString &file);

    Process(const Process &) = delete;
    Process &operator=(const Process &) = delete;

    const CompiledProgram &program() const { return m_program; }
    const QString &file() const { return m_file; }
    int number() const { return m_number; }
    const QString &system() const { return m_system; }
    int processor() const { return m_processor; }

    // Storage of the system the process runs on: parameters (cells 1 to 80)
    // and DATA arrays (nullptr where the process declares none; the FIFO of
    // a DATA FIFO).
    void bind(Cell *par, Cell *fpar, const std::array<Cell *, DataArrayCount + 1> &data,
              const std::array<Fifo *, DataArrayCount + 1> &dataFifos, DeviceModel *device, std::int64_t tick);

    // Runs a section starting at `time` (picoseconds), at most `statements`
    // statements. After it, eventEnd() is the time the section ended
    // (conversions take time) and, for Faulted, fault() says why.
    Outcome run(int entry, std::int64_t time, std::int64_t statements);
    std::int64_t sectionEnd() const { return m_machine.routines.eventTime; }
    ProcessFault fault(std::int64_t time) const;

    // Every process cell and own FIFO back to zero, as at load.
    void reset();
    // GLOBALDELAY (PROCESSDELAY): timer ticks between two events.
    std::int32_t delay() const { return m_cells[size_t(m_program.delayCell)].i; }

    // The value of a global variable ("NAME" or "NAME[k]"), for tools: the
    // PC side of a real system cannot read them.
    std::optional<double> inspect(const QString &name) const;

private:
    CompiledProgram m_program;
    QString m_file;
    int m_number = 0;
    QString m_system;
    int m_processor = 0;
    std::vector<Cell> m_cells;
    std::vector<Fifo> m_ownFifos;
    MachineState m_machine;
};

// Initial GLOBALDELAY, the process delay a compiled process's header gives
// when its program sets none.
inline constexpr std::int32_t InitialDelay = 1000;

} // namespace tavilo::adwin
