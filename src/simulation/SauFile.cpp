#include "simulation/SauFile.h"

#include "platform/Error.h"
#include "platform/FileError.h"
#include "platform/TextFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QtEndian>

namespace tavilo::simulation {

void writeSauFile(const QString &path, const std::vector<float> &values)
{
    QByteArray bytes(qsizetype(values.size() * sizeof(float)), Qt::Uninitialized);
    qToLittleEndian<float>(values.data(), qsizetype(values.size()), bytes.data());
    platform::writeFileBytes(path, bytes);
}

std::vector<float> readSauFile(const QString &path, qint64 maxCount)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw platform::FileError(QStringLiteral("Impossible de lire \"%1\" : %2")
                                      .arg(QDir::toNativeSeparators(path), file.errorString()));
    }
    const qint64 count = file.size() / qint64(sizeof(float));
    if (count > maxCount) {
        throw Error(QStringLiteral("Le fichier \"%1\" compte plus de %2 échantillons.")
                        .arg(QDir::toNativeSeparators(path))
                        .arg(maxCount));
    }
    std::vector<float> values(static_cast<size_t>(count));
    const qint64 bytes = count * qint64(sizeof(float));
    if (bytes > 0 && file.read(reinterpret_cast<char *>(values.data()), bytes) != bytes) {
        throw platform::FileError(QStringLiteral("Impossible de lire \"%1\" : %2")
                                      .arg(QDir::toNativeSeparators(path), file.errorString()));
    }
    qFromLittleEndian<float>(values.data(), qsizetype(values.size()), values.data());
    return values;
}

} // namespace tavilo::simulation
