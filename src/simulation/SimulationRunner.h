#pragma once

#include "hardware/InfoCanaux.h"
#include "simulation/StepBatch.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace tavilo::simulation {

class SimulationHost;

// The library's loop state (RLS_ constants of the generated source).
enum class LoopState { Stopped = -1, Init = 0, Event = 1, Finish = 2 };
enum class Segment { None, Init, Event, Finish };

// "INIT", "EVENT", "FINISH" ("" for None).
QString segmentName(Segment segment);
// "STOPPED", "INIT", "EVENT", "FINISH", or the number of another state.
QString loopStateName(int state);

struct SegmentFault
{
    Segment segment = Segment::None;
    qint32 index = 0; // the Index of the step
    QString message;
    // INIT and EVENT faults of a library that is still loaded can be
    // aborted (FINISH runs in the same step) or retried; a FINISH fault is
    // only reported, and so is the loss of the host.
    bool recoverable = false;

    // "Erreur dans le segment EVENT : " + message.
    QString text() const;
};

enum class FaultDecision { Abort, Retry };
using FaultHandler = std::function<FaultDecision(const SegmentFault &fault)>;

// The simulation runner: drives one simulation library sample by sample as
// the real-time system drives its program. Each step writes the inputs,
// calls INIT, EVENT and FINISH as the loop state the library sets asks
// (several in one step when the state moves on), then advances Index while
// the state is above 0. The library runs in a host process of its own
// (tavilo-simhost), in batches of steps, so that nothing it does can end or
// hang the workstation; the runner itself lives on the thread that creates
// it and needs that thread's event loop while it runs (or runSteps()).
//
// Inputs (rows of direction "in", and internal parameters) take the value
// last given with setInputValue, or the value of their input source. The
// values of the watched channels reach every observer after each batch.
class SimulationRunner : public QObject
{
    Q_OBJECT

public:
    // `table` is the channel table of the document the library was
    // generated from; `hostProgram` the path of tavilo-simhost. Throws when a
    // channel's data index lies outside TAB_DATA and TAB_PARAM (1 to 1024).
    SimulationRunner(const hardware::TInfoCanaux &table, int feg, const QString &hostProgram,
                     QObject *parent = nullptr);
    ~SimulationRunner() override;

    // Loads the library: "Simulateur prêt", or why it cannot be run
    // ("Impossible de Charger : " ...). After a failure the runner has ended.
    // The library runs in `workingDirectory` (the document's folder, from
    // which stimulus files named relatively are found).
    QString load(const QString &libraryPath, const QString &workingDirectory = {});
    bool isLoaded() const { return m_status != Status::NotLoaded && m_status != Status::Ended; }
    // Whether the library's faults are caught and reported (it uses taviLib);
    // without it a fault ends the host, which is reported as its loss.
    bool catchesFaults() const { return m_faultsCaught; }

    // ---- inputs
    // The input rows: direction "in", or internal parameters.
    QStringList inputChannels() const;
    bool isInput(const QString &channel) const { return m_inputByName.contains(channel); }
    // The confirmed value of an input (the value grid's), used from the next
    // batch on. Unknown names are ignored.
    void setInputValue(const QString &channel, double value);
    double inputValue(const QString &channel) const;
    // A source replacing the confirmed value (nullptr: back to it).
    void setInputSource(const QString &channel, std::shared_ptr<const InputSource> source);

    // ---- observers
    // The channels whose values are handed over at each step (names of rows;
    // a whole internal array gives all its elements). Unknown names are
    // ignored. Takes effect from the next batch on.
    void setWatchedChannels(const QStringList &channels);
    const QStringList &watchedChannels() const { return m_watchNames; }
    void addObserver(StepObserver *observer);
    void removeObserver(StepObserver *observer);
    // Decides what a recoverable fault leads to, and hears of the others;
    // without a handler a fault is aborted.
    void setFaultHandler(FaultHandler handler) { m_faultHandler = std::move(handler); }

    // ---- commands
    // Starts or resumes the run; batches follow each other on the event loop.
    void run();
    // Suspends the run between two batches; `paused` tells when it is.
    void pause();
    // Ends the run and releases the library at once (a library stuck in a
    // segment is ended with its host). `ended` is emitted before it returns.
    void stop();
    // Runs without an event loop until the loop state is stopped, `steps`
    // more steps have run, or the run is paused or stopped; then returns,
    // paused unless it ended.
    void runSteps(qint64 steps);

    bool isRunning() const { return m_status == Status::Running; }
    bool isPaused() const { return m_status == Status::Paused; }
    bool hasEnded() const { return m_status == Status::Ended; }
    bool hasStepped() const { return m_stepCount > 0; }
    // Releasing the library failed when it ended ("PBME liberation DLL").
    bool releaseFailed() const { return m_releaseFailed; }

    // ---- state
    int loopState() const;
    // The Index of the last step run (1 before the first).
    qint32 index() const;
    // Its time, (Index - 1) / FEG.
    double time() const;
    // The segment the last step called last.
    Segment lastSegment() const;
    qint64 stepCount() const { return m_stepCount; }
    double feg() const { return m_feg; }

    // TAB_DATA[dataIndex] (1 to 1024).
    double dataValue(int dataIndex) const;
    // Every row of the table but the parameters, with TAB_DATA at its data
    // index: what the value grid shows at the end of a run.
    QList<QPair<QString, double>> finalValues() const;

Q_SIGNALS:
    // A batch of steps was taken (index, time, state changed).
    void advanced();
    // The run is suspended after pause().
    void paused();
    // The run ended (loop stopped, stop(), or the host lost) and the library
    // is released.
    void ended();

private:
    enum class Status { NotLoaded, Ready, Running, Paused, Ended };

    struct Row
    {
        QString name;
        int dataIndex = 0;
        QString direction;
        QString kind;
        bool wholeArray = false;
        int arraySize = 0;
    };
    struct Input
    {
        int row = 0;
        double value = 0.0;
        std::shared_ptr<const InputSource> source;
    };
    struct Watch
    {
        int array = 0;
        int slot = 0;
        int count = 1;
        bool afterStep = true;
    };

    void sendBatch();
    int batchSize() const;
    void handleReply(const QByteArray &line);
    void handleBatchEnd();
    void handleFault(const SegmentFault &fault);
    void handleLoss();
    void deliverSteps();
    void finish();

    std::vector<Row> m_rows;
    std::vector<Input> m_inputs;
    QHash<QString, int> m_inputByName;
    QHash<QString, int> m_rowByName;
    QStringList m_watchNames;
    std::vector<Watch> m_watches;
    QList<int> m_watchOffsets;
    QList<int> m_watchSizes;
    int m_valuesPerStep = 0;
    // The watched channels as the batch in the host records them.
    QStringList m_sentNames;
    QList<int> m_sentOffsets;
    QList<int> m_sentSizes;
    QList<StepObserver *> m_observers;
    FaultHandler m_faultHandler;

    std::unique_ptr<SimulationHost> m_host;
    double m_feg;
    Status m_status = Status::NotLoaded;
    bool m_faultsCaught = false;
    bool m_inFlight = false;
    bool m_handlingReply = false;
    bool m_stopWanted = false;
    bool m_stopping = false;
    bool m_releaseFailed = false;
    qint64 m_stepLimit = -1; // steps still allowed by runSteps, -1 without limit
    qint64 m_stepCount = 0;
    int m_handedSteps = 0; // steps of the batch already given to the observers
    int m_batchSteps = 256;
    QElapsedTimer m_batchTimer;
};

} // namespace tavilo::simulation
