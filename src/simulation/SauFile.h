#pragma once

#include <QString>

#include <vector>

namespace tavilo::simulation {

// A recorded data file (".sau"): the values as a headerless run of
// little-endian 32-bit floats. Written safely: a failure leaves any previous
// file as it was (platform::FileError).
void writeSauFile(const QString &path, const std::vector<float> &values);

// Every whole value of a ".sau" file (bytes past the last whole value are
// ignored). A file of more than `maxCount` values is refused with
// tavilo::Error naming it, before anything is read.
std::vector<float> readSauFile(const QString &path, qint64 maxCount);

} // namespace tavilo::simulation
