// The runner driving real libraries in its host process: the order of the
// segments within a step, Index and time, inputs and their sources, the
// values handed to observers, and every kind of fault a library can commit,
// with this process (the workstation's stand-in) alive after each and a new
// runner working on the same library.
//
// The libraries come from "pannes.tvl": its trial type "Pannes" copies
// Entree * 2 to Sortie and counts the EVENT calls in Compte; the internal
// parameters Mode, ModeInit and ModeFin choose a fault for EVENT (from Index
// 6), INIT and FINISH; Duree ends the run; FINISH sets Fini. "Vide" is a new
// trial type without functions.

#include "SimulationSupport.h"

#include "document/ProtocolDocument.h"
#include "platform/Error.h"
#include "simulation/ModelAccess.h"
#include "simulation/SimulationHost.h"
#include "simulation/SimulationRunner.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <optional>

using namespace tavilo;
using namespace tavilo::simulation;

namespace {

// The numbers reach the library as plain input values of Mode, ModeInit and ModeFin, so they must
// stay the ones that the code in pannes.tvl tests for.
enum FaultMode {
    NoFault = 0,
    IntegerDivision = 1,
    NilAccess = 2,
    RangeError = 3,
    RaisedException = 4,
    EndlessLoop = 5,
    RealDivision = 6,
    Halt = 7,
    StayInInit = 8,
};

// The compiled libraries are shared by the whole suite, while each test has its own fixture object
// and so starts with empty faults and decisions. A test may set decisions, steps a runner, then
// reads what the handler gathered in faults.
class SimulationRunnerTest : public ::testing::Test
{
protected:
    // Runs once for this suite and again for LibraryFault, which inherits it; the statics are then
    // assigned anew, in a new directory.
    static void SetUpTestSuite()
    {
        test::ensureApplication();
        s_directory = std::make_unique<QTemporaryDir>();
        s_protocol = std::make_unique<document::ProtocolDocument>();
        s_protocol->load(test::simulationData(QStringLiteral("pannes.tvl")));
        // Position 1 is "Pannes" and goes to s_faults, position 2 is "Vide" and goes to s_empty.
        // The handwritten library below takes position 3.
        for (int position : {1, 2}) {
            const SimulationFiles files =
                SimulationFiles::forTrialType(s_directory->path() + QLatin1Char('/'), position);
            writeSimulationSource(
                generateSimulationSource(s_protocol->root(), position, test::testSourceSettings()), files);
            const CompileResult compiled = compileSimulation(files, test::resourceRoot());
            ASSERT_TRUE(compiled.succeeded()) << test::reportText(compiled).toStdString();
            (position == 1 ? s_faults : s_empty) = files.library;
        }
        // A library without the three procedures.
        SimulationFiles incomplete = SimulationFiles::forTrialType(s_directory->path() + QLatin1Char('/'), 3);
        // Exporting Autre alone, this compiles, but INIT, EVENT and FINISH cannot be found in it,
        // which is what LoadFailuresSayWhy needs.
        writeSimulationSource({QStringLiteral("Library ST3;"), QStringLiteral("USES taviLib;"),
                               QStringLiteral("PROCEDURE Autre; BEGIN END;"), QStringLiteral("EXPORTS Autre;"),
                               QStringLiteral("BEGIN"), QStringLiteral("END.")},
                              incomplete);
        ASSERT_TRUE(compileSimulation(incomplete, test::resourceRoot()).succeeded());
        s_incomplete = incomplete.library;
    }

    static void TearDownTestSuite()
    {
        s_protocol.reset();
        s_directory.reset();
    }

    // A loaded runner of "Pannes" with these parameters.
    std::unique_ptr<SimulationRunner> faultsRunner(int mode, double duration = 1e9, int initMode = NoFault,
                                                   int finishMode = NoFault)
    {
        auto runner = newRunner(s_faults);
        // The inputs are set between load and the first step, so INIT already sees ModeInit.
        // Entree at 1.5 makes Sortie 3.0, the value many tests look for.
        runner->setInputValue(QStringLiteral("Entree"), 1.5);
        runner->setInputValue(QStringLiteral("Mode"), mode);
        runner->setInputValue(QStringLiteral("ModeInit"), initMode);
        runner->setInputValue(QStringLiteral("ModeFin"), finishMode);
        // Duree is counted in steps: 20 ends the run at Index 20. The default of 1e9 is far beyond
        // what a test runs, so such a run does not end by itself.
        runner->setInputValue(QStringLiteral("Duree"), duration);
        return runner;
    }

    // Expects the load to succeed, so the tests of failing loads build their runners by hand. The
    // handler captures this: the runner must not outlive the fixture.
    std::unique_ptr<SimulationRunner> newRunner(const QString &library)
    {
        // The channel table is that of trial type 1, whichever library is loaded. At 1000 steps
        // per second, Index n falls at (n - 1) / 1000 s.
        auto runner = std::make_unique<SimulationRunner>(simulationChannelTable(s_protocol->root(), 1, 1), 1000,
                                                         defaultHostProgram());
        EXPECT_EQ(runner->load(library), QStringLiteral("Simulateur prêt"));
        runner->setFaultHandler([this](const SegmentFault &fault) {
            faults.append(fault);
            // Answers are taken from the front, one per fault. With none left the answer is Abort,
            // so a test that sets no decisions ends at its first fault.
            return decisions.isEmpty() ? FaultDecision::Abort : decisions.takeFirst();
        });
        return runner;
    }

    static double value(const SimulationRunner &runner, const QString &name)
    {
        for (const auto &[channel, v] : runner.finalValues()) {
            if (channel == name)
                return v;
        }
        ADD_FAILURE() << "no channel " << name.toStdString();
        return 0.0;
    }

    // A fresh runner of the same library runs to its end.
    void expectNextRunWorks()
    {
        // The new runner's handler appends to the same list, so faults left by the test's own run
        // would make the check for none fail.
        faults.clear();
        auto runner = faultsRunner(NoFault, 20);
        runner->runSteps(1000);
        EXPECT_TRUE(runner->hasEnded());
        EXPECT_EQ(runner->index(), 20);
        EXPECT_TRUE(faults.isEmpty());
        EXPECT_EQ(value(*runner, QStringLiteral("Sortie")), 3.0);
    }

    QList<SegmentFault> faults;
    QList<FaultDecision> decisions;

    static inline std::unique_ptr<QTemporaryDir> s_directory;
    static inline std::unique_ptr<document::ProtocolDocument> s_protocol;
    static inline QString s_faults;
    static inline QString s_empty;
    static inline QString s_incomplete;
};

TEST_F(SimulationRunnerTest, RunsToTheEndOfTheTrial)
{
    auto runner = faultsRunner(NoFault, 50);
    runner->runSteps(1000000);
    EXPECT_TRUE(runner->hasEnded());
    EXPECT_EQ(runner->loopState(), -1);
    // Arret sets FINISH in the EVENT of Index 50; FINISH runs in that step.
    EXPECT_EQ(runner->index(), 50);
    EXPECT_EQ(runner->stepCount(), 50);
    EXPECT_EQ(runner->lastSegment(), Segment::Finish);
    // Index 1 is at time 0, so Index 50 is at 49 / 1000 s.
    EXPECT_DOUBLE_EQ(runner->time(), 0.049);
    EXPECT_EQ(value(*runner, QStringLiteral("Sortie")), 3.0);
    EXPECT_EQ(value(*runner, QStringLiteral("Compte")), 50.0);
    EXPECT_EQ(value(*runner, QStringLiteral("Fini")), 1.0);
    EXPECT_FALSE(runner->releaseFailed());
    EXPECT_TRUE(faults.isEmpty());
}

TEST_F(SimulationRunnerTest, NewTrialTypeFirstTwoSteps)
{
    auto runner = newRunner(s_empty);
    runner->runSteps(1);
    // INIT moves the state to EVENT, which runs in the same step.
    EXPECT_EQ(runner->lastSegment(), Segment::Event);
    EXPECT_EQ(runner->index(), 1);
    EXPECT_EQ(runner->time(), 0.0);
    runner->runSteps(1);
    EXPECT_EQ(runner->index(), 2);
    EXPECT_DOUBLE_EQ(runner->time(), 1.0 / 1000);
    // Nothing sets FINISH: the run goes on until stopped.
    runner->runSteps(5000);
    EXPECT_FALSE(runner->hasEnded());
    EXPECT_EQ(runner->loopState(), 1);
    EXPECT_EQ(runner->index(), 5002);
}

TEST_F(SimulationRunnerTest, InitThatNeverLeavesStateZeroRunsAtIndexOne)
{
    auto runner = faultsRunner(NoFault, 1e9, StayInInit);
    runner->runSteps(25);
    EXPECT_EQ(runner->loopState(), 0);
    // Steps go on being counted while Index and time wait for INIT to leave state 0: 25 calls,
    // still Index 1 at time 0.
    EXPECT_EQ(runner->stepCount(), 25);
    EXPECT_EQ(runner->index(), 1);
    EXPECT_EQ(runner->time(), 0.0);
    EXPECT_EQ(runner->lastSegment(), Segment::Init);
    runner->stop();
    EXPECT_TRUE(runner->hasEnded());
}

TEST_F(SimulationRunnerTest, AbortRunsFinishInTheSameStep)
{
    auto runner = faultsRunner(RaisedException);
    runner->runSteps(1000);
    ASSERT_EQ(faults.size(), 1);
    EXPECT_EQ(faults[0].segment, Segment::Event);
    EXPECT_EQ(faults[0].index, 6);
    EXPECT_TRUE(faults[0].recoverable);
    EXPECT_EQ(faults[0].text(), QStringLiteral("Erreur dans le segment EVENT : Panne du capteur"));
    EXPECT_TRUE(runner->hasEnded());
    EXPECT_EQ(runner->index(), 6);
    // The faulty step counts as taken and FINISH adds none: 6 steps, Index 6.
    EXPECT_EQ(runner->stepCount(), 6);
    EXPECT_EQ(value(*runner, QStringLiteral("Fini")), 1.0);
    // The outputs of the steps before the fault are there.
    EXPECT_EQ(value(*runner, QStringLiteral("Sortie")), 3.0);
}

TEST_F(SimulationRunnerTest, RetryCallsTheSegmentAgainAtTheNextIndex)
{
    // Mode stays set, so EVENT fails again at 7 and 8. Retry moves on to the next Index instead of
    // repeating 6, and the third answer ends the run.
    decisions = {FaultDecision::Retry, FaultDecision::Retry, FaultDecision::Abort};
    auto runner = faultsRunner(RaisedException);
    runner->runSteps(1000);
    ASSERT_EQ(faults.size(), 3);
    EXPECT_EQ(faults[0].index, 6);
    EXPECT_EQ(faults[1].index, 7);
    EXPECT_EQ(faults[2].index, 8);
    EXPECT_TRUE(runner->hasEnded());
    EXPECT_EQ(runner->index(), 8);
}

TEST_F(SimulationRunnerTest, FaultsInInitAndFinish)
{
    // ModeInit raises and ModeFin divides by zero. INIT fails in the first step, so the Duree of
    // 10 plays no part.
    auto runner = faultsRunner(NoFault, 10, RaisedException, IntegerDivision);
    runner->runSteps(1000);
    ASSERT_EQ(faults.size(), 2);
    EXPECT_EQ(faults[0].text(), QStringLiteral("Erreur dans le segment INIT : Panne du capteur"));
    // Abort of INIT: FINISH runs in the first step, and faults in its turn.
    EXPECT_EQ(faults[1].text(), QStringLiteral("Erreur dans le segment FINISH : Division par zéro"));
    // The same division in EVENT is recoverable, as the cases of LibraryFault show; in FINISH it
    // is not, and the loop state still ends at -1.
    EXPECT_FALSE(faults[1].recoverable);
    EXPECT_TRUE(runner->hasEnded());
    EXPECT_EQ(runner->loopState(), -1);
    EXPECT_EQ(runner->index(), 1);
}

// The message is the bare one, without the "Erreur dans le segment" prefix that text() adds.
struct FaultCase
{
    int mode;
    const char *message;
    bool recoverable;
};

class LibraryFault : public SimulationRunnerTest, public ::testing::WithParamInterface<FaultCase>
{
};

TEST_P(LibraryFault, IsReportedAndLeavesTheWorkstationAlive)
{
    const FaultCase c = GetParam();
    auto runner = faultsRunner(c.mode);
    runner->runSteps(100);
    ASSERT_EQ(faults.size(), 1);
    EXPECT_EQ(faults[0].segment, Segment::Event);
    EXPECT_EQ(faults[0].message, QString::fromUtf8(c.message));
    EXPECT_EQ(faults[0].recoverable, c.recoverable);
    EXPECT_TRUE(runner->hasEnded());
    runner.reset();
    expectNextRunWorks();
}

// EndlessLoop is not in this list, because a call that does not return reports no fault;
// StopEndsALibraryStuckInALoop covers it.
INSTANTIATE_TEST_SUITE_P(
    Kinds, LibraryFault,
    ::testing::Values(FaultCase{IntegerDivision, "Division par zéro", true},
                      FaultCase{RealDivision, "Division par zéro", true},
                      FaultCase{NilAccess, "Accès mémoire invalide", true},
                      FaultCase{RangeError, "Erreur d'intervalle : indice ou valeur hors des limites permises", true},
                      FaultCase{RaisedException, "Panne du capteur", true},
                      // A library that ends its process is reported as the host's loss.
                      FaultCase{Halt, "le simulateur s'est arrêté (code de sortie 3)", false}));

TEST_F(SimulationRunnerTest, StopEndsALibraryStuckInALoop)
{
    auto runner = faultsRunner(EndlessLoop);
    bool ended = false;
    QObject::connect(runner.get(), &SimulationRunner::ended, [&ended] { ended = true; });
    runner->run();
    QEventLoop loop;
    // run() advances while events are processed, so a local loop spins for 300 ms: time for five
    // good steps and for the sixth to get stuck.
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(runner->isRunning());
    QElapsedTimer stopping;
    stopping.start();
    runner->stop();
    // EVENT does not return, so stop() cannot wait for it; the bound checks that the call still
    // comes back soon.
    EXPECT_LT(stopping.elapsed(), 3000);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(runner->hasEnded());
    // The call at Index 6 never came back and is not counted. Being stopped is not reported as a
    // fault either.
    EXPECT_EQ(runner->stepCount(), 5);
    EXPECT_TRUE(faults.isEmpty());
    runner.reset();
    expectNextRunWorks();
}

TEST_F(SimulationRunnerTest, PauseAndResumeOnTheEventLoop)
{
    auto runner = faultsRunner(NoFault);
    QEventLoop loop;
    QObject::connect(runner.get(), &SimulationRunner::advanced, &loop, [&] {
        // The count may be well past 1001 when the pause takes effect, so the test reads it
        // afterwards instead of assuming a value.
        if (runner->stepCount() > 1000)
            runner->pause();
    });
    QObject::connect(runner.get(), &SimulationRunner::paused, &loop, &QEventLoop::quit);
    runner->run();
    // If the pause does not come, the loop still quits and the assertion below fails, instead of
    // the test hanging.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_TRUE(runner->isPaused());
    const qint64 steps = runner->stepCount();
    QEventLoop idle;
    QTimer::singleShot(100, &idle, &QEventLoop::quit);
    idle.exec();
    EXPECT_EQ(runner->stepCount(), steps);
    EXPECT_EQ(runner->index(), steps);
    runner->runSteps(10);
    EXPECT_EQ(runner->stepCount(), steps + 10);
    EXPECT_EQ(runner->index(), steps + 10);
}

// Records what the observers are given.
struct Recorder : StepObserver
{
    // A batch may hold several steps; each becomes one row, so the result does not depend on how
    // the runner groups them.
    void stepsTaken(const StepBatch &batch) override
    {
        for (int s = 0; s < batch.stepCount(); ++s) {
            indices << batch.index(s);
            times << batch.time(s);
            QList<double> row;
            for (int c = 0; c < batch.channels().size(); ++c) {
                for (int e = 0; e < batch.elementCount(c); ++e)
                    row << batch.value(s, c, e);
            }
            values << row;
        }
    }
    QList<qint32> indices;
    QList<double> times;
    QList<QList<double>> values;
};

// Proportional to Index, so a value tells which Index the runner asked for: 10 at Index 1, 40 at
// Index 4.
struct Ramp : InputSource
{
    double valueAt(qint32 index) const override { return index * 10.0; }
};

TEST_F(SimulationRunnerTest, ObserversGetEveryStepWithItsInputsAndOutputs)
{
    auto runner = faultsRunner(NoFault, 4);
    Recorder recorder;
    runner->addObserver(&recorder);
    runner->setWatchedChannels({QStringLiteral("Entree"), QStringLiteral("Sortie"), QStringLiteral("Inconnu")});
    runner->setInputSource(QStringLiteral("Entree"), std::make_shared<Ramp>());
    runner->runSteps(100);
    EXPECT_EQ(runner->watchedChannels(), (QStringList{QStringLiteral("Entree"), QStringLiteral("Sortie")}));
    EXPECT_EQ(recorder.indices, (QList<qint32>{1, 2, 3, 4}));
    EXPECT_EQ(recorder.times, (QList<double>{0.0, 0.001, 0.002, 0.003}));
    // Rows follow the watched order, Entree then Sortie. At Index 2 the ramp gives 20 in place of
    // the confirmed 1.5, and EVENT doubles it to 40 in the same step.
    EXPECT_EQ(recorder.values,
              (QList<QList<double>>{{10, 20}, {20, 40}, {30, 60}, {40, 80}}));
}

TEST_F(SimulationRunnerTest, InputWithoutItsSourceTakesTheConfirmedValue)
{
    auto runner = faultsRunner(NoFault, 3);
    runner->setInputSource(QStringLiteral("Entree"), std::make_shared<Ramp>());
    // A null source removes the one set before. Left in place, the ramp would give 30 at Index 3
    // and Sortie would be 60; the confirmed 1.5 gives 3.0.
    runner->setInputSource(QStringLiteral("Entree"), nullptr);
    runner->runSteps(100);
    EXPECT_EQ(value(*runner, QStringLiteral("Sortie")), 3.0);
}

TEST_F(SimulationRunnerTest, LoadFailuresSayWhy)
{
    SimulationRunner missing(simulationChannelTable(s_protocol->root(), 1, 1), 1000, defaultHostProgram());
    const QString absent = s_directory->path() + QStringLiteral("/absent.so");
    EXPECT_EQ(missing.load(absent), QStringLiteral("Impossible de Charger : ") + absent);
    EXPECT_FALSE(missing.isLoaded());

    SimulationRunner incomplete(simulationChannelTable(s_protocol->root(), 1, 1), 1000, defaultHostProgram());
    EXPECT_EQ(incomplete.load(s_incomplete),
              QStringLiteral("Impossible de Charger : \"INIT\", \"EVENT\" ou \"FINISH\""));
    EXPECT_TRUE(incomplete.hasEnded());
}

// Needs no fixture and no library, since the constructor itself refuses the table.
TEST(SimulationRunnerChannels, DataBeyondTheArraysIsRefused)
{
    hardware::TInfoCanaux table;
    hardware::TInfoCanaux::Row row;
    row.name = QStringLiteral("Loin");
    row.dataIndex = 1025;
    row.period = 1;
    row.valueType = QStringLiteral("float");
    row.direction = QStringLiteral("canint");
    row.internalKind = QStringLiteral("PUR");
    table.appendRow(row);
    EXPECT_THROW(SimulationRunner(table, 1000, defaultHostProgram()), Error);
}

} // namespace
