#pragma once

// What the fuzz targets share: a check that ends the run the way a crash
// does, so that the fuzzer keeps the input and the replay fails on it.

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace tavilo::fuzz {

[[noreturn]] inline void fail(const char *what, const QString &detail = {})
{
    std::fprintf(stderr, "fuzz check failed: %s %s\n", what, detail.toLocal8Bit().constData());
    std::abort();
}

inline void require(bool condition, const char *what, const QString &detail = {})
{
    if (!condition)
        fail(what, detail);
}

inline QByteArray bytesOf(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

} // namespace tavilo::fuzz
