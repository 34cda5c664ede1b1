/*
 * Keeps sampled signals over one common duration and refuses numbers that cannot be sampled or
 * stored. The functions at the top turn rates and durations into sample counts and dividers,
 * throwing on what they refuse. A TStimulus owns its samples and fills them from text or binary
 * files; a TStimuli owns the stimuli, gives new ones its duration and resizes them together.
 * Changes are recorded in a flag per stimulus and one for the set, which IsModified joins.
 */
#include "stimuli/StimuliClass.h"

#include "platform/Error.h"
#include "platform/Numbers.h"
#include "platform/SampleFile.h"
#include "platform/TextFile.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace tavilo::stimuli {

QString signalKindName(SignalKind kind)
{
    switch (kind) {
    case SignalKind::Num:
        return QStringLiteral("num");
    case SignalKind::Ana:
        return QStringLiteral("ana");
    case SignalKind::Canint:
        break;
    }
    return QStringLiteral("canint");
}

namespace {

// The last index is Trunc(f × D / 1000), and sample 0 adds one: 1000 Hz over 10 ms gives 11
// samples, a duration of 0 gives one. With `shown`, 3 Hz over 333.333333333333 ms yields
// 0.999999999999999, which counts as 1 and gives 2 samples instead of 1.
qsizetype checkedSampleCount(double frequency, double duration, const QString &title, bool shown)
{
    // Written as a negated comparison so that NaN is refused too.
    if (!(frequency > 0.0) || !std::isfinite(frequency)) {
        throw Error(QStringLiteral("Le stimulus \"%1\" a une fréquence incorrecte : %2 Hz.")
                        .arg(title, platform::formatReal(frequency)));
    }
    if (!(duration >= 0.0) || !std::isfinite(duration)) {
        throw Error(QStringLiteral("La durée des stimuli doit être un nombre positif ou nul "
                                   "de millisecondes, pas %1.")
                        .arg(platform::formatReal(duration)));
    }
    const double exact = frequency * duration / 1000.0;
    double last = std::trunc(exact);
    // 1e-9 is far above the rounding of a product, a quotient and 15 written
    // digits, and far below any duration a user means as a shorter one.
    const double nearest = std::round(exact);
    if (shown && std::abs(exact - nearest) <= 1e-9 * std::max(1.0, nearest))
        last = nearest;
    // Compared as a double, before the conversion to an integer, so a huge or infinite product is
    // refused instead of overflowing. A last index of 99,999,999 still passes and gives exactly
    // MaxSamples.
    if (last >= double(MaxSamples)) {
        throw Error(QStringLiteral("Le stimulus \"%1\" compterait plus de %2 échantillons "
                                   "(%3 Hz pendant %4 ms) : choisissez une durée plus courte.")
                        .arg(title)
                        .arg(MaxSamples)
                        .arg(platform::formatReal(frequency), platform::formatReal(duration)));
    }
    return qsizetype(last) + 1;
}

} // namespace

qsizetype sampleCountFor(double frequency, double duration, const QString &title)
{
    return checkedSampleCount(frequency, duration, title, false);
}

qsizetype sampleCountForShownDuration(double frequency, double duration, const QString &title)
{
    return checkedSampleCount(frequency, duration, title, true);
}

// Rounds FEG / f, then divides back to see whether that gives f. With FEG 10000, 2500 Hz gives 4;
// 3000 Hz gives 3.33, rounded to 3, and 10000 / 3 = 3333.3 is too far from 3000, so it is refused.
int dividerFor(int feg, double frequency, const QString &title)
{
    if (feg <= 0) {
        throw Error(QStringLiteral("La fréquence d'échantillonnage globale doit être supérieure "
                                   "à 0 pour enregistrer les stimuli (FEG = %1).")
                        .arg(feg));
    }
    const double ratio = double(feg) / frequency;
    const double divider = std::round(ratio);
    // A relative tolerance: FEG / d computed once and divided back gives d
    // to within a few units in the last place.
    if (!(frequency > 0.0) || divider < 1.0 || divider > double(std::numeric_limits<qint32>::max())
        || std::abs(double(feg) / divider - frequency) > 1e-9 * frequency) {
        throw Error(QStringLiteral("La fréquence du stimulus \"%1\" (%2 Hz) n'est pas la fréquence "
                                   "d'échantillonnage globale (%3 Hz) divisée par un nombre entier.")
                        .arg(title, platform::formatReal(frequency))
                        .arg(feg));
    }
    return int(divider);
}

// ---------------------------------------------------------------- stimulus

TStimulus::TStimulus(const QString &title, double frequency, double duration)
    : m_title(title)
    , m_frequency(frequency)
    , m_duration(duration)
{
    m_values.assign(size_t(sampleCountFor(frequency, duration, title)), 0.0);
}

// Stores the value as given, without the 0/1 rule of "num" signals; the index must lie within the
// samples, as nothing checks it here.
void TStimulus::setValue(qsizetype index, double value)
{
    m_values[size_t(index)] = value;
    m_modified = true;
}

double TStimulus::x(qsizetype index) const
{
    if (!m_x.empty())
        return m_x[size_t(index)];
    return double(index) * 1000.0 / m_frequency;
}

void TStimulus::resize(double duration, qsizetype count)
{
    const size_t before = m_values.size();
    m_values.resize(size_t(count), 0.0);
    // Once filled, m_x must keep one position per sample; those added here are in milliseconds.
    if (!m_x.empty()) {
        m_x.resize(size_t(count));
        for (size_t i = before; i < m_x.size(); ++i)
            m_x[i] = double(i) * 1000.0 / m_frequency;
    }
    m_duration = duration;
}

void TStimulus::applyNumericRule()
{
    if (m_kind != SignalKind::Num)
        return;
    for (double &v : m_values)
        v = numericLevel(v);
}

void TStimulus::LoadText(const QString &path)
{
    QStringList lines = platform::readTextFileLines(path);
    // Blank lines at the end (an editor's last line end) carry no value.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    const bool numeric = m_kind == SignalKind::Num;
    // Set before the loop because a bad line throws halfway, when earlier samples have already
    // changed.
    m_modified = true;
    for (size_t i = 0; i < m_values.size(); ++i) {
        double v = 0.0;
        if (i < size_t(lines.size())) {
            const std::optional<double> read = platform::parseReal(lines[qsizetype(i)]);
            if (!read) {
                throw platform::ConversionError(
                    QStringLiteral("%1 (ligne %2 de \"%3\")")
                        .arg(platform::notARealMessage(lines[qsizetype(i)]))
                        .arg(i + 1)
                        .arg(QDir::toNativeSeparators(path)));
            }
            v = *read;
        }
        m_values[i] = numeric ? numericLevel(v) : v;
    }
}

// The file is read into `raw` before a member changes, so an exception up to there leaves the
// stimulus as it was. The 0/1 rule comes last, on the scaled value: with gain 0.5 and offset 0, a
// raw 1 becomes 0.5, hence 0 for "num".
void TStimulus::LoadBinary(const QString &path, bool extend)
{
    const qint64 m = platform::sampleFileCount(path);
    if (extend && m > MaxSamples) {
        throw Error(QStringLiteral("Le fichier \"%1\" compte plus de %2 échantillons.")
                        .arg(QDir::toNativeSeparators(path))
                        .arg(MaxSamples));
    }
    // Only the values that land in a sample are read.
    const qint64 wanted = extend ? std::max<qint64>(m, qint64(m_values.size()))
                                 : std::min<qint64>(m, qint64(m_values.size()));
    const qint64 used = std::min(m, wanted);
    std::vector<float> raw(static_cast<size_t>(used));
    // Shrinks to the number of values really read, so samples past a short read take 0 below.
    raw.resize(size_t(platform::readSampleFileInto(path, raw.data(), used)));

    if (extend && qint64(m_values.size()) < m) {
        const size_t c = m_values.size();
        // Existing positions are written out first, since x() relies on m_x for the whole signal
        // once it is not empty. At 1000 Hz, 2 samples and a file of 4 values give 0, 1, 0.002,
        // 0.003.
        if (m_x.empty()) {
            m_x.resize(c);
            for (size_t i = 0; i < c; ++i)
                m_x[i] = double(i) * 1000.0 / m_frequency;
        }
        m_x.resize(size_t(m));
        for (size_t k = c; k < size_t(m); ++k)
            m_x[k] = double(k) / m_frequency;
        m_values.resize(size_t(m));
    }
    for (size_t i = 0; i < m_values.size(); ++i) {
        if (i < raw.size())
            m_values[i] = m_gain * double(raw[i]) + m_offset;
        else
            m_values[i] = 0.0;
    }
    applyNumericRule();
    m_modified = true;
}

// ---------------------------------------------------------------- set

TStimuli::TStimuli(const QString &path)
{
    if (!path.isEmpty())
        Read(path);
}

void TStimuli::SetDuration(double duration)
{
    std::vector<qsizetype> counts;
    counts.reserve(m_stimuli.size());
    // With no stimulus to supply a rate, 1 Hz is used, so a duration of 1e11 ms or more is
    // refused.
    if (m_stimuli.empty())
        sampleCountFor(1.0, duration, QString()); // checks the duration itself
    // A refusal throws in this loop, before the next one resizes anything.
    for (const auto &stimulus : m_stimuli)
        counts.push_back(sampleCountFor(stimulus->frequency(), duration, stimulus->title()));
    for (size_t i = 0; i < m_stimuli.size(); ++i)
        m_stimuli[i]->resize(duration, counts[i]);
    m_duration = duration;
    m_modified = true;
}

TStimulus &TStimuli::Add(const QString &title, double frequency)
{
    // The stimulus is built before the vector grows, so a refused rate leaves the set unchanged.
    // The returned reference survives later additions, as the vector holds pointers, and ends with
    // Remove. A title already present is accepted.
    m_stimuli.push_back(std::make_unique<TStimulus>(title, frequency, m_duration));
    m_modified = true;
    return *m_stimuli.back();
}

void TStimuli::Remove(const TStimulus *stimulus)
{
    const auto found = std::find_if(m_stimuli.begin(), m_stimuli.end(),
                                    [&](const auto &held) { return held.get() == stimulus; });
    if (found == m_stimuli.end())
        return;
    m_stimuli.erase(found);
    m_modified = true;
}

TStimulus *TStimuli::Find(const QString &title) const
{
    // Searched from the back so that the last of several equal titles wins.
    for (auto it = m_stimuli.rbegin(); it != m_stimuli.rend(); ++it) {
        if ((*it)->title() == title)
            return it->get();
    }
    return nullptr;
}

bool TStimuli::IsModified() const
{
    return m_modified
           || std::any_of(m_stimuli.begin(), m_stimuli.end(),
                          [](const auto &stimulus) { return stimulus->isModified(); });
}

void TStimuli::setModified(bool modified)
{
    m_modified = modified;
    if (!modified) {
        for (const auto &stimulus : m_stimuli)
            stimulus->setModified(false);
    }
}

} // namespace tavilo::stimuli
