#include "platform/TextFile.h"

#include "platform/FileError.h"
#include "platform/SystemErrors.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace tavilo::platform {

QByteArray readFileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw FileError(QStringLiteral("Impossible de lire \"%1\" : %2")
                            .arg(QDir::toNativeSeparators(path), frenchSystemError(file.errorString())));
    }
    // One exact-size read: the text of a large document is read once and
    // parsed in place, so no spare copy or capacity is wanted.
    const qint64 size = file.size();
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    qint64 done = 0;
    while (done < size) {
        const qint64 got = file.read(bytes.data() + done, size - done);
        if (got <= 0)
            break;
        done += got;
    }
    if (done != size) {
        // The file changed under us or cannot be read to its end: take what is there.
        bytes.truncate(qsizetype(std::max<qint64>(done, 0)));
        bytes += file.readAll();
    }
    return bytes;
}

void writeFileWith(const QString &path, const std::function<void(QIODevice &)> &produce)
{
    QSaveFile file(path);
    const auto fail = [&] {
        const QString reason = frenchSystemError(file.errorString());
        file.cancelWriting();
        throw FileError(QStringLiteral("Impossible d'enregistrer \"%1\" : %2")
                            .arg(QDir::toNativeSeparators(path), reason));
    };
    if (!file.open(QIODevice::WriteOnly))
        fail();
    produce(file); // an exception here drops the temporary file
    // QSaveFile buffers: a write refused by the system (disk full, size
    // limit) shows only when the buffer is flushed, and commit() would still
    // replace the target with the truncated text.
    if (!file.flush() || !file.commit())
        fail();
}

void writeFileBytes(const QString &path, const QByteArray &bytes)
{
    writeFileWith(path, [&](QIODevice &device) {
        if (device.write(bytes) != bytes.size())
            throw FileError(QStringLiteral("Impossible d'enregistrer \"%1\" : %2")
                                .arg(QDir::toNativeSeparators(path), frenchSystemError(device.errorString())));
    });
}

void writeTextFile(const QString &path, const QStringList &lines, TextEncoding encoding,
                   const QString &lineEnd)
{
    QString text;
    for (const QString &line : lines) {
        text += line;
        text += lineEnd;
    }
    const EncodeResult encoded = encode(text, encoding);
    if (encoded.unrepresentableAt >= 0) {
        throw FileError(QStringLiteral("Impossible d'enregistrer \"%1\" : le caractère U+%2 "
                                       "ne peut pas être écrit en %3")
                            .arg(QDir::toNativeSeparators(path))
                            .arg(uint(encoded.unrepresentable), 4, 16, QChar(u'0'))
                            .arg(QString::fromLatin1(encodingName(encoding))));
    }
    writeFileBytes(path, encoded.bytes);
}

QStringList readTextFileLines(const QString &path, TextEncoding *encodingUsed, bool *crlf)
{
    const QByteArray bytes = readFileBytes(path);
    const TextEncoding encoding = guessEncoding(bytes);
    if (encodingUsed)
        *encodingUsed = encoding;
    if (crlf)
        *crlf = bytes.contains("\r\n");
    QString text = decode(bytes, encoding);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the final line end does not start another line
    return lines;
}

QString nativeLineEnd()
{
#ifdef Q_OS_WIN
    return QStringLiteral("\r\n");
#else
    return QStringLiteral("\n");
#endif
}

} // namespace tavilo::platform
