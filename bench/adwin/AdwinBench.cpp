// The simulated ADwin system's speed. The example's "Entrainement" runs as
// its compiled process on the system, bare and with the PC side polling its
// FIFOs every 10 ms, against the simulation runner driving the same trial
// type's Pascal library (native code in its host process); then at FEG 10 kHz
// against real time. Last, a process of 5,000 lines is loaded (read, checked
// and compiled for the machine) against the time a user would wait.
//
//     tavilo_adwin_bench [SECONDS]   (seconds per measure, default 2)

#include "adbasic/Compiler.h"
#include "adwin/AdwinSystem.h"
#include "codegen/AdbasicAssembly.h"
#include "document/ProtocolDocument.h"
#include "shell/Configuration.h"
#include "simulation/ModelAccess.h"
#include "simulation/SimulationBuild.h"
#include "simulation/SimulationHost.h"
#include "simulation/SimulationRunner.h"
#include "simulation/SimulationSource.h"
#include "trialrun/TrialRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace tavilo;

namespace {

// The value ends in a slash, so the paths below are built by plain concatenation, as in kRoot +
// "ADwin/ADbasic".
const QString kRoot = QStringLiteral(TAVILO_RESOURCE_DIR "/");
const QString kExample = QStringLiteral(TAVILO_RESOURCE_DIR "/Exemples/Reaction.tvl");
const QString kExampleFolder = QStringLiteral(TAVILO_RESOURCE_DIR "/Exemples");

// Ends the whole program with status 1. Its callers rely on it not returning: they carry no error
// path after the call.
void fail(const QString &why)
{
    std::fprintf(stderr, "%s\n", qPrintable(why));
    std::exit(1);
}

// The example with its trial types lasting far longer than any measure.
void lengthenTrialTypes(const document::TXMLROOTType &root)
{
    // The loop variables are copies, yet the edits reach the document, because these types are
    // handles on its nodes. That is also why a const root can be changed here.
    for (document::TXMLSTType trialType : root.ST()) {
        for (document::TXMLBLOCType block : trialType.BLOC()) {
            for (document::TXMLFONCTIONType function : block.FONCTION()) {
                if (function.FICHIER() != QLatin1String("Duree"))
                    continue;
                // The duration stands in two places, the parameter and the ADbasic line where
                // expansion has already written it as a number. Both must change together, or the
                // stored code would keep the short duration.
                function.PARAM().Items(0).setNOM(QStringLiteral("100000"));
                document::TXMLCodeLineType line = function.ADBASIC().LOWINIT().Items(0);
                // A line holding "= 500 * x" becomes "= 100000 * x". The pattern wants a whole
                // number with one space on either side, so "= 1.5 * x" would stay as it is.
                line.setTEXT(line.TEXT().replace(QRegularExpression(QStringLiteral("= \\d+ \\*")),
                                                 QStringLiteral("= 100000 *")));
            }
        }
    }
}

// Runs the compiler inside this program with the switches a command line would carry. The result
// path is derived from the parsed invocation; a non-zero status ends the program with the path of
// the error file.
QString compileProcess(const QString &source)
{
    const adbasic::Invocation invocation = adbasic::parseCommandLine(
        {QStringLiteral("/M"), source, QStringLiteral("/SP"), QStringLiteral("/P9"), QStringLiteral("/PN1")});
    if (adbasic::compile(invocation, {kRoot + QStringLiteral("ADwin/ADbasic"), kRoot}) != 0)
        fail(QStringLiteral("the process does not compile: ") + adbasic::errorFilePath(source));
    return adbasic::processFilePath(invocation);
}

// Steps per second of the runner on the trial type's Pascal library.
double runnerRate(const document::TXMLROOTType &root, int position, const QString &directory, double seconds)
{
    const shell::Configuration &c = shell::programConfiguration();
    const simulation::SimulationFiles files = simulation::SimulationFiles::forTrialType(directory, position);
    // The source must be written before it is compiled, and compiled before the runner loads the
    // library; the three steps find each other's output through the same set of file names.
    simulation::writeSimulationSource(
        simulation::generateSimulationSource(root, position, simulation::sourceSettings(c)), files);
    if (!simulation::compileSimulation(files, c.RepRacine).succeeded())
        fail(QStringLiteral("the simulation does not compile"));
    simulation::SimulationRunner runner(simulation::simulationChannelTable(root, c.NbProcess, c.NumProcess),
                                        root.EXPERIENCE().FEG(), simulation::defaultHostProgram());
    // Success is recognised by this exact text, so rewording the runner's message would make the
    // benchmark stop here.
    if (runner.load(files.library, kExampleFolder) != QStringLiteral("Simulateur prêt"))
        fail(QStringLiteral("the library does not load"));
    runner.runSteps(1000000); // the batches find their size
    double best = 0.0;
    // Three rounds share the time, about 667 ms each for the default 2 seconds, and the fastest is
    // kept, since other activity on the machine can only slow a round down.
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        // The count is read again at the start of a round, which leaves out the warm-up steps and
        // those of earlier rounds.
        const qint64 before = runner.stepCount();
        while (timer.elapsed() < seconds * 1000 / 3)
            runner.runSteps(1000000);
        // The clock is tested only between batches, so a round runs somewhat over its share.
        // Dividing by the time really elapsed keeps the rate right.
        best = std::max(best, (runner.stepCount() - before) / (timer.nsecsElapsed() / 1e9));
    }
    runner.stop();
    return best;
}

// Events per second of the process on the system, without the PC side.
double bareRate(const QString &process, double seconds)
{
    adwin::AdwinSystem system(adwin::AdwinSystem::Setup{});
    system.device().setAnalogInput(1, std::make_shared<adwin::ConstantSource>(1.5));
    system.load(process);
    system.start(1);
    // A first batch runs outside the timer, so that one-time costs do not weigh on the first
    // round.
    system.runEvents(1, 100000);
    double best = 0.0;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        qint64 events = 0;
        while (timer.elapsed() < seconds * 1000 / 3) {
            // What is summed is the returned count, not the 100,000 asked for. The FIFO clearing
            // below falls inside the timed part and is included in the rate.
            events += system.runEvents(1, 100000);
            // The transfer FIFOs are emptied by nobody: keep them from overflowing.
            for (const int data : {1, 7, 8})
                system.clearFifo(data);
        }
        best = std::max(best, events / (timer.nsecsElapsed() / 1e9));
    }
    // Checked once, after the three rounds: a process that stopped on a fault ends the program
    // instead of yielding a rate.
    if (system.fault(1))
        fail(system.fault(1)->text());
    return best;
}

// Events per second of a trial as the PC side drives it (10 ms polls).
double trialRate(const document::TXMLROOTType &root, const QString &process, double seconds)
{
    double best = 0.0;
    // A trial is given its number of events in advance, so the first round runs a fixed number and
    // serves as the estimate for the next.
    qint64 events = 200000;
    for (int round = 0; round < 3; ++round) {
        // A new trial per round, built before the timer starts, keeps its set-up out of the
        // measure.
        trialrun::TrialRun trial(root, 0, shell::programConfiguration(), kExampleFolder);
        trial.setValue(QStringLiteral("Force"), 4.0);
        QElapsedTimer timer;
        timer.start();
        trial.run(process, events);
        const double elapsed = timer.nsecsElapsed() / 1e9;
        if (trial.fault())
            fail(trial.fault()->text());
        best = std::max(best, trial.events() / elapsed);
        // Sizes the next round to last about a third of the time: at 600,000 events/s and 2
        // seconds, 400,000 events. The floor of 10,000 keeps a slow rate from giving a round too
        // short to time.
        events = std::max<qint64>(10000, qint64(best * seconds / 3));
    }
    return best;
}

// A program of 5,000 lines: routines, blocks, arrays and FIFOs.
QByteArray largeProgram()
{
    // The text comes to 5,011 lines: 4 declarations, 100 functions of 14 lines, 3 lines up to
    // EVENT, 514 blocks of 7 lines and 6 closing lines.
    QByteArray text = "DIM t[100] AS FLOAT\nDIM DATA_5[1000] AS FLOAT AS FIFO\nDIM i, n AS LONG\nDIM x AS FLOAT\n";
    for (int r = 0; r < 100; ++r) {
        text += "FUNCTION F" + QByteArray::number(r) + "(a AS FLOAT, b AS LONG) AS FLOAT\n  DIM c AS FLOAT\n";
        for (int k = 0; k < 10; ++k)
            text += "  c = c + a * " + QByteArray::number(k) + " / (b + 1)\n";
        text += "  RETURN c\nENDFUNCTION\n";
    }
    text += "LOWINIT:\nn = 0\nEVENT:\n";
    for (int k = 0; k < 514; ++k) {
        text += "IF (n > " + QByteArray::number(k) + ") THEN\n";
        // The function number runs from 0 to 99 and the array index from 1 to 100, within t[100].
        // The last block, k = 513, calls F13 and reads t[14].
        text += "  x = F" + QByteArray::number(k % 100) + "(x, n) + t[" + QByteArray::number(k % 100 + 1) + "]\n";
        text += "ELSE\n  FOR i = 1 TO 3\n    t[i] = t[i] + SIN(x)\n  NEXT i\nENDIF\n";
    }
    // The FIFO is written only while it has room, so the program does not overflow it when nobody
    // reads.
    text += "IF (FIFO_EMPTY(5) > 0) THEN\n  DATA_5 = x\nENDIF\nINC(n)\nFINISH:\nx = 0\n";
    return text;
}

// Keeps the shortest of five loads. A new system is built for each one before the timer starts, so
// no load profits from the one before and construction is not counted.
double loadMilliseconds(const QString &process)
{
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        adwin::AdwinSystem system(adwin::AdwinSystem::Setup{});
        QElapsedTimer timer;
        timer.start();
        system.load(process);
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    // Text that is not a number converts to 0 and is raised to 0.3, as is any smaller value.
    const double seconds = argc > 1 ? std::max(0.3, QString::fromLocal8Bit(argv[1]).toDouble()) : 2.0;
    // This is a reference to the program-wide configuration, which runnerRate and trialRate fetch
    // again for themselves. The folders must therefore be set before either is called.
    shell::Configuration &c = shell::programConfiguration();
    c.RepRacine = kRoot;
    c.RepFichiersInf = kRoot + QStringLiteral("Fonctions/Inf/");

    QTemporaryDir work;
    const QString directory = work.path() + QLatin1Char('/');
    c.RepManips = directory;
    document::ProtocolDocument protocol;
    protocol.load(kExample);
    const document::TXMLROOTType root = protocol.root();
    // Must come before the assembly and the simulation source, which both read this document.
    lengthenTrialTypes(root);

    codegen::MessageLines messages;
    const QString process = compileProcess(codegen::AssembleTrialType(root, 0, c, messages, directory));
    // The runner takes position 1 where the assembly and the trial take index 0 for the same trial
    // type; change them together.
    const double runner = runnerRate(root, 1, directory, seconds);
    const double bare = bareRate(process, seconds);
    const double trial = trialRate(root, process, seconds);
    std::printf("example (\"Entrainement\"), FEG 1 kHz: simulation runner %12.0f steps/s\n", runner);
    std::printf("  simulated ADwin system, bare        %12.0f events/s   ratio %.2f (target >= 0.1)\n", bare,
                bare / runner);
    std::printf("  with the PC side (10 ms polls)      %12.0f events/s   ratio %.2f (target >= 0.1)\n", trial,
                trial / runner);

    // Changed only once the 1 kHz figures are taken. The program is then assembled and compiled
    // again to take up the new rate.
    root.EXPERIENCE().setFEG(10000);
    const QString fast = compileProcess(codegen::AssembleTrialType(root, 0, c, messages, directory));
    const double fastRate = trialRate(root, fast, seconds);
    // At 10 kHz, 10,000 events make one second of real time, so 2,000,000 events/s would print as
    // 200.
    std::printf("example at FEG 10 kHz with the PC side: %.0f events/s, simulated/real time %.0f (target >= 100)\n",
                fastRate, fastRate / 10000);

    QFile large(directory + QStringLiteral("Grand.BAS"));
    if (!large.open(QIODevice::WriteOnly))
        fail(large.errorString());
    const QByteArray text = largeProgram();
    large.write(text);
    // Closing flushes the buffered text, which the compiler then reads back from the file.
    large.close();
    const double load = loadMilliseconds(compileProcess(large.fileName()));
    std::printf("loading a process of %lld lines (read, checked, compiled): %.1f ms, ratio to 50 ms %.2f (target "
                "<= 1)\n",
                static_cast<long long>(text.count('\n')), load, load / 50);
    return 0;
}
