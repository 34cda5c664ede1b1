/*
 * Drives a simulation library in its host process, batch by batch, through a shared memory block.
 * sendBatch() writes the inputs, watches and step limit into the block and sends "run"; the "done"
 * reply passes through handleReply() to handleBatchEnd(), which hands the recorded steps to the
 * observers and then sends the next batch, pauses, asks about a fault or finishes. m_inFlight
 * tells whether the host owes a reply, and m_status what the caller wants, so run() and pause()
 * may change the status while a batch is still out. A run that ends goes through finish(), which
 * emits `ended` once.
 */
#include "simulation/SimulationRunner.h"

#include "platform/Error.h"
#include "platform/TextEncoding.h"
#include "simulation/SimulationHost.h"

#include <QByteArray>

#include <algorithm>
#include <climits>
#include <cstring>

namespace tavilo::simulation {

using hardware::TInfoCanaux;

namespace {

// A batch aims at this much of the host's time: long enough for the
// exchange with the host to cost nothing, short enough for the page to
// follow the run and answer the user at once.
constexpr qint64 BatchTargetMinMs = 8;
// The band is wider than the factor of 2 by which the batch size changes, so the size settles: a
// batch of 7 ms doubles to about 14 ms, one of 42 ms halves to about 21 ms, and both then stay
// inside it.
constexpr qint64 BatchTargetMaxMs = 40;
// Doubling from the initial 256 steps reaches this bound after 16 batches, and it keeps the size
// well within an int.
constexpr int LargestBatch = 1 << 24;

// A stopped run waits this long for the host to finish its step before
// ending it with the library it is stuck in.
constexpr int StopGraceMs = 250;
// finish() gives the host this long to unload the library and end; past it, releaseFailed()
// becomes true.
constexpr int QuitGraceMs = 2000;

// `text` must be null-terminated. The encoding is guessed from the bytes themselves, since nothing
// passed along names it.
QString decodeMessage(const char *text)
{
    const QByteArrayView bytes(text, qsizetype(std::strlen(text)));
    return platform::decode(bytes, platform::guessEncoding(bytes));
}

// A value that is no known segment becomes None, which handleLoss() relies on to fall back to the
// last segment called.
Segment fromHost(std::int32_t segment)
{
    switch (segment) {
    case host::SegmentInit:
        return Segment::Init;
    case host::SegmentEvent:
        return Segment::Event;
    case host::SegmentFinish:
        return Segment::Finish;
    default:
        return Segment::None;
    }
}

} // namespace

QString segmentName(Segment segment)
{
    switch (segment) {
    case Segment::Init:
        return QStringLiteral("INIT");
    case Segment::Event:
        return QStringLiteral("EVENT");
    case Segment::Finish:
        return QStringLiteral("FINISH");
    case Segment::None:
        break;
    }
    return {};
}

QString loopStateName(int state)
{
    switch (state) {
    case host::StateStopped:
        return QStringLiteral("STOPPED");
    case host::StateInit:
        return QStringLiteral("INIT");
    case host::StateEvent:
        return QStringLiteral("EVENT");
    case host::StateFinish:
        return QStringLiteral("FINISH");
    default:
        return QString::number(state);
    }
}

// The message is used as it stands; only the segment name is put in front of it.
QString SegmentFault::text() const
{
    return QStringLiteral("Erreur dans le segment ") + segmentName(segment) + QStringLiteral(" : ") + message;
}

SimulationRunner::SimulationRunner(const TInfoCanaux &table, int feg, const QString &hostProgram,
                                   QObject *parent)
    : QObject(parent)
    , m_feg(feg)
{
    // time() divides by this frequency, so zero and negative values are refused before anything is
    // built.
    if (feg <= 0) {
        throw Error(QStringLiteral("La fréquence d'échantillonnage générale (%1 Hz) doit être strictement "
                                   "positive pour simuler.")
                        .arg(feg));
    }
    for (int r = 0; r < table.rowCount(); ++r) {
        Row row;
        row.name = table.cell(TInfoCanaux::Name, r);
        // Text that is not a number gives 0, which the range check below refuses.
        row.dataIndex = table.cell(TInfoCanaux::DataIndex, r).toInt();
        row.direction = table.cell(TInfoCanaux::Direction, r);
        row.kind = table.cell(TInfoCanaux::InternalKind, r);
        // A name with a bracket is an element of an array, not the array, even when its row
        // carries the array flag.
        row.wholeArray = table.cell(TInfoCanaux::ArrayFlag, r) == QLatin1String("1")
                         && !row.name.contains(QLatin1Char('['));
        row.arraySize = row.wholeArray ? table.cell(TInfoCanaux::ArraySize, r).toInt() : 0;
        // An array takes its own slot and then its elements: at data index 10 with 4 elements it
        // fills 10 to 14, so 14 is the last one to check. For a single value, `last` is the data
        // index itself.
        const int last = row.dataIndex + row.arraySize;
        if (row.dataIndex < 1 || last > host::ArraySize) {
            throw Error(QStringLiteral("Le canal \"%1\" occupe les cases %2 à %3 des données : le simulateur "
                                       "n'en a que %4.")
                            .arg(row.name)
                            .arg(row.dataIndex)
                            .arg(last)
                            .arg(host::ArraySize));
        }
        const bool input = row.direction == QLatin1String("in")
                           || (row.direction == QLatin1String("canint") && row.kind == QLatin1String("PARAM")
                               && !row.wholeArray);
        // The row is appended at the end of the loop body, so the current size is already its
        // position. When a name occurs twice, this map keeps the last row and m_inputByName the
        // first input row.
        m_rowByName.insert(row.name, int(m_rows.size()));
        if (input && !m_inputByName.contains(row.name)) {
            m_inputByName.insert(row.name, int(m_inputs.size()));
            m_inputs.push_back({int(m_rows.size()), 0.0, nullptr});
        }
        m_rows.push_back(row);
    }
    m_host = std::make_unique<SimulationHost>(hostProgram);
    connect(m_host.get(), &SimulationHost::replied, this, &SimulationRunner::handleReply);
    connect(m_host.get(), &SimulationHost::lost, this, &SimulationRunner::handleLoss);
}

SimulationRunner::~SimulationRunner()
{
    // Disconnecting first keeps the end of the host from reaching handleLoss(), which would call
    // the fault handler and emit `ended` from an object being destroyed.
    m_host->disconnect(this);
    if (m_host->isAlive())
        m_host->kill();
}

QString SimulationRunner::load(const QString &libraryPath, const QString &workingDirectory)
{
    const SimulationHost::LoadResult result = m_host->load(libraryPath, workingDirectory);
    switch (result.status) {
    case SimulationHost::LoadStatus::Loaded: {
        host::SharedBlock &s = m_host->shared();
        // The first step has to find the loop in INIT at Index 1. lastStepIndex starts at 1 too,
        // so index() has a value before any step is run.
        s.loopState = host::StateInit;
        s.index = 1;
        s.lastStepIndex = 1;
        m_faultsCaught = result.faultsCaught;
        m_status = Status::Ready;
        return QStringLiteral("Simulateur prêt");
    }
    case SimulationHost::LoadStatus::Incomplete:
        // Ended rather than NotLoaded: run() and stop() then do nothing on this runner.
        m_status = Status::Ended;
        return QStringLiteral("Impossible de Charger : \"INIT\", \"EVENT\" ou \"FINISH\"");
    case SimulationHost::LoadStatus::Unloadable:
        break;
    }
    m_status = Status::Ended;
    return QStringLiteral("Impossible de Charger : ") + libraryPath;
}

QStringList SimulationRunner::inputChannels() const
{
    QStringList names;
    for (const Input &input : m_inputs)
        names << m_rows[size_t(input.row)].name;
    return names;
}

void SimulationRunner::setInputValue(const QString &channel, double value)
{
    const auto it = m_inputByName.constFind(channel);
    if (it != m_inputByName.constEnd())
        m_inputs[size_t(*it)].value = value;
}

double SimulationRunner::inputValue(const QString &channel) const
{
    const auto it = m_inputByName.constFind(channel);
    return it == m_inputByName.constEnd() ? 0.0 : m_inputs[size_t(*it)].value;
}

// The tables of a batch are filled when it is sent, so a source set while one is in flight counts
// from the next. The runner shares ownership of the source until it is replaced.
void SimulationRunner::setInputSource(const QString &channel, std::shared_ptr<const InputSource> source)
{
    const auto it = m_inputByName.constFind(channel);
    if (it != m_inputByName.constEnd())
        m_inputs[size_t(*it)].source = std::move(source);
}

void SimulationRunner::setWatchedChannels(const QStringList &channels)
{
    m_watchNames.clear();
    m_watches.clear();
    m_watchOffsets.clear();
    m_watchSizes.clear();
    m_valuesPerStep = 0;
    // Offsets add up in the order of the names: a single value, an array of 4 and another single
    // value get offsets 0, 1 and 5, with 6 values a step. Names past host::MaxWatches are dropped
    // like unknown ones.
    for (const QString &name : channels) {
        const auto it = m_rowByName.constFind(name);
        if (it == m_rowByName.constEnd() || int(m_watches.size()) >= host::MaxWatches)
            continue;
        const Row &row = m_rows[size_t(*it)];
        Watch watch;
        if (row.wholeArray) {
            // The elements follow the array's own slot.
            watch.slot = row.dataIndex;
            watch.count = row.arraySize;
        } else {
            // Data indexes count from 1 and slots from 0.
            watch.slot = row.dataIndex - 1;
            const bool parameter = row.kind == QLatin1String("PARAM");
            watch.array = parameter ? host::ParameterArray : host::DataArray;
            watch.afterStep = !m_inputByName.contains(name);
        }
        m_watchNames << name;
        m_watchOffsets << m_valuesPerStep;
        m_watchSizes << watch.count;
        m_valuesPerStep += watch.count;
        m_watches.push_back(watch);
    }
}

// Null and repeated observers are ignored, so an observer hears of a batch once. The pointers are
// not owned: an observer must be removed before it is destroyed.
void SimulationRunner::addObserver(StepObserver *observer)
{
    if (observer && !m_observers.contains(observer))
        m_observers << observer;
}

void SimulationRunner::removeObserver(StepObserver *observer)
{
    m_observers.removeAll(observer);
}

void SimulationRunner::run()
{
    if (m_status != Status::Ready && m_status != Status::Paused)
        return;
    m_status = Status::Running;
    // After a pause() whose batch is still out, setting the status is enough: handleBatchEnd()
    // sees Running and sends the next batch.
    if (!m_inFlight)
        sendBatch();
}

void SimulationRunner::pause()
{
    if (m_status != Status::Running)
        return;
    m_status = Status::Paused;
    // With a batch in flight the signal waits for handleBatchEnd(), once the steps of that batch
    // are delivered.
    if (!m_inFlight)
        Q_EMIT paused();
}

void SimulationRunner::stop()
{
    if (m_status == Status::Ended || m_status == Status::NotLoaded)
        return;
    // An observer, a slot or the fault handler may call stop() from inside handleBatchEnd(), which
    // still has work to do on the run; handleReply() calls it again afterwards.
    if (m_handlingReply) {
        // Carried out once the reply being handled is done with.
        m_stopWanted = true;
        return;
    }
    if (m_inFlight) {
        m_stopping = true;
        // The host can see this flag while it is busy with a batch, when a command line would have
        // to wait for its turn.
        m_host->shared().stopRequested.store(1, std::memory_order_relaxed);
        QElapsedTimer waited;
        waited.start();
        // A reply arriving here runs handleBatchEnd(), which sees m_stopping and finishes; a lost
        // host finishes through handleLoss(). Either way the status is Ended after the loop.
        while (m_inFlight && m_host->isAlive() && waited.elapsed() < StopGraceMs)
            m_host->waitForActivity(int(StopGraceMs - waited.elapsed()) + 1);
        if (m_status == Status::Ended)
            return;
        if (m_inFlight) {
            // Stuck in a segment: the library goes with its host. The steps
            // it completed before count.
            m_host->kill();
            deliverSteps();
        }
    }
    finish();
}

void SimulationRunner::runSteps(qint64 steps)
{
    if (steps <= 0)
        return;
    // Set before run(), which may send a batch at once and sizes it by this limit.
    m_stepLimit = steps;
    run();
    // m_inFlight is tested too, so that after a pause() the call returns only once the running
    // batch has been delivered.
    while ((m_status == Status::Running || m_inFlight) && m_host->isAlive())
        m_host->waitForActivity(-1);
    m_stepLimit = -1;
}

int SimulationRunner::loopState() const
{
    return m_host->shared().loopState;
}

qint32 SimulationRunner::index() const
{
    return m_host->shared().lastStepIndex;
}

double SimulationRunner::time() const
{
    // m_feg is a double, so the division keeps fractions: Index 11 at 1000 Hz is 0.01 s.
    return m_stepCount == 0 ? 0.0 : (index() - 1) / m_feg;
}

Segment SimulationRunner::lastSegment() const
{
    return fromHost(m_host->shared().lastSegment);
}

double SimulationRunner::dataValue(int dataIndex) const
{
    if (dataIndex < 1 || dataIndex > host::ArraySize)
        return 0.0;
    return m_host->shared().tabData[dataIndex - 1];
}

// A whole array contributes the value of its own slot, not its elements.
QList<QPair<QString, double>> SimulationRunner::finalValues() const
{
    QList<QPair<QString, double>> values;
    for (const Row &row : m_rows) {
        if (row.kind != QLatin1String("PARAM"))
            values.append({row.name, dataValue(row.dataIndex)});
    }
    return values;
}

// Starts from the size tuned by timing and cuts it to what the shared block can hold and to the
// steps runSteps() still allows. Recording limits apply only with observers, as nothing is
// recorded without them.
int SimulationRunner::batchSize() const
{
    qint64 size = m_batchSteps;
    if (!m_observers.isEmpty()) {
        size = std::min<qint64>(size, host::RecordCapacity);
        if (m_valuesPerStep > 0)
            size = std::min<qint64>(size, host::WatchValueCapacity / m_valuesPerStep);
    }
    const qint64 generators = std::count_if(m_inputs.begin(), m_inputs.end(),
                                            [](const Input &input) { return input.source != nullptr; });
    // Each input takes one value for its constant, and each source a table of one value per step.
    // With 3 inputs, 2 of them with a source, the steps are limited to (capacity - 3) / 2.
    if (generators > 0)
        size = std::min<qint64>(size, (host::InputValueCapacity - qint64(m_inputs.size())) / generators);
    if (m_stepLimit >= 0)
        size = std::min(size, m_stepLimit);
    return int(std::max<qint64>(1, size));
}

void SimulationRunner::sendBatch()
{
    host::SharedBlock &s = m_host->shared();
    const int steps = batchSize();
    s.maxSteps = steps;
    s.tableFirstIndex = s.index;

    // Constants first, then one table per input source, values from the
    // current Index on (Index grows by at most one a step).
    int used = 0;
    s.inputCount = int(m_inputs.size());
    for (size_t i = 0; i < m_inputs.size(); ++i) {
        const Input &input = m_inputs[i];
        const Row &row = m_rows[size_t(input.row)];
        host::InputSlot &slot = s.inputs[i];
        slot.array = row.direction == QLatin1String("in") ? host::DataArray : host::ParameterArray;
        slot.slot = row.dataIndex - 1;
        slot.first = used;
        slot.count = 1;
        s.inputValues[used++] = input.value;
    }
    for (size_t i = 0; i < m_inputs.size(); ++i) {
        const Input &input = m_inputs[i];
        if (!input.source)
            continue;
        host::InputSlot &slot = s.inputs[i];
        slot.first = used;
        slot.count = steps;
        // Value k belongs to Index s.index + k: from Index 101, a batch of 3 steps gets the values
        // for 101, 102 and 103.
        for (int k = 0; k < steps; ++k)
            s.inputValues[used++] = input.source->valueAt(s.index + k);
    }

    const bool record = !m_observers.isEmpty();
    s.recordSteps = record ? 1 : 0;
    s.watchCount = record ? int(m_watches.size()) : 0;
    s.valuesPerStep = m_valuesPerStep;
    for (size_t w = 0; w < m_watches.size(); ++w) {
        const Watch &watch = m_watches[w];
        s.watches[w] = {watch.array, watch.slot, watch.count, watch.afterStep ? 1 : 0, m_watchOffsets[qsizetype(w)]};
    }
    // Observers must read the values with the layout they were recorded in, even if
    // setWatchedChannels() is called before the batch returns.
    m_sentNames = m_watchNames;
    m_sentOffsets = m_watchOffsets;
    m_sentSizes = m_watchSizes;
    s.stopRequested.store(0, std::memory_order_relaxed);
    m_handedSteps = 0;
    m_inFlight = true;
    m_batchTimer.start();
    m_host->send("run");
}

// May run several times for one batch, handing over only what is new. If a fault stops a batch of
// 100 after 40 steps, observers get those 40, and after the retry the other 60, read from 40 *
// valuesPerStep on.
void SimulationRunner::deliverSteps()
{
    const host::SharedBlock &s = m_host->shared();
    const int done = s.stepsDone;
    const int fresh = done - m_handedSteps;
    if (fresh <= 0)
        return;
    m_stepCount += fresh;
    // Stops at 0, meaning the allowance is used up; a negative limit means there is none.
    if (m_stepLimit >= 0)
        m_stepLimit = std::max<qint64>(0, m_stepLimit - fresh);
    if (s.recordSteps) {
        const StepBatch batch(m_sentNames, m_sentOffsets, m_sentSizes, s.recordIndex + m_handedSteps,
                              s.watchValues + qsizetype(m_handedSteps) * s.valuesPerStep, s.valuesPerStep,
                              fresh, m_feg);
        for (StepObserver *observer : std::as_const(m_observers))
            observer->stepsTaken(batch);
    }
    m_handedSteps = done;
}

void SimulationRunner::handleReply(const QByteArray &line)
{
    if (line != "done" || !m_inFlight)
        return;
    m_handlingReply = true;
    // Cleared before the batch is handled, because handleBatchEnd() may send the next one and set
    // it again.
    m_inFlight = false;
    handleBatchEnd();
    m_handlingReply = false;
    // If the stop came from the fault handler, the batch has been resumed by now, and stop()
    // interrupts it like any other.
    if (m_stopWanted && m_status != Status::Ended) {
        m_stopWanted = false;
        stop();
    }
}

void SimulationRunner::handleBatchEnd()
{
    host::SharedBlock &s = m_host->shared();
    // Batches that keep to their aim keep their size.
    const qint64 elapsed = m_batchTimer.elapsed();
    // Only a batch that ran all its steps says how long that size takes. One cut short by
    // batchSize() is quick because it is small, so it does not make the size grow.
    if (s.outcome == host::BatchCompleted && s.stepsDone == s.maxSteps) {
        if (elapsed < BatchTargetMinMs && m_batchSteps < LargestBatch && s.maxSteps >= m_batchSteps)
            m_batchSteps *= 2;
        else if (elapsed > BatchTargetMaxMs && m_batchSteps > 1)
            m_batchSteps /= 2;
    }
    // Done before the outcome is looked at, so observers have the steps completed before a fault
    // when the fault handler is called.
    deliverSteps();
    Q_EMIT advanced();

    if (m_stopping) {
        // A stop was asked for while the batch ran: whatever ended it, the
        // run ends here.
        finish();
        return;
    }
    switch (s.outcome) {
    case host::SegmentFault: {
        SegmentFault fault;
        fault.segment = fromHost(s.faultSegment);
        fault.index = s.index;
        fault.message = decodeMessage(s.message);
        fault.recoverable = fault.segment != Segment::Finish;
        handleFault(fault);
        return;
    }
    case host::LoopStopped:
    case host::StopRequested:
        finish();
        return;
    default:
        break;
    }
    // Sending another batch would only delay the stop that handleReply() is about to carry out.
    if (m_stopWanted)
        return;
    if (m_status == Status::Running && m_stepLimit != 0) {
        sendBatch();
    } else {
        if (m_status == Status::Running)
            m_status = Status::Paused; // the steps runSteps allowed are done
        Q_EMIT paused();
    }
}

void SimulationRunner::handleFault(const SegmentFault &fault)
{
    const FaultDecision decision = m_faultHandler ? m_faultHandler(fault) : FaultDecision::Abort;
    // The run may have ended or the host gone while the handler was deciding; there is then nobody
    // to answer.
    if (m_status == Status::Ended || !m_host->isAlive())
        return;
    // The step that faulted carries on in the host, then the batch.
    m_inFlight = true;
    m_handedSteps = m_host->shared().stepsDone;
    if (!fault.recoverable)
        m_host->send("continue");
    else
        m_host->send(decision == FaultDecision::Abort ? "abort" : "retry");
}

// The shared block outlives the host process, so the segment, the Index and the completed steps
// can still be read from it. The handler's decision is ignored, as there is nothing left to abort
// or retry.
void SimulationRunner::handleLoss()
{
    if (m_status == Status::Ended)
        return;
    const host::SharedBlock &s = m_host->shared();
    SegmentFault fault;
    fault.segment = fromHost(s.currentSegment.load(std::memory_order_relaxed));
    if (fault.segment == Segment::None)
        fault.segment = fromHost(s.lastSegment);
    fault.index = s.index;
    fault.message = QStringLiteral("le simulateur s'est arrêté (%1)").arg(m_host->endDescription());
    fault.recoverable = false;
    if (m_inFlight)
        deliverSteps();
    m_inFlight = false;
    if (m_faultHandler)
        m_faultHandler(fault);
    finish();
}

// Reached from stop(), from the end of a batch and from a lost host, sometimes twice for one run,
// as when the fault handler calls stop() during a loss; the status check lets only the first
// through. `ended` comes last, when the library's release has been attempted and hasEnded() is
// already true.
void SimulationRunner::finish()
{
    if (m_status == Status::Ended)
        return;
    m_inFlight = false;
    m_stopping = false;
    if (m_host->isAlive())
        m_releaseFailed = !m_host->quit(QuitGraceMs);
    m_status = Status::Ended;
    Q_EMIT ended();
}

} // namespace tavilo::simulation
