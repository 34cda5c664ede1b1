#pragma once

#include <QString>

#include <vector>

namespace tavilo::simulation {

// A recorded data file (".sau"): the values as a headerless run of
// little-endian 32-bit floats. Written safely: a failure leaves any previous
// file as it was (platform::FileError).
void writeSauFile(const QString &path, const std::vector<float> &values);

} // namespace tavilo::simulation
