/*
 * Turns a process image into a program the simulated machine can run, then runs its sections and
 * explains why one stopped. The constructor checks and compiles the program and sets up the
 * storage the process owns; bind() then adds the system's parameters, DATA arrays and device, so
 * it comes before run(). The machine keeps raw pointers into the cell and FIFO vectors, which is
 * why neither may be resized after construction. After a fault, the stopped position is looked up
 * in the compiled line table to give a file, a line and a block.
 */
#include "adwin/Process.h"

#include "adbasic/Checker.h"
#include "adwin/ProgramCompiler.h"
#include "platform/Error.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace tavilo::adwin {

namespace {

// The lines of the diagnostics, at most a few: the first ones are the ones
// worth reading.
QString describe(const adbasic::Diagnostics &diagnostics)
{
    QStringList lines;
    for (qsizetype k = 0; k < diagnostics.size() && k < 3; ++k) {
        const adbasic::Diagnostic &d = diagnostics[k];
        lines << QStringLiteral("%1, ligne %2 : %3").arg(d.file).arg(d.line).arg(d.message);
    }
    // Five diagnostics give three lines followed by "et 2 autre(s) erreur(s)".
    if (diagnostics.size() > 3)
        lines << QStringLiteral("et %1 autre(s) erreur(s)").arg(diagnostics.size() - 3);
    return lines.join(QStringLiteral(" ; "));
}

// Finds the entry covering `pc`: the last one that starts at or before it. With entries at 0, 4
// and 9, a pc of 6 gives the one at 4. The binary search needs the table sorted by pc. A negative
// pc, or one before the first entry, gives nullptr.
const LineEntry *lineAt(const CompiledProgram &program, int pc)
{
    if (pc < 0)
        return nullptr;
    const auto after = std::upper_bound(program.lines.begin(), program.lines.end(), pc,
                                        [](int value, const LineEntry &entry) { return value < entry.pc; });
    return after == program.lines.begin() ? nullptr : &*(after - 1);
}

double cellValue(const Cell &cell, ValueType type)
{
    return type == ValueType::Float ? double(cell.f) : double(cell.i);
}

} // namespace

QString ProcessFault::text() const
{
    // An empty file means that no line entry covered the faulting instruction, so the text leaves
    // the place out.
    if (file.isEmpty()) {
        return QStringLiteral("Le processus %1 (%2) s'est arrêté sur une erreur à %3 s : %4.")
            .arg(process)
            .arg(QFileInfo(processFile).fileName())
            .arg(time, 0, 'g', 10)
            .arg(message);
    }
    QString where = QStringLiteral("dans %1 (fichier \"%2\", ligne %3)").arg(block, file).arg(line);
    if (!callerFile.isEmpty())
        where += QStringLiteral(", appelée depuis le fichier \"%1\", ligne %2").arg(callerFile).arg(callerLine);
    return QStringLiteral("Le processus %1 (%2) s'est arrêté sur une erreur à %3 s : %4, %5.")
        .arg(process)
        .arg(QFileInfo(processFile).fileName())
        .arg(time, 0, 'g', 10)
        .arg(message, where);
}

Process::Process(const adbasic::ProcessImage &image, const QString &file)
    : m_file(file)
    , m_number(image.processNumber)
    , m_system(image.system)
    , m_processor(image.processor)
{
    const QString shown = QDir::toNativeSeparators(file);
    const adbasic::Diagnostics diagnostics = adbasic::checkProgram(image.program);
    if (!diagnostics.isEmpty()) {
        throw Error(QStringLiteral("Le fichier de processus \"%1\" est refusé : son programme ne passe pas le "
                                   "compilateur (%2).")
                        .arg(shown, describe(diagnostics)));
    }
    // The compiler's message already names the source line; the wrapper adds the process file it
    // came from.
    try {
        m_program = compileProgram(image.program);
    } catch (const Error &error) {
        throw Error(QStringLiteral("Le processus \"%1\" ne peut pas être exécuté par le système simulé : %2.")
                        .arg(shown, error.message()));
    }
    m_cells.assign(size_t(m_program.cellCount), Cell{});
    // Reserved for the largest possible number, because the machine keeps the address of each
    // element added below and a reallocation would leave those pointers dangling.
    m_ownFifos.reserve(m_program.fifos.size());
    m_machine.fifos.assign(m_program.fifos.size(), nullptr);
    for (size_t k = 0; k < m_program.fifos.size(); ++k) {
        const FifoDeclaration &declaration = m_program.fifos[k];
        // A FIFO on a DATA array lives in the system: its entry stays null here and is filled in
        // by bind().
        if (declaration.data == 0) {
            m_ownFifos.push_back({m_cells.data() + declaration.cell, declaration.size, 0, 0, declaration.type});
            m_machine.fifos[k] = &m_ownFifos.back();
        }
    }
    m_machine.program = &m_program;
    m_machine.stack.assign(size_t(m_program.stackSize), Value{});
    m_machine.frames.assign(m_program.routines.size() + 1, {0, 0});
    m_machine.active.assign(m_program.routines.size(), 0);
    m_machine.bases[BaseProcess] = m_cells.data();
    reset();
}

void Process::bind(Cell *par, Cell *fpar, const std::array<Cell *, DataArrayCount + 1> &data,
                   const std::array<Fifo *, DataArrayCount + 1> &dataFifos, DeviceModel *device, std::int64_t tick)
{
    m_machine.bases[BasePar] = par;
    m_machine.bases[BaseFpar] = fpar;
    for (int n = 1; n <= DataArrayCount; ++n)
        m_machine.bases[size_t(BaseData + n)] = data[size_t(n)];
    m_machine.dataFifos = dataFifos;
    // FIFOs of the process's own keep the pointer the constructor gave them.
    for (size_t k = 0; k < m_program.fifos.size(); ++k) {
        const int number = m_program.fifos[k].data;
        if (number > 0)
            m_machine.fifos[k] = dataFifos[size_t(number)];
    }
    m_machine.routines.device = device;
    m_machine.routines.tick = tick;
}

void Process::reset()
{
    std::fill(m_cells.begin(), m_cells.end(), Cell{});
    // The delay is itself a process cell, so it has to be written after the cells are cleared.
    m_cells[size_t(m_program.delayCell)].i = InitialDelay;
    // Emptied by position and count. DATA FIFOs belong to the system and are left as they are.
    for (Fifo &fifo : m_ownFifos)
        fifo.head = fifo.count = 0;
    std::fill(m_machine.active.begin(), m_machine.active.end(), 0);
}

// The start time goes into eventTime, the same field that sectionEnd() reads after the run.
Outcome Process::run(int entry, std::int64_t time, std::int64_t statements)
{
    m_machine.routines.eventTime = time;
    m_machine.budget = statements;
    return execute(m_machine, entry);
}

ProcessFault Process::fault(std::int64_t time) const
{
    ProcessFault fault;
    fault.process = m_number;
    fault.processFile = m_file;
    fault.message = m_machine.faultMessage;
    // Picoseconds to seconds: 2500000 becomes 0.0000025.
    fault.time = double(time) * 1e-12;
    if (const LineEntry *line = lineAt(m_program, m_machine.faultPc)) {
        fault.file = m_program.files.value(line->file);
        fault.line = line->line;
        fault.block = m_program.blocks.value(line->block);
    }
    // Without a covering entry for the caller, callerFile stays empty and text() leaves the call
    // out.
    if (const LineEntry *caller = lineAt(m_program, m_machine.callerPc)) {
        fault.callerFile = m_program.files.value(caller->file);
        fault.callerLine = caller->line;
    }
    return fault;
}

std::optional<double> Process::inspect(const QString &name) const
{
    static const QRegularExpression element(QStringLiteral("^(.*)\\[([0-9]+)\\]$"));
    const QRegularExpressionMatch match = element.match(name);
    const QString base = match.hasMatch() ? match.captured(1) : name;
    const int index = match.hasMatch() ? match.captured(2).toInt() : 0;
    for (const GlobalSymbol &symbol : m_program.globals) {
        if (symbol.name.compare(base, Qt::CaseInsensitive) != 0)
            continue;
        // An array needs an index and a scalar takes none; indexes run from 1 to the declared
        // size.
        if ((symbol.size == 0) != (index == 0) || index > symbol.size)
            return std::nullopt;
        const Cell *cells = m_machine.bases[size_t(symbol.base)];
        if (!cells)
            return std::nullopt;
        // Index 3 reads the cell at offset + 2, while a scalar, with index 0, reads its offset
        // itself.
        return cellValue(cells[symbol.offset + std::max(index - 1, 0)], symbol.type);
    }
    return std::nullopt;
}

} // namespace tavilo::adwin
