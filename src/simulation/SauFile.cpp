/*
 * Converts the values to little-endian bytes in memory, then writes them in one call.
 */
#include "simulation/SauFile.h"

#include "platform/TextFile.h"

#include <QByteArray>
#include <QtEndian>

namespace tavilo::simulation {

void writeSauFile(const QString &path, const std::vector<float> &values)
{
    // Left uninitialized because the conversion below fills all of it.
    QByteArray bytes(qsizetype(values.size() * sizeof(float)), Qt::Uninitialized);
    qToLittleEndian<float>(values.data(), qsizetype(values.size()), bytes.data());
    platform::writeFileBytes(path, bytes);
}

} // namespace tavilo::simulation
