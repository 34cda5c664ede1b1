#include "adwin/AdwinSystem.h"

#include "platform/Error.h"

#include <QDir>
#include <QThread>

#include <cmath>
#include <limits>

namespace tavilo::adwin {

namespace {

std::int64_t tickFor(int processor)
{
    // T9: 40 MHz, 25 ns; T11: the 3.3 ns the generated programs count with.
    return processor == 11 ? 3300 : 25000;
}

double valueOf(const Cell &cell, ValueType type)
{
    return type == ValueType::Float ? double(cell.f) : double(cell.i);
}

void assign(Cell &cell, ValueType type, double value)
{
    if (type == ValueType::Float) {
        cell.f = float(value);
        return;
    }
    const std::int32_t whole = toLong(value);
    cell.i = type == ValueType::Short ? std::int16_t(std::uint16_t(std::uint32_t(whole))) : whole;
}

bool sameShape(const DataDeclaration &a, const DataDeclaration &b)
{
    return a.type == b.type && a.size == b.size && a.fifo == b.fifo;
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

std::int64_t picoseconds(double seconds)
{
    if (!(seconds > 0))
        return 0;
    return seconds >= 9e6 ? std::numeric_limits<std::int64_t>::max() / 2 : std::llround(seconds * 1e12);
}

} // namespace

AdwinSystem::AdwinSystem(const Setup &setup)
    : m_setup(setup)
    , m_tick(tickFor(setup.processor))
    , m_slots(size_t(std::clamp(setup.processCount, 1, 10)) + 1)
{
}

AdwinSystem::~AdwinSystem() = default;

// ---------------------------------------------------------------- processes

int AdwinSystem::load(const QString &processFile, int expectedProcess)
{
    const adbasic::ProcessImage image = adbasic::readProcessFile(processFile);
    const QString file = shown(processFile);
    if (image.system != m_setup.system || image.processor != m_setup.processor) {
        throw Error(QStringLiteral("Le fichier de processus \"%1\" est refusé : il est compilé pour le système /%2 "
                                   "(processeur T%3), le système configuré est /%4 (processeur T%5).")
                        .arg(file, image.system)
                        .arg(image.processor)
                        .arg(m_setup.system)
                        .arg(m_setup.processor));
    }
    const int number = image.processNumber;
    if (expectedProcess > 0 && number != expectedProcess) {
        throw Error(QStringLiteral("Le fichier de processus \"%1\" est refusé : il est compilé pour le processus %2, "
                                   "la configuration attend le processus %3.")
                        .arg(file)
                        .arg(number)
                        .arg(expectedProcess));
    }
    if (number < 1 || number >= int(m_slots.size())) {
        throw Error(QStringLiteral("Le fichier de processus \"%1\" est refusé : il est compilé pour le processus %2, "
                                   "le système n'en a que %3.")
                        .arg(file)
                        .arg(number)
                        .arg(m_slots.size() - 1));
    }
    if (m_slots[size_t(number)].running) {
        throw Error(QStringLiteral("Le fichier de processus \"%1\" ne peut pas être chargé : le processus %2 tourne.")
                        .arg(file)
                        .arg(number));
    }
    auto process = std::make_unique<Process>(image, processFile);
    for (const DataDeclaration &declaration : process->program().data) {
        for (size_t other = 1; other < m_slots.size(); ++other) {
            if (int(other) == number || !m_slots[other].process)
                continue;
            for (const DataDeclaration &theirs : m_slots[other].process->program().data) {
                if (theirs.number == declaration.number && !sameShape(theirs, declaration)) {
                    throw Error(QStringLiteral("Le fichier de processus \"%1\" est refusé : il déclare DATA_%2 "
                                               "autrement que le processus %3 chargé.")
                                    .arg(file)
                                    .arg(declaration.number)
                                    .arg(other));
                }
            }
        }
    }

    Slot &target = m_slots[size_t(number)];
    target.process.reset();
    // The arrays no loaded process declares any more go; the new process's
    // start at zero unless another slot's process shares them.
    std::array<bool, DataArrayCount + 1> declared{};
    for (const Slot &s : m_slots) {
        if (s.process) {
            for (const DataDeclaration &d : s.process->program().data)
                declared[size_t(d.number)] = true;
        }
    }
    for (int n = 1; n <= DataArrayCount; ++n) {
        if (!declared[size_t(n)])
            m_data[size_t(n)].reset();
    }
    for (const DataDeclaration &declaration : process->program().data) {
        std::unique_ptr<DataArray> &array = m_data[size_t(declaration.number)];
        if (array)
            continue;
        array = std::make_unique<DataArray>();
        array->declaration = declaration;
        array->cells.assign(size_t(declaration.size), Cell{});
        array->fifo = {array->cells.data(), declaration.size, 0, 0, declaration.type};
    }
    target.process = std::move(process);
    target.fault.reset();
    target.events = 0;
    bindAll();
    return number;
}

void AdwinSystem::bindAll()
{
    std::array<Cell *, DataArrayCount + 1> cells{};
    std::array<Fifo *, DataArrayCount + 1> fifos{};
    for (int n = 1; n <= DataArrayCount; ++n) {
        if (DataArray *array = m_data[size_t(n)].get()) {
            cells[size_t(n)] = array->cells.data();
            fifos[size_t(n)] = array->declaration.fifo ? &array->fifo : nullptr;
        }
    }
    for (Slot &s : m_slots) {
        if (s.process)
            s.process->bind(m_par.data(), m_fpar.data(), cells, fifos, &m_device, m_tick);
    }
}

AdwinSystem::Slot &AdwinSystem::slot(int process, const char *operation)
{
    return const_cast<Slot &>(std::as_const(*this).slot(process, operation));
}

const AdwinSystem::Slot &AdwinSystem::slot(int process, const char *operation) const
{
    if (process < 1 || process >= int(m_slots.size())) {
        throw Error(QStringLiteral("%1 : numéro de processus %2 hors limites (1 à %3).")
                        .arg(QLatin1String(operation))
                        .arg(process)
                        .arg(m_slots.size() - 1));
    }
    const Slot &s = m_slots[size_t(process)];
    if (!s.process)
        throw Error(QStringLiteral("%1 : aucun processus n'est chargé sous le numéro %2.").arg(QLatin1String(operation)).arg(process));
    return s;
}

bool AdwinSystem::isLoaded(int process) const
{
    return process >= 1 && process < int(m_slots.size()) && m_slots[size_t(process)].process;
}

void AdwinSystem::start(int process)
{
    Slot &s = slot(process, "Start_Process");
    if (s.running)
        return;
    s.process->reset();
    s.fault.reset();
    s.events = 0;
    const CompiledProgram &program = s.process->program();
    switch (s.process->run(program.initEntry, m_now, m_statementLimit)) {
    case Outcome::Completed:
        s.running = true;
        s.nextEvent = s.process->sectionEnd();
        return;
    case Outcome::Ended:
        s.running = true;
        finish(s);
        return;
    case Outcome::Faulted:
        stopOnFault(s, m_now);
        return;
    }
}

void AdwinSystem::stop(int process)
{
    Slot &s = slot(process, "Stop_Process");
    if (s.running)
        finish(s);
}

int AdwinSystem::status(int process) const
{
    return isLoaded(process) && m_slots[size_t(process)].running ? 1 : 0;
}

std::optional<ProcessFault> AdwinSystem::fault(int process) const
{
    return isLoaded(process) ? m_slots[size_t(process)].fault : std::nullopt;
}

qint64 AdwinSystem::eventCount(int process) const
{
    return isLoaded(process) ? m_slots[size_t(process)].events : 0;
}

std::optional<double> AdwinSystem::inspect(int process, const QString &name) const
{
    return isLoaded(process) ? m_slots[size_t(process)].process->inspect(name) : std::nullopt;
}

void AdwinSystem::finish(Slot &s)
{
    const std::int64_t time = std::max(m_now, s.process->sectionEnd());
    s.running = false;
    if (s.process->run(s.process->program().finishEntry, time, m_statementLimit) == Outcome::Faulted)
        s.fault = s.process->fault(time);
}

void AdwinSystem::stopOnFault(Slot &s, std::int64_t time)
{
    s.running = false;
    s.fault = s.process->fault(time);
}

// ---------------------------------------------------------------- time

AdwinSystem::Slot *AdwinSystem::nextDue(std::int64_t limit)
{
    Slot *due = nullptr;
    for (Slot &s : m_slots) {
        if (s.running && s.nextEvent < limit && (!due || s.nextEvent < due->nextEvent))
            due = &s;
    }
    return due;
}

void AdwinSystem::runEvent(Slot &s)
{
    const std::int64_t time = s.nextEvent;
    pace(time);
    m_now = std::max(m_now, time);
    ++s.events;
    switch (s.process->run(s.process->program().eventEntry, time, m_statementLimit)) {
    case Outcome::Completed: {
        const std::int32_t delay = s.process->delay();
        if (delay <= 0) {
            s.running = false;
            ProcessFault fault;
            fault.process = s.process->number();
            fault.processFile = s.process->file();
            fault.time = double(time) * 1e-12;
            fault.message = QStringLiteral("GLOBALDELAY vaut %1 : le temps entre deux événements doit être "
                                           "d'au moins un cycle")
                                .arg(delay);
            s.fault = fault;
            return;
        }
        s.nextEvent = std::max(time + std::int64_t(delay) * m_tick, s.process->sectionEnd());
        return;
    }
    case Outcome::Ended:
        finish(s);
        return;
    case Outcome::Faulted:
        stopOnFault(s, time);
        return;
    }
}

void AdwinSystem::advance(double seconds)
{
    const std::int64_t to = m_now + picoseconds(seconds);
    while (Slot *s = nextDue(to))
        runEvent(*s);
    m_now = std::max(m_now, to);
}

qint64 AdwinSystem::runEvents(int process, qint64 events)
{
    Slot &target = slot(process, "runEvents");
    qint64 ran = 0;
    while (ran < events && target.running) {
        Slot *s = nextDue(std::numeric_limits<std::int64_t>::max());
        runEvent(*s);
        if (s == &target)
            ++ran;
    }
    return ran;
}

bool AdwinSystem::runUntilStopped(int process, double maxSeconds)
{
    Slot &target = slot(process, "runUntilStopped");
    const std::int64_t limit = m_now + picoseconds(maxSeconds);
    while (target.running) {
        Slot *s = nextDue(limit);
        if (!s)
            break;
        runEvent(*s);
    }
    if (target.running)
        m_now = std::max(m_now, limit);
    return !target.running;
}

void AdwinSystem::setPace(double factor)
{
    m_pace = factor > 0 ? factor : 0;
    m_paceOrigin = m_now;
    m_paceClock.start();
}

void AdwinSystem::pace(std::int64_t time)
{
    if (m_pace <= 0)
        return;
    const double due = double(time - m_paceOrigin) * 1e-12 / m_pace;
    const double ahead = due - double(m_paceClock.nsecsElapsed()) * 1e-9;
    // Sleeping for less than a couple of milliseconds is not worth it.
    if (ahead > 0.002)
        QThread::usleep(static_cast<unsigned long>(ahead * 1e6));
}

// ---------------------------------------------------------------- parameters

void AdwinSystem::checkIndex(int index) const
{
    if (index < 1 || index > ParameterCount)
        throw Error(QStringLiteral("Numéro de paramètre %1 hors limites (1 à %2).").arg(index).arg(ParameterCount));
}

std::int32_t AdwinSystem::par(int index) const
{
    checkIndex(index);
    return m_par[size_t(index)].i;
}

void AdwinSystem::setPar(int index, std::int32_t value)
{
    checkIndex(index);
    m_par[size_t(index)].i = value;
}

double AdwinSystem::fpar(int index) const
{
    checkIndex(index);
    return m_fpar[size_t(index)].f;
}

void AdwinSystem::setFpar(int index, double value)
{
    checkIndex(index);
    m_fpar[size_t(index)].f = float(value);
}

// ---------------------------------------------------------------- DATA and FIFO

AdwinSystem::DataArray &AdwinSystem::dataArray(int number) const
{
    if (number < 1 || number > DataArrayCount || !m_data[size_t(number)])
        throw Error(QStringLiteral("DATA_%1 n'est déclaré par aucun processus chargé.").arg(number));
    return *m_data[size_t(number)];
}

AdwinSystem::DataArray &AdwinSystem::fifoArray(int number) const
{
    DataArray &array = dataArray(number);
    if (!array.declaration.fifo)
        throw Error(QStringLiteral("DATA_%1 n'est pas une FIFO.").arg(number));
    return array;
}

bool AdwinSystem::hasData(int number) const
{
    return number >= 1 && number <= DataArrayCount && m_data[size_t(number)];
}

int AdwinSystem::dataLength(int number) const
{
    return dataArray(number).declaration.size;
}

std::vector<double> AdwinSystem::data(int number, int first, int count) const
{
    const DataArray &array = dataArray(number);
    if (first < 1 || count < 0 || qint64(first) + count - 1 > array.declaration.size) {
        throw Error(QStringLiteral("Les éléments %1 à %2 sont hors de DATA_%3 (1 à %4).")
                        .arg(first)
                        .arg(qint64(first) + count - 1)
                        .arg(number)
                        .arg(array.declaration.size));
    }
    std::vector<double> values(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k)
        values[size_t(k)] = valueOf(array.cells[size_t(first - 1 + k)], array.declaration.type);
    return values;
}

void AdwinSystem::setData(int number, int first, std::span<const double> values)
{
    DataArray &array = dataArray(number);
    const qint64 count = qint64(values.size());
    if (first < 1 || qint64(first) + count - 1 > array.declaration.size) {
        throw Error(QStringLiteral("Les éléments %1 à %2 sont hors de DATA_%3 (1 à %4).")
                        .arg(first)
                        .arg(qint64(first) + count - 1)
                        .arg(number)
                        .arg(array.declaration.size));
    }
    for (qint64 k = 0; k < count; ++k)
        assign(array.cells[size_t(first - 1 + k)], array.declaration.type, values[size_t(k)]);
}

int AdwinSystem::fifoCount(int number) const
{
    return fifoArray(number).fifo.count;
}

int AdwinSystem::fifoRoom(int number) const
{
    const Fifo &fifo = fifoArray(number).fifo;
    return fifo.capacity - fifo.count;
}

int AdwinSystem::readFifo(int number, double *out, int count)
{
    DataArray &array = fifoArray(number);
    Fifo &fifo = array.fifo;
    const int taken = std::clamp(count, 0, fifo.count);
    for (int k = 0; k < taken; ++k) {
        out[k] = valueOf(fifo.cells[fifo.head], fifo.type);
        fifo.head = fifo.head + 1 == fifo.capacity ? 0 : fifo.head + 1;
    }
    fifo.count -= taken;
    return taken;
}

std::vector<double> AdwinSystem::readFifo(int number, int count)
{
    std::vector<double> values(static_cast<size_t>(std::clamp(count, 0, fifoCount(number))));
    readFifo(number, values.data(), int(values.size()));
    return values;
}

void AdwinSystem::writeFifo(int number, std::span<const double> values)
{
    Fifo &fifo = fifoArray(number).fifo;
    if (qint64(values.size()) > fifo.capacity - fifo.count) {
        throw Error(QStringLiteral("La FIFO DATA_%1 n'a de place que pour %2 valeur(s), %3 données.")
                        .arg(number)
                        .arg(fifo.capacity - fifo.count)
                        .arg(values.size()));
    }
    for (const double value : values) {
        std::int32_t position = fifo.head + fifo.count;
        if (position >= fifo.capacity)
            position -= fifo.capacity;
        assign(fifo.cells[position], fifo.type, value);
        ++fifo.count;
    }
}

void AdwinSystem::clearFifo(int number)
{
    Fifo &fifo = fifoArray(number).fifo;
    fifo.head = fifo.count = 0;
}

} // namespace tavilo::adwin
