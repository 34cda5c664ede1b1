/*
 * Reads and writes simulation files and keeps the sample buffer that plays a prepared signal into
 * a channel. Loading and both imports first build a complete buffer, then pass it to
 * replaceSamples, which applies the whole-number rule and derives the duration. The runner's Index
 * is turned into a sample position by valueAt, from the period alone, while durations go through
 * the rate, feg divided by period.
 */
#include "simulation/GeneratorClass.h"

#include "platform/Error.h"
#include "platform/FileError.h"
#include "platform/Numbers.h"
#include "platform/SampleFile.h"
#include "platform/TextFile.h"
#include "stimuli/StimuliClass.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QtEndian>

#include <algorithm>

namespace tavilo::simulation {

namespace {

constexpr qint64 SampleBytes = 8;

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

void requireSize(qint64 count, const QString &path)
{
    // A count equal to the limit is accepted. Callers test before allocating the sample buffer.
    if (count > stimuli::MaxSamples) {
        throw Error(QStringLiteral("Le fichier \"%1\" compte plus de %2 échantillons.")
                        .arg(native(path))
                        .arg(stimuli::MaxSamples));
    }
}

} // namespace

std::vector<double> readSimFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw platform::FileError(
            QStringLiteral("Impossible de lire \"%1\" : %2").arg(native(path), file.errorString()));
    }
    const qint64 size = file.size();
    if (size == 0)
        throw Error(QStringLiteral("Le fichier simulation \"%1\" est vide : il ne contient aucun échantillon.")
                        .arg(native(path)));
    if (size % SampleBytes != 0) {
        throw Error(QStringLiteral("Le fichier simulation \"%1\" n'est pas valide : sa taille (%2 octets) n'est "
                                   "pas un multiple de 8 octets.")
                        .arg(native(path))
                        .arg(size));
    }
    requireSize(size / SampleBytes, path);
    std::vector<double> samples(static_cast<size_t>(size / SampleBytes));
    if (file.read(reinterpret_cast<char *>(samples.data()), size) != size) {
        throw platform::FileError(
            QStringLiteral("Impossible de lire \"%1\" : %2").arg(native(path), file.errorString()));
    }
    // The conversion is done in place, so the file's byte order does not depend on the machine.
    qFromLittleEndian<double>(samples.data(), qsizetype(samples.size()), samples.data());
    return samples;
}

void writeSimFile(const QString &path, const std::vector<double> &samples)
{
    // The bytes may start uninitialized because the conversion below fills them all.
    QByteArray bytes(qsizetype(samples.size()) * SampleBytes, Qt::Uninitialized);
    qToLittleEndian<double>(samples.data(), qsizetype(samples.size()), bytes.data());
    platform::writeFileBytes(path, bytes);
}

TGenerator::TGenerator(const QString &channel, int feg, int period, bool wholeNumbers)
    : m_channel(channel)
    , m_feg(std::max(1, feg))
    , m_period(std::max(1, period))
    , m_wholeNumbers(wholeNumbers)
{
}

void TGenerator::setTiming(int feg, int period)
{
    // Keeping both at 1 or more protects the division in frequency() and the modulo in valueAt().
    // The stored duration is not recomputed here.
    m_feg = std::max(1, feg);
    m_period = std::max(1, period);
}

QString TGenerator::valueType() const
{
    return m_wholeNumbers ? QStringLiteral("int") : QStringLiteral("float");
}

double TGenerator::frequency() const
{
    return double(m_feg) / m_period;
}

double TGenerator::valueAt(qint32 index) const
{
    // The period is the channel table's whole number: recomputing it from
    // the rate (Trunc(FEG / rate)) can fall one short (FEG 2000, period 15).
    if (index < 1 || (index - 1) % m_period != 0)
        return 0.0;
    // With period 4, Index 9 gives k = 2, while Index 10 has already returned 0.0 above.
    const qint64 k = (qint64(index) - 1) / m_period;
    return k < qint64(m_samples.size()) ? m_samples[size_t(k)] : 0.0;
}

void TGenerator::setDuration(double milliseconds)
{
    // The count comes first: if it throws, neither samples nor duration has changed. At 500
    // samples per second, 10 ms gives 6 samples, at 0, 2, 4, 6, 8 and 10 ms.
    const qsizetype count = stimuli::sampleCountForShownDuration(frequency(), milliseconds, m_channel);
    m_samples.resize(size_t(count), 0.0);
    m_duration = milliseconds;
}

void TGenerator::clear()
{
    // With no samples left, valueAt() gives 0.0 at every Index. The remembered file name stays.
    m_samples.clear();
    m_duration = 0.0;
}

void TGenerator::replaceSamples(std::vector<double> samples)
{
    if (m_wholeNumbers) {
        for (double &v : samples)
            v = stimuli::numericLevel(v);
    }
    m_samples = std::move(samples);
    // Six samples at 500 per second give 5 × 1000 / 500 = 10 ms. The empty case is set apart
    // because size() - 1 is unsigned and would wrap.
    m_duration = m_samples.empty() ? 0.0 : double(m_samples.size() - 1) * 1000.0 / frequency();
}

void TGenerator::importText(const QString &path)
{
    QStringList lines = platform::readTextFileLines(path);
    // Blank lines at the end (an editor's last line end) carry no value.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    requireSize(lines.size(), path);
    // Only the old size is kept, not the old values: 3 lines imported over 5 samples leave the
    // last two at 0.0.
    std::vector<double> samples(std::max(m_samples.size(), size_t(lines.size())), 0.0);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const std::optional<double> read = platform::parseReal(lines[i]);
        if (!read) {
            throw platform::ConversionError(QStringLiteral("%1 (ligne %2 de \"%3\")")
                                                .arg(platform::notARealMessage(lines[i]))
                                                .arg(i + 1)
                                                .arg(native(path)));
        }
        // Values go into the local buffer, so a bad line further down can still throw without
        // touching m_samples.
        samples[size_t(i)] = *read;
    }
    replaceSamples(std::move(samples));
}

void TGenerator::importBinary(const QString &path)
{
    const std::vector<float> values = platform::readSampleFile(path, stimuli::MaxSamples);
    std::vector<double> samples(std::max(m_samples.size(), values.size()), 0.0);
    std::copy(values.begin(), values.end(), samples.begin());
    replaceSamples(std::move(samples));
}

void TGenerator::load(const QString &path)
{
    // A read that throws leaves both the samples and the remembered name alone, as the name is set
    // last.
    replaceSamples(readSimFile(path));
    m_fileName = path;
}

void TGenerator::save() const
{
    if (m_fileName.isEmpty())
        throw Error(QStringLiteral("Le générateur du canal \"%1\" n'a pas encore de fichier.").arg(m_channel));
    // Only samples are written, so a duration of 11 ms at 500 per second, which holds 6 samples,
    // comes back as 10 ms after a load.
    writeSimFile(m_fileName, m_samples);
}

void TGenerator::saveAs(const QString &path)
{
    writeSimFile(path, m_samples);
    // Reached only when the write did not throw, so a failed one leaves save() aimed at the
    // previous file.
    m_fileName = path;
}

} // namespace tavilo::simulation
