#pragma once

// One trial of a trial type on the simulated ADwin system, driven from the
// PC side as the executor drives the real one: the process loaded, the
// parameter table TAB_PARAM written, each stimulus output's FIFO filled from
// its ".dat" file and kept filled, the process started, and the FIFO of
// every transferred channel emptied at each poll until the process ends.
// The inputs come from the device model: a value, or samples at the
// channel's rate (a ".sim" generator's), given in the channel's units.

#include "adwin/AdwinSystem.h"
#include "hardware/InfoCanaux.h"
#include "trialrun/InputLines.h"

#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace tavilo::document {
class TXMLROOTType;
}
namespace tavilo::settings {
struct Configuration;
}

namespace tavilo::trialrun {

// A channel the trial type sends to the PC through its FIFO DATA_dataIndex.
struct TransferredChannel
{
    QString name;
    int dataIndex = 0;
    int bufferSize = 0;
    int period = 1;
    int valuesPerPeriod = 1; // a whole internal array sends all its elements
    std::vector<float> samples; // every value read from the FIFO, in order
    int lostBuffers = 0;        // PAR_dataIndex after the run: FIFOs found full
};

// A stimulus output and what was fed to its FIFO.
struct StimulusOutput
{
    QString name;
    int dataIndex = 0;
    std::vector<double> values; // the signal of the ".dat" file
    size_t fed = 0;             // how many of them the FIFO received
    int missed = 0;             // PAR_dataIndex after the run: periods without a value
};

class TrialRun
{
public:
    // Reads from the document all the run needs (channels, calibrations,
    // parameters, stimulus files relative to `documentFolder`, transfers):
    // the document may change afterwards. Throws tavilo::Error for a
    // stimulus file that cannot be read or lacks an output's signal.
    TrialRun(const document::TXMLROOTType &root, int trialType, const settings::Configuration &configuration,
             const QString &documentFolder);
    ~TrialRun();

    const hardware::TInfoCanaux &channels() const { return m_table; }
    const adwin::AnalogRange &inputRange() const { return m_range; }

    // ---- before the run
    // The analog and digital inputs, and the parameters (internal channels
    // "PARAMETRE", starting from their VALEUR).
    const QList<InputLine> &inputs() const { return m_inputs; }
    std::optional<InputLine> input(const QString &channel) const;
    bool isParameter(const QString &channel) const;
    // Every parameter with the value the run gives it.
    QList<QPair<QString, double>> parameterValues() const;
    // A value in the channel's units. Throws tavilo::Error for a channel
    // that is neither an input nor a parameter.
    void setValue(const QString &channel, double value);
    // Samples at the channel's rate, from the start of the run, in its units;
    // past the last one the input takes 0.
    void setSamples(const QString &channel, std::vector<double> samples);

    // Loads `processFile` on a new system set up from the configuration,
    // writes TAB_PARAM, fills the stimulus FIFOs, starts the process and
    // empties the transfer FIFOs (and refills the stimulus ones) every
    // `pollSeconds` of simulated time, until the process stops or has run
    // `maxEvents` events (it is then left running). Throws tavilo::Error
    // when the process is refused or a parameter has no place in TAB_PARAM.
    void run(const QString &processFile, qint64 maxEvents, double pollSeconds = 0.01);

    // ---- after the run
    adwin::AdwinSystem &system() { return *m_system; }
    bool stopped() const;
    std::optional<adwin::ProcessFault> fault() const;
    // The program's INDEX (from 0, as the real-time program counts).
    std::optional<double> index() const;
    qint64 events() const;
    // Every channel but the parameters and whole arrays, with the value of
    // its variable in the program (a channel the program has no variable
    // for is left out).
    QList<QPair<QString, double>> finalValues() const;
    // TAB_PARAM[number] as FINISH left it.
    std::optional<double> parameterValue(const QString &channel) const;
    const std::vector<TransferredChannel> &transfers() const { return m_transfers; }
    const std::vector<StimulusOutput> &stimuli() const { return m_stimuli; }

private:
    struct Parameter
    {
        QString name;
        int number = 0; // FENUMPAR: the TAB_PARAM element
        double value = 0;
    };

    void poll();

    hardware::TInfoCanaux m_table;
    adwin::AdwinSystem::Setup m_setup;
    int m_processNumber = 1;
    int m_feg = 1000;
    adwin::AnalogRange m_range;
    QList<InputLine> m_inputs;
    QList<QPair<int, std::shared_ptr<adwin::SignalSource>>> m_sources; // input index, source
    QList<Parameter> m_parameters;
    std::vector<TransferredChannel> m_transfers;
    std::vector<StimulusOutput> m_stimuli;
    std::unique_ptr<adwin::AdwinSystem> m_system;
    int m_process = 0;
    std::vector<double> m_scratch; // a poll's values of one FIFO
};

} // namespace tavilo::trialrun
