// Simulation speed. The runner drives a library in its host process in
// batches of steps; its steps per second are compared with a loop that
// calls the same library's EVENT directly in one process, for a trial type
// without functions and for the example's trial type. Then the page itself
// (offscreen) runs the example at 10 kHz with four ticked channels, and the
// simulated time it covers is compared with the real time it takes.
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
#include "simulation/ui/SimulFrame.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLibrary>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <cstdio>

using namespace tavilo;
using namespace tavilo::simulation;

namespace {

const QString kRoot = QStringLiteral(TAVILO_RESOURCE_DIR "/");
const QString kExample = QStringLiteral(TAVILO_RESOURCE_DIR "/Exemples/Reaction.tvl");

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
    if (!runner.isLoaded() && runner.load(library) != QStringLiteral("Simulateur prêt")) {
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

// Simulated seconds per real second of the page running the example at
// 10 kHz with four channels ticked.
double pageRatio(double seconds)
{
    QTemporaryDir work;
    shell::programConfiguration().RepManips = work.path() + QLatin1Char('/');
    shell::currentDocument().load(kExample);
    const document::TXMLROOTType root = shell::currentDocument().root();
    lengthenTrialTypes(root);
    root.EXPERIENCE().setFEG(10000);

    SimulFrame frame;
    frame.resize(1100, 700);
    frame.show();
    frame.loadFromDocument();
    auto *channels = frame.findChild<QListWidget *>(QStringLiteral("GraphCheckListBox"));
    for (const char *name : {"Force", "Consigne", "Force_filtre", "Detection"})
        channels->findItems(QLatin1String(name), Qt::MatchExactly).front()->setCheckState(Qt::Checked);
    frame.findChild<QComboBox *>(QStringLiteral("STCombobox"))->setCurrentText(QStringLiteral("Entrainement"));
    frame.findChild<QAction *>(QStringLiteral("ReinitAction"))->trigger();
    if (!frame.runner()) {
        std::fprintf(stderr, "the page has no runner\n");
        std::exit(1);
    }
    frame.findChild<QAction *>(QStringLiteral("LancerSimulationAction"))->trigger();
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < seconds * 1000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    const double ratio = frame.runner()->time() / (timer.nsecsElapsed() / 1e9);
    frame.findChild<QAction *>(QStringLiteral("ArreterSimulationAction"))->trigger();
    return ratio;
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
    std::printf("page at 10 kHz, 4 ticked channels: simulated/real time %.0f (target >= 100)\n",
                pageRatio(seconds));
    return 0;
}
