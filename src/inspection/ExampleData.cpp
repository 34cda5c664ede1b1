/*
 * Writes synthetic recordings in two steps: it collects the trials of an entry, then writes a file
 * for each recorded channel of those trials. Each trial draws one TrialShape, and its channels all
 * sample the same force curve, so its files agree in time even at different rates. A single seeded
 * generator supplies shapes and noise, so the order of trials and channels affects what the files
 * contain. Trial types and channels that cannot be resolved are skipped, while an unknown entry
 * throws before the directory is made.
 */
#include "inspection/ExampleData.h"

#include "document/XMLClasses.h"
#include "hardware/InfoCanaux.h"
#include "inspection/DataFiles.h"
#include "platform/FileError.h"

#include <QDir>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace tavilo::inspection {

using namespace document;

namespace {

constexpr double CueTime = 0.5;   // seconds
constexpr double Threshold = 5.0; // detection level of the force

// One trial's behaviour, drawn once and shared by every channel of it.
struct TrialShape
{
    double reaction = 0.3; // seconds after the cue
    double peak = 25.0;    // force at its highest
    double rise = 0.08;    // seconds to the peak
    double hold = 0.25;    // seconds before the release
};

double force(const TrialShape &shape, double t)
{
    const double start = CueTime + shape.reaction;
    if (t < start)
        return 0.0;
    const double u = t - start;
    // Half a cosine period climbs from 0 to the peak without a jump at either end; halfway through
    // the rise the force is half the peak.
    if (u < shape.rise)
        return shape.peak * 0.5 * (1.0 - std::cos(std::numbers::pi * u / shape.rise));
    if (u < shape.rise + shape.hold)
        return shape.peak;
    // Decays with a time constant of 0.12 s: a peak of 25 falls to the threshold of 5 about 0.19 s
    // after the hold ends.
    return shape.peak * std::exp(-(u - shape.rise - shape.hold) / 0.12);
}

enum class Kind { Force, Smoothed, Detection, Cue };

Kind kindOf(const hardware::TInfoCanaux &table, int row)
{
    const QString direction = table.cell(hardware::TInfoCanaux::Direction, row);
    const bool integer = table.cell(hardware::TInfoCanaux::ValueType, row) == QLatin1String("int");
    // The direction is tested before the type, so an integer output carries the cue and not the
    // detection.
    if (direction == QLatin1String("out"))
        return Kind::Cue;
    if (integer)
        return Kind::Detection;
    return direction == QLatin1String("in") ? Kind::Force : Kind::Smoothed;
}

std::vector<float> signal(Kind kind, const TrialShape &shape, double rate, qsizetype count,
                          std::mt19937 &random)
{
    std::normal_distribution<double> noise(0.0, 0.15);
    std::vector<float> values(static_cast<std::size_t>(count));
    double smoothed = 0.0;
    // Weight of a new sample in a first-order low-pass filter. Deriving it from the rate keeps the
    // 20 ms the same for all channels: at 1000 Hz it is 1 − e^(−1/20), about 0.049.
    const double smoothing = 1.0 - std::exp(-1.0 / (0.02 * rate)); // 20 ms
    for (qsizetype k = 0; k < count; ++k) {
        const double t = double(k) / rate;
        const double clean = force(shape, t);
        double value = 0.0;
        switch (kind) {
        case Kind::Force:
            value = clean + noise(random) + 0.3 * std::sin(2.0 * std::numbers::pi * 50.0 * t);
            break;
        case Kind::Smoothed:
            smoothed += smoothing * (clean + noise(random) - smoothed);
            value = smoothed;
            break;
        case Kind::Detection:
            // Uses the force without noise, so the detection does not flicker around the
            // threshold.
            value = clean > Threshold ? 1.0 : 0.0;
            break;
        case Kind::Cue:
            value = t >= CueTime && t < CueTime + 1.0 ? 5.0 : 0.0;
            break;
        }
        values[std::size_t(k)] = float(value);
    }
    return values;
}

TXMLSTType trialTypeNamed(const TXMLROOTType &root, const QString &name)
{
    for (const TXMLSTType trialType : root.ST()) {
        if (trialType.NOM() == name)
            return trialType;
    }
    // A null element stands for "not found"; callers test it with isNull().
    return {};
}

struct Trial
{
    QString trialType;
    QString sessionName;
    int session = 0;
    int number = 0;
};

} // namespace

QStringList writeExampleData(const TXMLROOTType &root, const QString &entry,
                             const hardware::TInfoCanaux &table, const QString &experimentsDirectory,
                             const ExampleDataOptions &options)
{
    std::vector<Trial> trials;
    if (isTestEntry(entry)) {
        const QString name = entry.mid(TestEntryPrefix.size());
        if (trialTypeNamed(root, name).isNull())
            throw Error(QStringLiteral("La séquence type \"%1\" n'existe pas").arg(name));
        for (int t = 1; t <= options.testRuns; ++t)
            trials.push_back({name, QStringLiteral("Test"), 1, t});
    } else {
        TXMLSUJETType subject;
        // The loop runs to the end, so the last of several subjects with the same name is taken,
        // whereas trialTypeNamed takes the first match.
        for (const TXMLSUJETType candidate : root.SUJET()) {
            if (candidate.NOM() == entry)
                subject = candidate;
        }
        if (subject.isNull())
            throw Error(QStringLiteral("Le sujet \"%1\" n'existe pas").arg(entry));
        int s = 0;
        for (const TXMLSESSIONType session : subject.SESSION()) {
            ++s;
            int t = 0;
            for (const TXMLESSAIType trial : session.ESSAI()) {
                // Counts every trial, done or not, so a file carries the trial's position in its
                // session: if only the third is done, its number is 3.
                ++t;
                if (trial.ETAT() == QLatin1String("EFFECTUE"))
                    trials.push_back({trial.NOMST(), session.NOM(), s, t});
            }
        }
    }

    const QString directory = entryDirectory(experimentsDirectory, entry);
    if (!QDir().mkpath(directory)) {
        throw platform::FileError(
            QStringLiteral("Impossible de créer le répertoire \"%1\"").arg(QDir::toNativeSeparators(directory)));
    }
    const int feg = root.EXPERIENCE().FEG();
    const FileNameOptions names = fileNameOptions(root);
    std::mt19937 random(options.seed);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    QStringList written;
    for (const Trial &trial : trials) {
        const TXMLSTType trialType = trialTypeNamed(root, trial.trialType);
        // Comes before the random draws, so a skipped trial does not shift the values of the
        // following ones.
        if (trialType.isNull())
            continue;
        TrialShape shape;
        // The order of these draws is part of the result: swapping them changes the signals a
        // given seed produces. The ranges are 0.22 to 0.42 s, 18 to 32, 0.05 to 0.11 s and 0.15 to
        // 0.35 s, so the peak is well above Threshold.
        shape.reaction = 0.22 + 0.2 * uniform(random);
        shape.peak = 18.0 + 14.0 * uniform(random);
        shape.rise = 0.05 + 0.06 * uniform(random);
        shape.hold = 0.15 + 0.2 * uniform(random);
        for (const TXMLListeCanauxEnregVisuType recorded : trialType.LISTECANAUXENREG()) {
            const QString channel = recorded.NOMCANAL();
            const int row = table.indexOf(channel);
            const std::optional<double> rate = channelRate(table, feg, channel);
            if (row < 0 || !rate)
                continue;
            // Rates need not be whole numbers: 2 s at 90.909 Hz is 181.8, rounded to 182 samples.
            // A count of 0 would make writeSamples throw.
            const qsizetype count = qsizetype(std::llround(options.seconds * *rate));
            const QString name =
                dataFileName(names, channel, trial.trialType, trial.sessionName, trial.session, trial.number);
            writeSamples(directory + name, signal(kindOf(table, row), shape, *rate, count, random));
            written << name;
        }
    }
    return written;
}

} // namespace tavilo::inspection
