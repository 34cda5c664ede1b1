#include "platform/SystemErrors.h"

#include <cerrno>
#include <cstring>

namespace tavilo::platform {

namespace {

struct KnownError
{
    int code;
    const char *english; // the C library's text in the "C" locale
    const char *french;
};

// The failures a user meets when saving, reading, renaming or deleting
// files and directories, or starting a program.
const KnownError kErrors[] = {
    {ENOENT, "No such file or directory", "Fichier ou dossier introuvable"},
    {EACCES, "Permission denied", "Accès refusé"},
    {EPERM, "Operation not permitted", "Opération non autorisée"},
    {ENOSPC, "No space left on device", "Plus d'espace disponible sur le disque"},
    {EROFS, "Read-only file system", "Le disque n'est accessible qu'en lecture"},
    {EEXIST, "File exists", "Le fichier existe déjà"},
    {EISDIR, "Is a directory", "C'est un dossier"},
    {ENOTDIR, "Not a directory", "Un élément du chemin n'est pas un dossier"},
    {ENOTEMPTY, "Directory not empty", "Le dossier n'est pas vide"},
    {EBUSY, "Device or resource busy", "Le fichier ou le périphérique est occupé"},
    {EMFILE, "Too many open files", "Trop de fichiers ouverts"},
    {ENAMETOOLONG, "File name too long", "Nom de fichier trop long"},
    {EFBIG, "File too large", "Fichier trop volumineux"},
    {EIO, "Input/output error", "Erreur d'entrée-sortie"},
    {EXDEV, "Invalid cross-device link", "Déplacement impossible entre deux disques"},
    {ELOOP, "Too many levels of symbolic links", "Trop de liens symboliques"},
    {ETXTBSY, "Text file busy", "Le programme est en cours d'utilisation"},
    {ENOEXEC, "Exec format error", "Ce fichier n'est pas un programme exécutable"},
#ifdef EDQUOT
    {EDQUOT, "Disk quota exceeded", "Quota du disque dépassé"},
#endif
};

QString systemText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

} // namespace

QString frenchSystemError(const QString &text)
{
    QString french = text;
    for (const KnownError &error : kErrors) {
        // The system may already speak another language than English: its
        // own text for the number is recognised as well.
        for (const QString &known : {QString::fromLatin1(error.english), systemText(error.code)}) {
            if (!known.isEmpty())
                french.replace(known, QString::fromUtf8(error.french));
        }
    }
    return french;
}

} // namespace tavilo::platform
