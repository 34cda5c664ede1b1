#include "platform/TextFile.h"

#include "platform/FileError.h"
#include "platform/SystemErrors.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cerrno>

namespace tavilo::platform {

QString systemErrorText(int code, const QString &fallback)
{
    switch (code) {
#ifdef ENOSPC
    case ENOSPC:
        return QStringLiteral("plus de place sur le disque");
#endif
#ifdef EDQUOT
    case EDQUOT:
        return QStringLiteral("quota d'espace disque dépassé");
#endif
#ifdef EFBIG
    case EFBIG:
        return QStringLiteral("fichier trop volumineux pour le système de fichiers");
#endif
    case EACCES:
    case EPERM:
        return QStringLiteral("accès refusé");
#ifdef EROFS
    case EROFS:
        return QStringLiteral("support en lecture seule");
#endif
    case EIO:
        return QStringLiteral("erreur d'entrée-sortie du support");
    case ENOENT:
        return QStringLiteral("dossier ou fichier introuvable");
    case ENOTDIR:
        return QStringLiteral("un élément du chemin n'est pas un dossier");
    case EISDIR:
        return QStringLiteral("le chemin désigne un dossier");
    case ENAMETOOLONG:
        return QStringLiteral("nom de fichier trop long");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("trop de fichiers ouverts");
    default:
        break;
    }
    // Another failure: the system's own words, in French when they are known.
    if (!fallback.isEmpty() && fallback != QLatin1String("Unknown error"))
        return frenchSystemError(fallback);
    return code > 0 ? QStringLiteral("erreur système %1").arg(code) : QStringLiteral("cause inconnue");
}

QByteArray readFileBytes(const QString &path)
{
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        const int code = errno;
        throw FileError(QStringLiteral("Impossible de lire \"%1\" : %2")
                            .arg(QDir::toNativeSeparators(path), systemErrorText(code, file.errorString())));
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
    // The system's error code is taken right after the call that failed:
    // the file layer's own text is often "Unknown error", and in English.
    const auto fail = [&](int code) {
        const QString reason = systemErrorText(code, file.errorString());
        file.cancelWriting();
        throw FileError(QStringLiteral("Impossible d'enregistrer \"%1\" : %2")
                            .arg(QDir::toNativeSeparators(path), reason));
    };
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        fail(errno);
    try {
        produce(file); // an exception here drops the temporary file
    } catch (const DeviceWriteFailure &failure) {
        fail(failure.code());
    }
    // QSaveFile buffers: a write refused by the system (disk full, size
    // limit) shows only when the buffer is flushed, and commit() would still
    // replace the target with the truncated text.
    errno = 0;
    if (!file.flush())
        fail(errno);
    errno = 0;
    if (!file.commit())
        fail(errno);
}

void writeFileBytes(const QString &path, const QByteArray &bytes)
{
    writeFileWith(path, [&](QIODevice &device) {
        errno = 0;
        if (device.write(bytes) != bytes.size())
            throw DeviceWriteFailure(errno, device.errorString());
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
    return textLines(readFileBytes(path), encodingUsed, crlf);
}

QStringList textLines(const QByteArray &bytes, TextEncoding *encodingUsed, bool *crlf)
{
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
