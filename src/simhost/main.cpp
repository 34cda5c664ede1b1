// tavilo-simhost: runs one simulation library on behalf of the workstation.
//
//     tavilo-simhost SHARED-FILE
//
// The library is loaded here rather than in the workstation so that nothing
// it does (a fault, an endless loop, a halt) can end or hang the workstation:
// faults are caught and reported while the library stays usable, and a
// library stuck in a loop is ended by ending this process. The memory block
// and the commands are described in simulation/HostProtocol.h.

#include "simulation/HostProtocol.h"

#include <QFile>
#include <QLibrary>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

using namespace tavilo::simulation::host;

namespace {

// The guard that taviLib hands over when the library loads: it runs a body
// with every Pascal fault caught and described.
using GuardedBody = void (*)(void *context);
using Guard = int (*)(GuardedBody body, void *context, char *message, int capacity);

constexpr int GuardContractVersion = 1;
Guard g_guard = nullptr;

} // namespace

extern "C" Q_DECL_EXPORT void tavilo_simhost_attach(int version, Guard guard)
{
    if (version == GuardContractVersion)
        g_guard = guard;
}

namespace {

enum class Phase { Inputs, Init, Event, Finish, Outputs };

// One batch of steps. The body may be left at any call into the library by
// the guard unwinding to its caller: every field it needs to carry on is
// kept here, and it owns nothing that needs destroying.
struct Batch
{
    SharedBlock *shared = nullptr;
    SegmentProcedure init = nullptr;
    SegmentProcedure event = nullptr;
    SegmentProcedure finish = nullptr;
    int step = 0;
    Phase phase = Phase::Inputs;
};

void writeInputs(SharedBlock &s)
{
    const std::int32_t offset = s.index - s.tableFirstIndex;
    for (int i = 0; i < s.inputCount; ++i) {
        const InputSlot &input = s.inputs[i];
        double *array = input.array == ParameterArray ? s.tabParam : s.tabData;
        const bool perIndex = input.count > 1 && offset >= 0 && offset < input.count;
        array[input.slot] = s.inputValues[input.first + (perIndex ? offset : 0)];
    }
}

void recordWatches(SharedBlock &s, int step, bool afterStep)
{
    double *row = s.watchValues + std::int64_t(step) * s.valuesPerStep;
    for (int w = 0; w < s.watchCount; ++w) {
        const WatchSpan &span = s.watches[w];
        if ((span.afterStep != 0) != afterStep)
            continue;
        const double *array = span.array == ParameterArray ? s.tabParam : s.tabData;
        std::memcpy(row + span.rowOffset, array + span.slot, sizeof(double) * size_t(span.count));
    }
}

void call(SharedBlock &s, Segment segment, SegmentProcedure procedure)
{
    s.currentSegment.store(segment, std::memory_order_relaxed);
    s.lastSegment = segment;
    procedure(&s.index, s.tabData, s.tabParam, &s.loopState);
    s.currentSegment.store(NoSegment, std::memory_order_relaxed);
}

// The worker loop of the runner, one batch long. The order inside a step is
// the runner's: inputs, then the three tests of the loop state in this order
// (so that INIT and EVENT, or EVENT and FINISH, may run in the same step),
// the stop after FINISH, the outputs, and the next Index while the state is
// above 0.
void runSteps(void *context)
{
    Batch &b = *static_cast<Batch *>(context);
    SharedBlock &s = *b.shared;
    const bool record = s.recordSteps != 0;
    while (b.step < s.maxSteps) {
        switch (b.phase) {
        case Phase::Inputs:
            if (s.stopRequested.load(std::memory_order_relaxed) != 0) {
                s.outcome = StopRequested;
                return;
            }
            writeInputs(s);
            if (record)
                recordWatches(s, b.step, false);
            b.phase = Phase::Init;
            [[fallthrough]];
        case Phase::Init:
            // The phase moves on before each call: after a fault the step
            // carries on with the next test.
            b.phase = Phase::Event;
            if (s.loopState == StateInit)
                call(s, SegmentInit, b.init);
            [[fallthrough]];
        case Phase::Event:
            b.phase = Phase::Finish;
            if (s.loopState == StateEvent)
                call(s, SegmentEvent, b.event);
            [[fallthrough]];
        case Phase::Finish:
            b.phase = Phase::Outputs;
            if (s.loopState == StateFinish) {
                call(s, SegmentFinish, b.finish);
                s.loopState = StateStopped;
            }
            [[fallthrough]];
        case Phase::Outputs:
            if (record) {
                recordWatches(s, b.step, true);
                s.recordIndex[b.step] = s.index;
            }
            s.lastStepIndex = s.index;
            ++b.step;
            s.stepsDone = b.step;
            b.phase = Phase::Inputs;
            if (s.loopState == StateStopped) {
                s.outcome = LoopStopped;
                return;
            }
            if (s.loopState > 0)
                ++s.index;
            break;
        }
    }
    s.outcome = BatchCompleted;
}

void runGuarded(Batch &batch)
{
    SharedBlock &s = *batch.shared;
    if (!g_guard) {
        // A library built without taviLib: its faults end this process,
        // which the workstation reports.
        runSteps(&batch);
        return;
    }
    char message[MessageCapacity] = {};
    if (g_guard(&runSteps, &batch, message, MessageCapacity) != 0) {
        s.faultSegment = s.currentSegment.load(std::memory_order_relaxed);
        s.currentSegment.store(NoSegment, std::memory_order_relaxed);
        std::memcpy(s.message, message, MessageCapacity);
        s.message[MessageCapacity - 1] = '\0';
        s.outcome = SegmentFault;
    }
}

// The commands and replies travel on the standard input and output the
// workstation gave this process. Standard output then goes to standard error
// and standard input is emptied, so that a library writing or reading the
// console cannot mix its text into the exchange.
class Channel
{
public:
    Channel()
    {
#ifdef Q_OS_UNIX
        const int commands = ::dup(0);
        m_replies = ::dup(1);
        const int empty = ::open("/dev/null", O_RDONLY);
        if (commands >= 0 && m_replies >= 0 && empty >= 0 && ::dup2(empty, 0) >= 0 && ::dup2(2, 1) >= 0)
            m_commands = ::fdopen(commands, "r");
        if (empty >= 0)
            ::close(empty);
#endif
    }

    bool readLine(std::string &line)
    {
        if (!m_commands)
            return bool(std::getline(std::cin, line));
        line.clear();
        for (int c = std::fgetc(m_commands); c != EOF; c = std::fgetc(m_commands)) {
            if (c == '\n')
                return true;
            line += char(c);
        }
        return !line.empty();
    }

    void reply(std::string line)
    {
        line += '\n';
        if (m_replies < 0) {
            std::cout << line << std::flush;
            return;
        }
#ifdef Q_OS_UNIX
        const char *data = line.data();
        size_t left = line.size();
        while (left > 0) {
            const ssize_t written = ::write(m_replies, data, left);
            if (written <= 0)
                return;
            data += written;
            left -= size_t(written);
        }
#endif
    }

private:
    FILE *m_commands = nullptr;
    int m_replies = -1;
};

std::string oneLine(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text.toStdString();
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::cerr << "usage : tavilo-simhost FICHIER-PARTAGE\n";
        return 2;
    }
#ifdef Q_OS_LINUX
    // A library stuck in a loop must not outlive a workstation that ended
    // without stopping it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() == 1)
        return 1;
#endif
    Channel channel;
    const auto reply = [&channel](const std::string &text) { channel.reply(text); };
    QFile sharedFile(QString::fromLocal8Bit(argv[1]));
    if (!sharedFile.open(QIODevice::ReadWrite) || sharedFile.size() < qint64(sizeof(SharedBlock))) {
        reply("error " + oneLine(QStringLiteral("mémoire partagée inaccessible : ") + sharedFile.errorString()));
        return 1;
    }
    uchar *memory = sharedFile.map(0, sizeof(SharedBlock));
    auto *shared = reinterpret_cast<SharedBlock *>(memory);
    if (!memory || shared->magic != Magic || shared->size != std::int32_t(sizeof(SharedBlock))) {
        reply("error mémoire partagée invalide");
        return 1;
    }

    QLibrary library;
    Batch batch;
    batch.shared = shared;
    std::string line;
    while (channel.readLine(line)) {
        if (line == "run") {
            batch.step = 0;
            batch.phase = Phase::Inputs;
            shared->stepsDone = 0;
            shared->outcome = BatchCompleted;
            runGuarded(batch);
            reply("done");
        } else if (line == "abort" || line == "retry" || line == "continue") {
            // The step that faulted carries on: Abort goes to FINISH in the
            // same step, Retry keeps the state, and after FINISH the loop
            // stops whatever FINISH did.
            if (shared->faultSegment == SegmentFinish)
                shared->loopState = StateStopped;
            else if (line == "abort")
                shared->loopState = StateFinish;
            shared->outcome = BatchCompleted;
            runGuarded(batch);
            reply("done");
        } else if (line.rfind("load ", 0) == 0) {
            library.setFileName(QString::fromStdString(line.substr(5)));
            if (!library.load()) {
                reply("unloadable " + oneLine(library.errorString()));
                continue;
            }
            batch.init = reinterpret_cast<SegmentProcedure>(library.resolve("INIT"));
            batch.event = reinterpret_cast<SegmentProcedure>(library.resolve("EVENT"));
            batch.finish = reinterpret_cast<SegmentProcedure>(library.resolve("FINISH"));
            if (!batch.init || !batch.event || !batch.finish) {
                library.unload();
                reply("incomplete");
                continue;
            }
            reply(g_guard ? "loaded 1" : "loaded 0");
        } else if (line == "quit") {
            // Unloading runs the library's exit code (its stimulus clean-up).
            if (library.isLoaded())
                library.unload();
            reply("bye");
            return 0;
        } else {
            reply("error commande inconnue");
        }
    }
    return 0;
}
