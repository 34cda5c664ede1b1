/*
 * Reads and writes raw runs of 4-byte floats. Reading a whole file goes in two steps:
 * sampleFileCount sizes the buffer, then readSampleFileInto opens the file again and fills it, so
 * the count is checked anew. Both write overloads share one template that narrows to float and
 * hands blocks to the device supplied by writeFileWith. Failures leave as exceptions.
 */
#include "platform/SampleFile.h"

#include "platform/Error.h"
#include "platform/FileError.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <bit>

namespace tavilo::platform {

namespace {

[[noreturn]] void cannotRead(const QString &path, const QString &reason)
{
    throw FileError(QStringLiteral("Impossible de lire \"%1\" : %2").arg(QDir::toNativeSeparators(path), reason));
}

void openForReading(QFile &file)
{
    if (!file.open(QIODevice::ReadOnly))
        cannotRead(file.fileName(), file.errorString());
}

template <typename Value>
void writeConverted(const QString &path, std::span<const Value> values)
{
    writeFileWith(path, [&](QIODevice &device) {
        // In blocks, so that a long signal is never copied whole.
        constexpr std::size_t block = 65536;
        std::vector<float> samples;
        // clear() keeps this capacity, so every block reuses one allocation.
        samples.reserve(std::min(block, values.size()));
        for (std::size_t start = 0; start < values.size(); start += block) {
            // The last block may be shorter: 150000 values go out as 65536, 65536 and 18928.
            const std::size_t end = std::min(values.size(), start + block);
            samples.clear();
            for (std::size_t i = start; i < end; ++i)
                samples.push_back(qToLittleEndian(float(values[i])));
            const qint64 bytes = qint64(samples.size() * sizeof(float));
            if (device.write(reinterpret_cast<const char *>(samples.data()), bytes) != bytes) {
                throw FileError(QStringLiteral("Impossible d'enregistrer \"%1\" : %2")
                                    .arg(QDir::toNativeSeparators(path), device.errorString()));
            }
        }
    });
}

} // namespace

qint64 sampleFileCount(const QString &path)
{
    QFile file(path);
    openForReading(file);
    return file.size() / qint64(sizeof(float));
}

qint64 readSampleFileInto(const QString &path, float *target, qint64 count)
{
    QFile file(path);
    openForReading(file);
    const qint64 available = file.size() / qint64(sizeof(float));
    // A negative count becomes 0 and a large one is cut to the file: 10 bytes hold 2 samples, so
    // asking for 5 reads 2. `target` must have room for that many.
    const qint64 wanted = std::clamp<qint64>(count, 0, available);
    const qint64 bytes = wanted * qint64(sizeof(float));
    qint64 done = 0;
    char *out = reinterpret_cast<char *>(target);
    while (done < bytes) {
        const qint64 got = file.read(out + done, bytes - done);
        // A read may return less than asked, so the loop goes on; 0 must end it as an error, or a
        // file cut short meanwhile would loop forever.
        if (got <= 0)
            cannotRead(path, got < 0 ? file.errorString() : QStringLiteral("fin de fichier inattendue"));
        done += got;
    }
    if constexpr (std::endian::native != std::endian::little) {
        for (qint64 i = 0; i < wanted; ++i)
            target[i] = qFromLittleEndian(target[i]);
    }
    return wanted;
}

std::vector<float> readSampleFile(const QString &path, qint64 maxCount)
{
    const qint64 count = sampleFileCount(path);
    // Checked before the vector is allocated, so an oversized file costs no memory.
    if (count > maxCount) {
        throw Error(QStringLiteral("Le fichier \"%1\" compte plus de %2 échantillons.")
                        .arg(QDir::toNativeSeparators(path))
                        .arg(maxCount));
    }
    std::vector<float> samples(std::size_t(count), 0.0f);
    // If the file shrank since it was counted, the unread tail is dropped instead of being
    // returned as zeros; if it grew, the extra samples are left out.
    samples.resize(std::size_t(readSampleFileInto(path, samples.data(), count)));
    return samples;
}

void writeSampleFile(const QString &path, std::span<const float> values)
{
    writeConverted(path, values);
}

void writeSampleFile(const QString &path, std::span<const double> values)
{
    writeConverted(path, values);
}

} // namespace tavilo::platform
