// Simulation speed. The runner drives a library in its host process in
// batches of steps; its steps per second are compared with a loop that
// calls the same library's EVENT directly in one process, for a trial type
// without functions and for the example's trial type. Then the page itself
// (offscreen) runs the example at 10 kHz with four ticked channels and one
// array graph, Force fed by a sine generator: the simulated time it covers
// is compared with the real time it takes, while input events posted from
// another thread measure how long the window makes the user wait. Last, a
// channel graph whose window holds 1,000,000 points is drawn again, against
// reading the same points from memory.
//
//     tavilo_simulation_bench [SECONDS]   (seconds per measure, default 2)

#include "document/ProtocolDocument.h"
#include "shell/Configuration.h"
#include "shell/CurrentDocument.h"
#include "simulation/HostProtocol.h"
#include "simulation/ModelAccess.h"
#include "simulation/SimulationBuild.h"
#include "simulation/SimulationHost.h"
#include "simulation/SimulationRunner.h"
#include "simulation/SimulationSource.h"
#include "charts/SignalChart.h"
#include "simulation/GeneratorClass.h"
#include "simulation/ui/GeneratorForm.h"
#include "simulation/ui/GrapheSimulFrame.h"
#include "simulation/ui/SimulFrame.h"
#include "TemporaryArrayChannel.h"
#include "stimuli/Shapes.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLibrary>
#include <QListWidget>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QEventLoop>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <thread>

using namespace tavilo;
using namespace tavilo::simulation;

namespace {

const QString kRoot = QStringLiteral(TAVILO_RESOURCE_DIR "/");
const QString kExample = QStringLiteral(TAVILO_RESOURCE_DIR "/Exemples/Reaction.tvl");
// The example's stimulus file is named relatively: its libraries run there.
const QString kExampleFolder = QStringLiteral(TAVILO_RESOURCE_DIR "/Exemples");

// The example with its trial types lasting far longer than any measure.
void lengthenTrialTypes(const document::TXMLROOTType &root)
{
    for (document::TXMLSTType trialType : root.ST()) {
        for (document::TXMLBLOCType block : trialType.BLOC()) {
            for (document::TXMLFONCTIONType function : block.FONCTION()) {
                if (function.FICHIER() == QLatin1String("Duree"))
                    function.PARAM().Items(0).setNOM(QStringLiteral("100000"));
            }
        }
    }
}

// Appends a trial type without functions (a copy of the first one's frame).
int addEmptyTrialType(const document::TXMLROOTType &root)
{
    document::TXMLSTType copy = root.ST().AddCopy(root.ST().Items(0));
    copy.setNOM(QStringLiteral("Vide"));
    for (document::TXMLBLOCType block : copy.BLOC())
        block.FONCTION().Clear();
    return root.ST().Count();
}

QString compile(const document::TXMLROOTType &root, int position, const QString &directory)
{
    const shell::Configuration &c = shell::programConfiguration();
    const SimulationFiles files = SimulationFiles::forTrialType(directory, position);
    writeSimulationSource(generateSimulationSource(root, position, sourceSettings(c)), files);
    const CompileResult result = compileSimulation(files, c.RepRacine);
    if (!result.succeeded()) {
        for (const ReportLine &line : result.lines)
            std::fprintf(stderr, "%s\n", qPrintable(line.text));
        std::fprintf(stderr, "compilation failed\n");
        std::exit(1);
    }
    return files.library;
}

// Steps per second of EVENT called in a loop in this process.
double inProcessRate(const QString &library, double seconds)
{
    QDir::setCurrent(kExampleFolder);
    QLibrary lib(library);
    if (!lib.load()) {
        std::fprintf(stderr, "%s\n", qPrintable(lib.errorString()));
        std::exit(1);
    }
    const auto init = reinterpret_cast<host::SegmentProcedure>(lib.resolve("INIT"));
    const auto event = reinterpret_cast<host::SegmentProcedure>(lib.resolve("EVENT"));
    std::vector<double> data(1024), parameters(1024);
    std::int32_t index = 1, state = 0;
    init(&index, data.data(), parameters.data(), &state);
    double best = 0.0;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        qint64 steps = 0;
        while (timer.elapsed() < seconds * 1000 / 3) {
            for (int k = 0; k < 100000; ++k) {
                event(&index, data.data(), parameters.data(), &state);
                ++index;
            }
            steps += 100000;
        }
        best = std::max(best, steps / (timer.nsecsElapsed() / 1e9));
    }
    return best;
}

// Steps per second of the headless runner.
double runnerRate(const document::TXMLROOTType &root, const QString &library, double seconds)
{
    const shell::Configuration &c = shell::programConfiguration();
    SimulationRunner runner(simulationChannelTable(root, c.NbProcess, c.NumProcess), root.EXPERIENCE().FEG(),
                            defaultHostProgram());
    if (!runner.isLoaded() && runner.load(library, kExampleFolder) != QStringLiteral("Simulateur prêt")) {
        std::fprintf(stderr, "the library does not load\n");
        std::exit(1);
    }
    runner.runSteps(1000000); // the batches find their size
    double best = 0.0;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        const qint64 before = runner.stepCount();
        while (timer.elapsed() < seconds * 1000 / 3)
            runner.runSteps(1000000);
        best = std::max(best, (runner.stepCount() - before) / (timer.nsecsElapsed() / 1e9));
    }
    runner.stop();
    return best;
}

void compare(const char *label, double runner, double direct, const char *target)
{
    std::printf("%-34s runner %12.0f steps/s   in one process %12.0f steps/s   ratio %.3f%s\n", label, runner,
                direct, runner / direct, target);
}

// An event stamped when it was posted.
class StampedEvent : public QEvent
{
public:
    static inline const QEvent::Type Kind = QEvent::Type(QEvent::registerEventType());
    explicit StampedEvent(qint64 at)
        : QEvent(Kind)
        , postedAt(at)
    {
    }
    const qint64 postedAt;
};

// Receives the events another thread posts every 10 ms, as the window
// system delivers the user's input, and records how long each waited.
class LatencyProbe : public QObject
{
public:
    explicit LatencyProbe(const QElapsedTimer &clock)
        : m_clock(clock)
    {
    }

    bool event(QEvent *event) override
    {
        if (event->type() != StampedEvent::Kind)
            return QObject::event(event);
        waits.push_back((m_clock.nsecsElapsed() - static_cast<StampedEvent *>(event)->postedAt) / 1e6);
        return true;
    }

    double worst() const { return waits.empty() ? 0.0 : *std::max_element(waits.begin(), waits.end()); }
    double median()
    {
        if (waits.empty())
            return 0.0;
        std::nth_element(waits.begin(), waits.begin() + qsizetype(waits.size() / 2), waits.end());
        return waits[waits.size() / 2];
    }

    std::vector<double> waits; // ms

private:
    const QElapsedTimer &m_clock;
};

struct PageRun
{
    double ratio = 0.0; // simulated seconds per real second
    double medianWait = 0.0;
    double worstWait = 0.0;
    qsizetype events = 0;
};

// The page running the example at 10 kHz: Force (fed by a 1 Hz sine
// generator), Consigne, Force_filtre and Detection ticked, and an array of 4
// elements computed from Force.
PageRun runPage(double seconds)
{
    QTemporaryDir work;
    shell::programConfiguration().RepManips = work.path() + QLatin1Char('/');
    shell::currentDocument().load(kExample);
    const document::TXMLROOTType root = shell::currentDocument().root();
    lengthenTrialTypes(root);
    root.EXPERIENCE().setFEG(10000);
    const shell::Configuration &c = shell::programConfiguration();
    const screenshots::TemporaryArrayChannel array(root, simulationChannelTable(root, c.NbProcess, c.NumProcess),
                                      QStringLiteral("Force"), 4);

    SimulFrame frame;
    frame.resize(1100, 700);
    frame.show();
    frame.loadFromDocument();
    auto *channels = frame.findChild<QListWidget *>(QStringLiteral("GraphCheckListBox"));
    const auto item = [channels](const QString &name) {
        return channels->findItems(name, Qt::MatchExactly).front();
    };
    for (const QString &name : {QStringLiteral("Force"), QStringLiteral("Consigne"), QStringLiteral("Force_filtre"),
                                QStringLiteral("Detection"), array.name()})
        item(name)->setCheckState(Qt::Checked);
    channels->setCurrentItem(item(QStringLiteral("Force")));
    frame.findChild<QAction *>(QStringLiteral("GenerateurAction"))->trigger();
    auto *generatorWindow = frame.findChild<TGeneratorForm *>();
    TGenerator *generator = generatorWindow->generator();
    generator->setDuration(100000);
    stimuli::applySine(*generator, 0, 100000, 2, 1, 0, 0, false);
    generatorWindow->hide();

    frame.findChild<QComboBox *>(QStringLiteral("STCombobox"))->setCurrentText(QStringLiteral("Entrainement"));
    frame.findChild<QAction *>(QStringLiteral("ReinitAction"))->trigger();
    if (!frame.runner()) {
        std::fprintf(stderr, "the page has no runner\n");
        std::exit(1);
    }
    QElapsedTimer clock;
    clock.start();
    LatencyProbe probe(clock);
    std::atomic<bool> posting = true;
    std::thread poster([&] {
        while (posting) {
            QCoreApplication::postEvent(&probe, new StampedEvent(clock.nsecsElapsed()));
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    frame.findChild<QAction *>(QStringLiteral("LancerSimulationAction"))->trigger();
    const qint64 started = clock.nsecsElapsed();
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
    PageRun run;
    run.ratio = frame.runner()->time() / ((clock.nsecsElapsed() - started) / 1e9);
    posting = false;
    poster.join();
    QCoreApplication::sendPostedEvents(&probe);
    run.medianWait = probe.median();
    run.worstWait = probe.worst();
    run.events = qsizetype(probe.waits.size());
    frame.findChild<QAction *>(QStringLiteral("ArreterSimulationAction"))->trigger();
    frame.clearPage();
    return run;
}

// A channel graph at 10 kHz whose window holds 1,000,000 points (W = 100 s),
// drawn again as a chart of 1200 × 300 pixels, against summing the same
// points from memory. Best of 20 each, in ms.
void redrawMillionPoints()
{
    TGrapheSimulFrame graph(QStringLiteral("Force"), Qt::green, 10000, 1);
    graph.resize(1300, 300);
    graph.show();
    graph.setup(1.0, 100.0);
    ChannelGraphPoints &points = graph.points();
    for (qint32 index = 1; index <= 1'100'000; ++index) {
        if (points.accepts(index)) {
            const double t = (index - 1) / 10000.0;
            points.add(t, std::sin(2 * M_PI * t) + 0.1 * std::sin(2 * M_PI * 377 * t));
        }
    }
    points.bringUpToDate();
    graph.pointsChanged();
    const std::span<const float> window = points.window();

    double read = 1e9;
    volatile double keep = 0;
    for (int round = 0; round < 20; ++round) {
        QElapsedTimer timer;
        timer.start();
        double sum = 0;
        for (const float value : window)
            sum += value;
        keep = keep + sum;
        read = std::min(read, timer.nsecsElapsed() / 1e6);
    }
    double redraw = 1e9;
    for (int round = 0; round < 20; ++round) {
        QElapsedTimer timer;
        timer.start();
        const QImage image = graph.chart()->render(QSize(1200, 300));
        redraw = std::min(redraw, timer.nsecsElapsed() / 1e6);
        keep = keep + image.width();
    }
    std::printf("channel graph, window of %zu points: redraw %.2f ms, reading the points %.2f ms, ratio %.2f "
                "(target: redraw < 50 ms)\n",
                window.size(), redraw, read, redraw / read);

    // The mouse moving over the same graph: its cursor line and square move
    // on the overlay, over the curves drawn once and kept.
    charts::SignalChart *chart = graph.chart();
    // grab() paints the chart as the screen would (its paint event), which
    // the offscreen platform may otherwise skip.
    keep = keep + chart->grab().width();
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(chart, &enter);
    const QRectF plot = chart->mapping().plot;
    double move = 1e9;
    for (int round = 0; round < 20; ++round) {
        const QPointF at(plot.left() + 10 + round * (plot.width() - 20) / 20, plot.center().y());
        QElapsedTimer timer;
        timer.start();
        QMouseEvent event(QEvent::MouseMove, at, chart->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(chart, &event);
        keep = keep + chart->grab().width();
        move = std::min(move, timer.nsecsElapsed() / 1e6);
    }
    std::printf("cursor move over that graph (line, square, labels, shown at once): %.2f ms, %.3f of a redraw\n",
                move, move / redraw);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const double seconds = argc > 1 ? std::max(0.3, QString::fromLocal8Bit(argv[1]).toDouble()) : 2.0;
    shell::Configuration &c = shell::programConfiguration();
    c.RepRacine = kRoot;
    c.RepFichiersInf = kRoot + QStringLiteral("Fonctions/Inf/");

    QTemporaryDir work;
    document::ProtocolDocument protocol;
    protocol.load(kExample);
    const document::TXMLROOTType root = protocol.root();
    lengthenTrialTypes(root);
    const int empty = addEmptyTrialType(root);
    const QString emptyLibrary = compile(root, empty, work.path() + QLatin1Char('/'));
    const QString exampleLibrary = compile(root, 1, work.path() + QLatin1Char('/'));

    compare("trial type without functions", runnerRate(root, emptyLibrary, seconds),
            inProcessRate(emptyLibrary, seconds), " (target >= 0.25)");
    compare("example (\"Entrainement\")", runnerRate(root, exampleLibrary, seconds),
            inProcessRate(exampleLibrary, seconds), "");
    const PageRun page = runPage(seconds);
    std::printf("page at 10 kHz, 4 channel graphs and 1 array graph, sine generator: simulated/real time %.0f "
                "(target >= 100)\n",
                page.ratio);
    std::printf("input events during the run: %lld, median wait %.2f ms, worst %.2f ms (target < 50 ms)\n",
                static_cast<long long>(page.events), page.medianWait, page.worstWait);
    redrawMillionPoints();
    return 0;
}
