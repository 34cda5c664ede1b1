// monitor: the monitoring loop of the calibration window without a window,
// for checking the wiring of a lab from a script.

#include "calibration/AcquisitionDevice.h"
#include "calibration/MonitorConfiguration.h"
#include "calibration/MonitorLoop.h"
#include "cli/Command.h"
#include "document/ProtocolDocument.h"
#include "platform/Numbers.h"
#include "shell/Configuration.h"

namespace tavilo::cli {

namespace {

using namespace calibration;

// One line per refresh: its number, then name=value for every input in
// document order (volts for analog inputs, 0 or 1 for digital ones).
class LinePrinter : public MonitorObserver
{
public:
    // Only references are kept, so the setup and the stream must outlive the printer.
    LinePrinter(const MonitorSetup &setup, QTextStream &out)
        : m_setup(setup)
        , m_out(out)
    {
    }

    void refreshed(const CycleResult &result) override
    {
        m_out << result.number;
        // Names and values are paired by position. The loop stops at the shorter list, so a result
        // with fewer values than the setup has inputs gives a shorter line rather than an access
        // out of range.
        for (int i = 0; i < m_setup.inputs.size() && i < result.inputs.size(); ++i) {
            const MonitoredInput &input = m_setup.inputs[i];
            m_out << ' ' << input.name << '='
                  << (input.kind == SignalKind::Analog ? formatAnalog(result.inputs[i])
                                                       : formatDigital(int(result.inputs[i])));
        }
        m_out << '\n';
        // Flushed at each refresh, so a script reading through a pipe sees a line as soon as its
        // cycle is done instead of when a buffer fills.
        m_out.flush();
    }

private:
    const MonitorSetup &m_setup;
    QTextStream &m_out;
};

// Reads the arguments, opens a session on the configured device and lets MonitorLoop call the
// printer at each refresh. The status is 0 only when the requested number of refreshes was
// reached.
int monitor(const QStringList &arguments, Io &io)
{
    const Command &command = *findCommand(QStringLiteral("monitor"));
    int refreshes = 10;
    QString path;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        // When --cycles is the last argument, this test fails and so does the next one because of
        // the leading dashes, which leads to the usage error. When it is given twice, the last
        // number is kept.
        if (arguments[i] == QLatin1String("--cycles") && i + 1 < arguments.size()) {
            const std::optional<int> count = platform::parseInt(arguments[++i]);
            if (!count || *count < 1)
                return usageError(command, io);
            refreshes = *count;
        } else if (path.isEmpty() && !arguments[i].startsWith(QLatin1String("--"))) {
            path = arguments[i];
        } else {
            return usageError(command, io);
        }
    }
    if (path.isEmpty())
        return usageError(command, io);

    document::ProtocolDocument protocol;
    protocol.load(path);
    const shell::Configuration &configuration = shell::programConfiguration();
    LoopSettings settings = loopSettings(configuration);
    // Replaces only the refresh count; the other loop settings remain those of the configuration.
    settings.refreshes = refreshes;
    // Declared before the session, which is built on a reference to it, so the device is destroyed
    // after the session.
    const std::unique_ptr<AcquisitionDevice> device = createDevice(configuration.Peripherique);
    MonitorSession session(*device, monitorSetup(protocol.root()), deviceSettings(configuration));

    session.connect();
    MonitorLoop loop(session, settings);
    LinePrinter printer(session.setup(), io.out);
    // Returns for each kind of end, not only for success, so that stopProcess() below runs before
    // the outcome is turned into a status.
    const LoopOutcome outcome = loop.run(printer);
    // What this command started, it stops (unless the device failed).
    session.stopProcess();
    // A process that ended by itself has a fixed message. Failed and Stopped leave the switch and
    // print the message carried by the outcome.
    switch (outcome.end) {
    case LoopOutcome::End::RefreshesDone:
        return 0;
    case LoopOutcome::End::ProcessEnded:
        io.err << "tavilo-cli : le processus de calibration ne tourne plus\n";
        return ExitFailure;
    case LoopOutcome::End::Failed:
    case LoopOutcome::End::Stopped:
        break;
    }
    io.err << outcome.message << '\n';
    return ExitFailure;
}

// The name must stay the one that monitor() passes to findCommand(), whose result it dereferences
// without a test.
const bool registered = registerCommand(
    {"monitor", "DOC [--cycles N]",
     "lance le processus de calibration sur le périphérique configuré (Peripherique), fait N cycles de "
     "monitoring (10 par défaut, avec le verrou du serveur si EnReseau) et affiche une ligne par cycle : "
     "son numéro puis nom=valeur pour chaque entrée (volts bruts, 0 ou 1)",
     monitor});

} // namespace

} // namespace tavilo::cli
