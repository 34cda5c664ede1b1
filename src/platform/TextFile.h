#pragma once

#include "platform/TextEncoding.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;

namespace tavilo::platform {

// Whole-file reads and safe writes. A write goes to a temporary file beside
// the target, is flushed, then replaces the target: a failed write leaves the
// previous file as it was. Failures throw FileError with the reason.
QByteArray readFileBytes(const QString &path);
void writeFileBytes(const QString &path, const QByteArray &bytes);
// The same safe write for content produced piece by piece: `produce` writes
// into the temporary file; if it throws, the target is left untouched.
void writeFileWith(const QString &path, const std::function<void(QIODevice &)> &produce);

// Text with the given encoding and line end; a character the encoding cannot
// hold throws FileError rather than being replaced.
void writeTextFile(const QString &path, const QStringList &lines, TextEncoding encoding,
                   const QString &lineEnd);

// Lines of a text file in either line-end convention, decoded as UTF-8 when
// valid and as Windows-1252 otherwise.
QStringList readTextFileLines(const QString &path, TextEncoding *encodingUsed = nullptr,
                              bool *crlf = nullptr);
// The same for text already read.
QStringList textLines(const QByteArray &bytes, TextEncoding *encodingUsed = nullptr, bool *crlf = nullptr);

// "\r\n" on Windows, "\n" elsewhere.
QString nativeLineEnd();

} // namespace tavilo::platform
