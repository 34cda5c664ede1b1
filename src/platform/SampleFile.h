#pragma once

// Files of samples: a headerless run of little-endian single-precision
// floats, as the executor records them (".sau") and the simulation writes
// them. Bytes past the last whole sample are ignored.

#include <QString>

#include <span>
#include <vector>

namespace tavilo::platform {

// The number of whole samples: the file's size div 4. Throws FileError when
// the file cannot be opened.
qint64 sampleFileCount(const QString &path);

// Reads up to `count` samples from the start of the file into `target`;
// returns how many were read. Throws FileError.
qint64 readSampleFileInto(const QString &path, float *target, qint64 count);

// Every whole sample. A file of more than `maxCount` samples is refused with
// Error naming it, before anything is read; FileError when it cannot be read.
std::vector<float> readSampleFile(const QString &path, qint64 maxCount);

// Writes the values, each as a single-precision sample, as the whole content
// of the file, through a temporary file so that a failed write keeps the old
// one (FileError).
void writeSampleFile(const QString &path, std::span<const float> values);
void writeSampleFile(const QString &path, std::span<const double> values);

} // namespace tavilo::platform
