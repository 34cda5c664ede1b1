/*
 * Simulates the acquisition system: a parameter table, loaded processes and a model of the lines,
 * with errors reported by code. Nothing runs in the background; serve() does the processes'
 * pending work whenever the host reads or writes a parameter or asks for a status. The host has to
 * call boot(), loadProcess() and startProcess() in that order before requests are answered.
 * Operations first look for a failure set with failOperation(), which makes them report its code
 * and do nothing else.
 */
#include "calibration/SimulatedDevice.h"

#include "calibration/Conversions.h"

#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <optional>

namespace tavilo::calibration {

namespace {

// "calibration.t91": processor '9', process 1.
struct ProcessFileName
{
    QString base;
    char processor = 0;
    int number = 0;
};

// Only the name is examined, the file is not opened. "calibration.tb12" gives base "calibration",
// processor 'B' and number 12. A name without a dot or with nothing before it is refused, as is an
// extension under three characters, which has no room for a process number.
std::optional<ProcessFileName> parseProcessFile(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0)
        return std::nullopt;
    const QString extension = name.mid(dot + 1);
    if (extension.size() < 3 || extension[0].toLower() != u't')
        return std::nullopt;
    const QChar processor = extension[1].toUpper();
    if (processor != u'9' && processor != u'B')
        return std::nullopt;
    bool ok = false;
    const int number = extension.mid(2).toInt(&ok);
    if (!ok || number < 1)
        return std::nullopt;
    return ProcessFileName{name.left(dot), char(processor.unicode()), number};
}

// An analog input: a slow sine of the channel's own frequency and phase, a
// fraction of full scale around its middle, with a little noise.
class SlowSine : public adwin::SignalSource
{
public:
    // Channel 1 runs at 0.15 Hz and channel 8 at 0.64 Hz; channel 9 starts again at 0.15 Hz.
    SlowSine(int channel, std::shared_ptr<std::mt19937> noise)
        : m_frequency(0.15 + 0.07 * ((channel - 1) % 8))
        , m_amplitude(0.12 + 0.02 * (channel % 5))
        , m_phase(0.9 * channel)
        , m_noise(std::move(noise))
    {
    }

    // For channel 1 the amplitude is 0.14 of 20 V, a swing of 2.8 V either side of 0. The largest,
    // 0.20, gives 4 V, and noise adds at most 0.02 V, so the signal stays inside the range.
    double valueAt(double seconds) override
    {
        std::uniform_real_distribution<double> noise(-0.001, 0.001);
        const double fraction =
            m_amplitude * std::sin(2 * std::numbers::pi * m_frequency * seconds + m_phase) + noise(*m_noise);
        return FullScale * fraction;
    }

    // The span of the inputs' range (-10 to 10 V).
    static constexpr double FullScale = 20.0;

private:
    double m_frequency;
    double m_amplitude;
    double m_phase;
    std::shared_ptr<std::mt19937> m_noise;
};

// A digital input that changes state every second or so.
class Blinking : public adwin::SignalSource
{
public:
    explicit Blinking(int bit)
        : m_bit(bit)
    {
    }

    double valueAt(double seconds) override
    {
        // Bit 0 reads 0 until 0.8 s, then 1 until 1.6 s. Each further bit holds its state 0.35 s
        // longer and is shifted by 0.13 s, so the inputs do not change together.
        const double period = 0.8 + 0.35 * m_bit;
        return (long(std::floor((seconds + 0.13 * m_bit) / period)) % 2) != 0 ? 1.0 : 0.0;
    }

private:
    int m_bit;
};

} // namespace

SimulatedDevice::SimulatedDevice(unsigned seed, Clock clock)
    : m_clock(std::move(clock))
    , m_noise(std::make_shared<std::mt19937>(seed))
{
    // Without a clock from the caller, time is counted in seconds from construction. A caller's
    // clock decides at which moment the signals are sampled.
    if (!m_clock) {
        const auto start = std::chrono::steady_clock::now();
        m_clock = [start] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
    }
    // The analog lines share one noise generator, so the noise a line gets depends on the order of
    // conversions. Lines count from 1, the bits of the digital word from 0.
    for (int line = 1; line <= adwin::DeviceModel::LineCount; ++line) {
        m_lines.setAnalogInput(line, std::make_shared<SlowSine>(line, m_noise));
        m_lines.setDigitalInput(line, std::make_shared<Blinking>(line - 1));
    }
}

void SimulatedDevice::failOperation(const QString &functionName, int code)
{
    m_failing.insert(functionName, code);
}

void SimulatedDevice::clearFailures()
{
    m_failing.clear();
}

// A failure set this way repeats on every call until clearFailures().
bool SimulatedDevice::fails(const QString &functionName) const
{
    const auto found = m_failing.constFind(functionName);
    if (found == m_failing.constEnd())
        return false;
    reportError(functionName, *found);
    return true;
}

bool SimulatedDevice::checkProcessNumber(const QString &functionName, int process) const
{
    if (process >= 1 && process <= ProcessCount)
        return true;
    reportError(functionName, BadProcessNumber);
    return false;
}

bool SimulatedDevice::checkParameterNumber(const QString &functionName, int index) const
{
    // The number serves directly as index into the parameter table, so this check must come before
    // any access.
    if (index >= 1 && index <= ParameterCount)
        return true;
    reportError(functionName, BadParameterNumber);
    return false;
}

int SimulatedDevice::bootedTest()
{
    if (fails(function::TestVersion))
        return 0;
    if (isBooted())
        return 0;
    // An unbooted system is both reported as an error and returned as 1; the session ignores the
    // report and boots on the result.
    reportError(function::TestVersion, NotBooted);
    return 1;
}

void SimulatedDevice::boot(const QString &bootFile)
{
    if (fails(function::Boot))
        return;
    const QString name = QFileInfo(bootFile).fileName();
    char processor = 0;
    if (name.compare(QLatin1String("ADwin9.btl"), Qt::CaseInsensitive) == 0)
        processor = '9';
    else if (name.compare(QLatin1String("ADwin11.btl"), Qt::CaseInsensitive) == 0)
        processor = 'B';
    // Refused before anything changes: an unknown boot file leaves the running system as it was.
    if (!processor) {
        reportError(function::Boot, UnknownBootFile);
        return;
    }
    // A boot starts the system afresh.
    m_processor = processor;
    m_processes.clear();
    m_parameters.fill(0);
    // A write still pending from before the boot must not reach the outputs through a process
    // loaded later.
    m_analogWritten = m_digitalWritten = false;
    m_lines.reset();
}

void SimulatedDevice::loadProcess(const QString &processFile)
{
    if (fails(function::LoadProcess))
        return;
    if (!isBooted()) {
        reportError(function::LoadProcess, NotBooted);
        return;
    }
    const auto file = parseProcessFile(processFile);
    if (!file || file->number > ProcessCount) {
        reportError(function::LoadProcess, BadProcessFile);
        return;
    }
    // The processor letter must match the boot: after ADwin9.btl, "calibration.t91" loads and
    // "calibration.tb1" is refused.
    if (file->processor != m_processor) {
        reportError(function::LoadProcess, WrongProcessor);
        return;
    }
    const QString base = file->base.toLower();
    Process process;
    if (base == QLatin1String("calibration") || base == QLatin1String("calibrationpro2oldcards"))
        process.kind = ProcessKind::Pro;
    else if (base == QLatin1String("calibrationpro2"))
        process.kind = ProcessKind::ProII;
    else if (base == QLatin1String("calibrationgold") || base == QLatin1String("calibrationgold2"))
        process.kind = ProcessKind::Gold;
    // Loading under a number already in use replaces the process there.
    m_processes[file->number] = process;
}

// The pointer leads into m_processes and is good only until the next boot clears it. Null means
// the error has already been reported.
SimulatedDevice::Process *SimulatedDevice::loadedProcess(const QString &functionName, int process)
{
    if (fails(functionName) || !checkProcessNumber(functionName, process))
        return nullptr;
    const auto found = m_processes.find(process);
    if (found == m_processes.end()) {
        reportError(functionName, ProcessNotLoaded);
        return nullptr;
    }
    return &found->second;
}

void SimulatedDevice::startProcess(int process)
{
    if (Process *loaded = loadedProcess(function::StartProcess, process)) {
        loaded->running = true;
        // This kind gets its directions at the start, since serveConfiguration() sets none for it.
        if (loaded->kind == ProcessKind::Gold)
            m_lines.setDigitalDirections(0xFFFF0000u);
    }
}

void SimulatedDevice::stopProcess(int process)
{
    if (Process *loaded = loadedProcess(function::StopProcess, process))
        loaded->running = false;
}

int SimulatedDevice::processStatus(int process)
{
    if (fails(function::ProcessStatus) || !checkProcessNumber(function::ProcessStatus, process))
        return 0;
    serve();
    // Unlike starting or stopping, asking about a number with no process is no error: the status
    // is simply 0.
    const auto found = m_processes.find(process);
    return found != m_processes.end() && found->second.running ? 1 : 0;
}

int SimulatedDevice::parameter(int index)
{
    if (fails(function::GetPar) || !checkParameterNumber(function::GetPar, index))
        return 0;
    // Serving before the read lets the host see its request done: after writing 3 to parameter 1,
    // the next read of it already gives 0, unless the process is stalled or stopped.
    serve();
    return m_parameters[index];
}

void SimulatedDevice::setParameter(int index, int value)
{
    if (fails(function::SetPar) || !checkParameterNumber(function::SetPar, index))
        return;
    // Pending requests are served with the old values first. When two outputs are written in a
    // row, the second value would otherwise overwrite parameter 6 or 8 before the first one had
    // gone out.
    serve();
    m_parameters[index] = value;
    // Parameter 7 is 0 for the first digital output, so a non-zero test cannot tell a new request;
    // the write itself is recorded instead.
    if (index == 5)
        m_analogWritten = true;
    else if (index == 7)
        m_digitalWritten = true;
}

QString SimulatedDevice::errorText(int code)
{
    switch (code) {
    case NotBooted:
        return QStringLiteral("Le système n'est pas démarré (boot nécessaire)");
    case UnknownBootFile:
        return QStringLiteral("Fichier de boot inconnu");
    case BadProcessFile:
        return QStringLiteral("Nom de fichier de processus invalide");
    case WrongProcessor:
        return QStringLiteral("Le processus ne correspond pas au processeur démarré");
    case ProcessNotLoaded:
        return QStringLiteral("Aucun processus chargé sous ce numéro");
    case BadProcessNumber:
        return QStringLiteral("Numéro de processus hors limites (1 à %1)").arg(ProcessCount);
    case BadParameterNumber:
        return QStringLiteral("Numéro de paramètre hors limites (1 à %1)").arg(ParameterCount);
    case SimulatedFailure:
        return QStringLiteral("Échec simulé");
    default:
        return QStringLiteral("Erreur inconnue (code %1)").arg(code);
    }
}

void SimulatedDevice::serve()
{
    for (const auto &[number, process] : m_processes) {
        // A stalled process leaves its requests uncleared while its status still reads 1, which is
        // how the host runs into its conversion timeout.
        if (!process.running || process.kind == ProcessKind::Other || m_stalled)
            continue;
        int *par = m_parameters.data();
        // The configuration comes first, so the directions are set before inputs are read or
        // outputs written in the same pass.
        if (par[9] == 1) {
            serveConfiguration(process.kind);
            par[9] = 0;
        }
        if (par[1] != 0) {
            par[2] = m_lines.convert(par[1], par[14], now());
            par[1] = 0;
        }
        if (par[3] != 0) {
            par[4] = (quint32(par[3]) & m_lines.digitalInputs(now())) != 0 ? 1 : 0;
            par[3] = 0;
        }
        if (m_analogWritten) {
            m_lines.writeAnalogOutput(par[5], par[6]);
            m_analogWritten = false;
        }
        if (m_digitalWritten) {
            // Bit 3 gives the mask 8, and only that line changes. An index outside 0 to 31 would
            // make the shift undefined; it is dropped, yet the request still counts as served.
            if (par[7] >= 0 && par[7] < 32) {
                const quint32 bit = 1u << par[7];
                m_lines.writeDigitalOutputs(bit, par[8] != 0 ? bit : 0);
            }
            m_digitalWritten = false;
        }
        par[13] = int(m_lines.digitalOutputs());
    }
}

void SimulatedDevice::serveConfiguration(ProcessKind kind)
{
    const int *par = m_parameters.data();
    // Parameter 10 fills the low sixteen lines and parameter 11 the high ones: 0x00FF and 0x0001
    // combine to 0x000100FF.
    if (kind == ProcessKind::Pro)
        m_lines.setDigitalDirections((quint32(par[10]) & 0xFFFFu) | (quint32(par[11]) << 16));
    else if (kind == ProcessKind::ProII)
        m_lines.setDigitalDirections(adwin::linesOfGroups(par[10]));
}

double SimulatedDevice::now() const
{
    return m_clock();
}

} // namespace tavilo::calibration
