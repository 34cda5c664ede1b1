/*
 * Runs the compiled process of one trial type on a simulated ADwin system and gathers what it
 * transfers. The constructor reads the document into lists of inputs, parameters, transferred
 * channels and stimuli; setValue and setSamples then adjust parameters or queue input sources. run
 * applies these to a new system and alternates bursts of events with poll, which empties the
 * transfer FIFOs and refills the stimulus ones. The query methods read the system that run leaves
 * in m_system, so before the first run they have only empty or default answers to give.
 */
#include "trialrun/TrialRun.h"

#include "document/XMLClasses.h"
#include "hardware/ChannelOperations.h"
#include "hardware/ChannelTable.h"
#include "platform/Error.h"
#include "settings/Configuration.h"
#include "stimuli/StimuliClass.h"
#include "trialrun/RigSetup.h"

#include <QDir>

#include <algorithm>
#include <cmath>

namespace tavilo::trialrun {

using hardware::TInfoCanaux;

namespace {

constexpr int TabParamData = 200; // TAB_PARAM is DATA_200

// Visits a block's own functions before those of its nested blocks. The visitor is passed down as
// the same object, so state it captures builds up over the whole tree.
template <class Visit>
void forEachFunction(const document::TXMLBLOCType &block, Visit &&visit)
{
    for (const document::TXMLFONCTIONType function : block.FONCTION())
        visit(function);
    for (const document::TXMLBLOCType nested : block.BLOC())
        forEachFunction(nested, visit);
}

template <class Visit>
void forEachFunction(const document::TXMLSTType &trialType, Visit &&visit)
{
    for (const document::TXMLBLOCType block : trialType.BLOC())
        forEachFunction(block, visit);
}

// The array flag alone is not enough: a flagged row whose name contains '[' is not treated as the
// whole array.
bool isWholeArray(const TInfoCanaux &table, int row)
{
    return table.cell(TInfoCanaux::ArrayFlag, row) == QLatin1String("1")
           && !table.cell(TInfoCanaux::Name, row).contains(QLatin1Char('['));
}

} // namespace

TrialRun::TrialRun(const document::TXMLROOTType &root, int trialType, const settings::Configuration &configuration,
                   const QString &documentFolder)
    : m_table(hardware::BuildChannelTable(root, configuration))
    , m_setup(systemSetup(configuration))
    , m_processNumber(configuration.NumProcess)
    , m_feg(root.EXPERIENCE().FEG())
{
    // Refused before anything else is read, because setSamples divides by this frequency and run
    // turns seconds into events with it.
    if (m_feg <= 0)
        throw Error(QStringLiteral("La fréquence d'échantillonnage générale (%1 Hz) doit être strictement positive.").arg(m_feg));
    // Without known limits for the amplitude, m_range keeps the value it was initialised with.
    if (const auto limits = hardware::analogRangeLimits(root.CTRLEAN().AMPLITUDE()))
        m_range = {limits->first, limits->second};

    for (int r = 0; r < m_table.rowCount(); ++r) {
        // Rows that are not inputs give nothing and are passed over. Queued sources refer to
        // m_inputs by position, so the list must keep its order once built.
        if (const std::optional<InputLine> line = inputLine(root, m_table, m_table.cell(TInfoCanaux::Name, r)))
            m_inputs << *line;
    }
    for (const document::TXMLCANINTType c : root.CANINT()) {
        // The parameter's number is its 1-based place in TAB_PARAM, rounded here to a whole
        // number; run checks it against the array's size.
        if (c.GENRE() != QLatin1String("PUR"))
            m_parameters.append({c.NOM(), int(std::lround(c.FENUMPAR())), c.VALEUR()});
    }

    const document::TXMLSTType st = root.ST().Items(trialType);
    QStringList transferred;
    forEachFunction(st, [&](const document::TXMLFONCTIONType &function) {
        if (function.FICHIER() != QLatin1String("Transfert"))
            return;
        for (const document::TXMLSORTIEType output : function.SORTIE()) {
            const QString name = output.NOM();
            const int row = m_table.indexOf(name);
            // A channel named by several transfers is listed once. Reading a FIFO empties it, so a
            // second entry would compete with the first for the same samples.
            if (row < 0 || transferred.contains(name))
                continue;
            transferred << name;
            TransferredChannel channel;
            channel.name = name;
            channel.dataIndex = m_table.cell(TInfoCanaux::DataIndex, row).toInt();
            channel.bufferSize = m_table.cell(TInfoCanaux::BufferSize, row).toInt();
            channel.period = std::max(1, m_table.cell(TInfoCanaux::Period, row).toInt());
            // Only a whole array carries several values per period; other channels keep the
            // field's default.
            if (isWholeArray(m_table, row))
                channel.valuesPerPeriod = std::max(1, m_table.cell(TInfoCanaux::ArraySize, row).toInt());
            m_transfers.push_back(channel);
        }
    });
    forEachFunction(st, [&](const document::TXMLFONCTIONType &function) {
        if (function.GENRE() != QLatin1String("S"))
            return;
        // A relative file name is resolved against the document's folder, while an absolute one is
        // left as it is.
        const QString file = QDir(documentFolder).filePath(function.FICHIER());
        stimuli::TStimuli set(file);
        for (const document::TXMLSORTIEType output : function.SORTIE()) {
            const QString name = output.NOM();
            const int row = m_table.indexOf(name);
            if (row < 0)
                continue;
            const stimuli::TStimulus *signal = set.Find(name);
            if (!signal) {
                // A missing signal is reported at construction, before any process is loaded or
                // run.
                throw Error(QStringLiteral("Le fichier stimuli \"%1\" ne contient pas de signal pour le canal \"%2\".")
                                .arg(QDir::toNativeSeparators(file), name));
            }
            m_stimuli.push_back({name, m_table.cell(TInfoCanaux::DataIndex, row).toInt(), signal->values(), 0, 0});
        }
    });
}

TrialRun::~TrialRun() = default;

std::optional<InputLine> TrialRun::input(const QString &channel) const
{
    for (const InputLine &line : m_inputs) {
        if (line.channel == channel)
            return line;
    }
    return std::nullopt;
}

bool TrialRun::isParameter(const QString &channel) const
{
    return std::any_of(m_parameters.begin(), m_parameters.end(),
                       [&](const Parameter &p) { return p.name == channel; });
}

// These are the values that run will write, not what the process holds; parameterValue reads the
// latter.
QList<QPair<QString, double>> TrialRun::parameterValues() const
{
    QList<QPair<QString, double>> values;
    for (const Parameter &parameter : m_parameters)
        values.append({parameter.name, parameter.value});
    return values;
}

void TrialRun::setValue(const QString &channel, double value)
{
    // Parameters are searched first, so a name that is both a parameter and an input sets the
    // parameter. A parameter's value is replaced in place, while an input gets one more queued
    // source.
    for (Parameter &parameter : m_parameters) {
        if (parameter.name == channel) {
            parameter.value = value;
            return;
        }
    }
    for (qsizetype k = 0; k < m_inputs.size(); ++k) {
        if (m_inputs[k].channel == channel) {
            m_sources.append({int(k), std::make_shared<adwin::ConstantSource>(m_inputs[k].signal(value))});
            return;
        }
    }
    throw Error(QStringLiteral("Le canal \"%1\" n'est ni une entrée analogique ou numérique ni un paramètre.").arg(channel));
}

void TrialRun::setSamples(const QString &channel, std::vector<double> samples)
{
    for (qsizetype k = 0; k < m_inputs.size(); ++k) {
        const InputLine &line = m_inputs[k];
        if (line.channel != channel)
            continue;
        // The samples were passed by value, so they can be converted in place to what the line
        // carries and then moved into the source. At 1000 Hz and a period of 10 events the source
        // gets a rate of 100 samples per second, and half an event is 0.5 ms.
        for (double &sample : samples)
            sample = line.signal(sample);
        // Half an event of lead: the event due at a sample's time reads it.
        m_sources.append({int(k), std::make_shared<adwin::SampledSource>(std::move(samples), double(m_feg) / line.period,
                                                                         0.0, line.signal(0.0), 0.5 / m_feg)});
        return;
    }
    throw Error(QStringLiteral("Le canal \"%1\" n'est pas une entrée analogique ou numérique : il ne peut pas recevoir de "
                               "signal.")
                    .arg(channel));
}

void TrialRun::run(const QString &processFile, qint64 maxEvents, double pollSeconds)
{
    // Each run starts on a new system, replacing the previous one and its results. Parameter
    // values and queued sources stay, so they apply to later runs too.
    m_system = std::make_unique<adwin::AdwinSystem>(m_setup);
    adwin::DeviceModel &device = m_system->device();
    device.setAnalogInputRange(m_range);
    for (const InputLine &line : m_inputs) {
        // Every input first gets the signal for 0 units, which need not be 0 volts: with 0 to 100
        // units calibrated on 1 to 5 volts, the line rests at 1 volt.
        const auto source = std::make_shared<adwin::ConstantSource>(line.signal(0.0));
        if (line.kind == InputLine::Kind::Analog)
            device.setAnalogInput(line.line, source);
        else
            device.setDigitalInput(line.line, source);
    }
    // The last source given to an input is the one it keeps.
    for (const auto &[index, source] : m_sources) {
        const InputLine &line = m_inputs[index];
        if (line.kind == InputLine::Kind::Analog)
            device.setAnalogInput(line.line, source);
        else
            device.setDigitalInput(line.line, source);
    }

    // The load comes before the parameters because TAB_PARAM is looked up in the system and its
    // length is needed for the check below. A process without that array runs without them being
    // written.
    m_process = m_system->load(processFile, m_processNumber);
    if (!m_parameters.isEmpty() && m_system->hasData(TabParamData)) {
        const int size = m_system->dataLength(TabParamData);
        for (const Parameter &parameter : std::as_const(m_parameters)) {
            if (parameter.number < 1 || parameter.number > size) {
                throw Error(QStringLiteral("Le paramètre \"%1\" (numéro %2) n'a pas de place dans TAB_PARAM, qui a %3 "
                                           "case(s) dans le processus \"%4\".")
                                .arg(parameter.name)
                                .arg(parameter.number)
                                .arg(size)
                                .arg(QDir::toNativeSeparators(processFile)));
            }
            const double value = parameter.value;
            m_system->setData(TabParamData, parameter.number, std::span<const double>(&value, 1));
        }
    }
    // Clears what an earlier run collected, so that the samples of two runs are not joined.
    for (TransferredChannel &channel : m_transfers)
        channel.samples.clear();
    // Feeding starts again from the first value of each stimulus.
    for (StimulusOutput &output : m_stimuli)
        output.fed = 0;
    // Fills the stimulus FIFOs before the start, so that the first events already find values
    // there.
    poll();

    m_system->start(m_process);
    // At least one event per burst: 0.01 s at 1000 Hz gives 10, while a pollSeconds of 0 still
    // gives 1.
    const qint64 perPoll = std::max<qint64>(1, std::llround(pollSeconds * m_feg));
    qint64 ran = 0;
    while (m_system->status(m_process) == 1 && ran < maxEvents) {
        // The last burst is cut to what is left: with maxEvents 25 and bursts of 10, at most 10,
        // 10 and 5 events are asked for.
        ran += m_system->runEvents(m_process, std::min(perPoll, maxEvents - ran));
        poll();
    }
    poll();
    // The process counts lost buffers in the Par that has the same number as the channel's DATA
    // array; the missed stimulus values below follow the same rule.
    for (TransferredChannel &channel : m_transfers)
        channel.lostBuffers = m_system->par(channel.dataIndex);
    for (StimulusOutput &output : m_stimuli)
        output.missed = m_system->par(output.dataIndex);
}

void TrialRun::poll()
{
    for (TransferredChannel &channel : m_transfers) {
        if (!m_system->hasData(channel.dataIndex))
            continue;
        // The scratch buffer is sized to what the FIFO holds now, and only the number of values
        // actually read is appended.
        m_scratch.resize(size_t(m_system->fifoCount(channel.dataIndex)));
        const int read = m_system->readFifo(channel.dataIndex, m_scratch.data(), int(m_scratch.size()));
        channel.samples.insert(channel.samples.end(), m_scratch.begin(), m_scratch.begin() + read);
    }
    for (StimulusOutput &output : m_stimuli) {
        // Skips an output whose array the process does not have, or whose values have all been
        // sent.
        if (!m_system->hasData(output.dataIndex) || output.fed >= output.values.size())
            continue;
        const size_t room = size_t(m_system->fifoRoom(output.dataIndex));
        // Writes no more than the FIFO has room for, and fed marks where the next poll resumes.
        // With 5000 values and room for 1000, the first poll sends values 0 to 999 and the next
        // starts at 1000.
        const size_t count = std::min(room, output.values.size() - output.fed);
        m_system->writeFifo(output.dataIndex, std::span<const double>(output.values.data() + output.fed, count));
        output.fed += count;
    }
}

// True before any run as well. After a run ended by maxEvents it is false as long as the process
// status is not 0.
bool TrialRun::stopped() const
{
    return !m_system || m_system->status(m_process) == 0;
}

std::optional<adwin::ProcessFault> TrialRun::fault() const
{
    return m_system ? m_system->fault(m_process) : std::nullopt;
}

std::optional<double> TrialRun::index() const
{
    return m_system ? m_system->inspect(m_process, QStringLiteral("INDEX")) : std::nullopt;
}

qint64 TrialRun::events() const
{
    return m_system ? m_system->eventCount(m_process) : 0;
}

QList<QPair<QString, double>> TrialRun::finalValues() const
{
    QList<QPair<QString, double>> values;
    if (!m_system)
        return values;
    for (int r = 0; r < m_table.rowCount(); ++r) {
        // Parameters have their own query in parameterValue, and a whole array has no single value
        // to list.
        if (m_table.cell(TInfoCanaux::InternalKind, r) == QLatin1String("PARAM") || isWholeArray(m_table, r))
            continue;
        const QString name = m_table.cell(TInfoCanaux::Name, r);
        // Names that inspect finds no value for are left out, so the list can be shorter than the
        // table.
        if (const std::optional<double> value = m_system->inspect(m_process, name))
            values.append({name, *value});
    }
    return values;
}

std::optional<double> TrialRun::parameterValue(const QString &channel) const
{
    for (const Parameter &parameter : m_parameters) {
        // Reads the array as the process left it, which can differ from the value set beforehand.
        // The bounds are tested again because m_parameters also holds numbers that run has refused
        // with an error.
        if (parameter.name == channel && m_system && m_system->hasData(TabParamData)
            && parameter.number >= 1 && parameter.number <= m_system->dataLength(TabParamData))
            return m_system->data(TabParamData, parameter.number, 1).front();
    }
    return std::nullopt;
}

} // namespace tavilo::trialrun
