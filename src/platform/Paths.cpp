/*
 * Builds file paths and does the few disk operations that need more care than a bare Qt call. The
 * directory functions go through withTrailingSeparator, so callers can append a name directly.
 * Lookup and renaming consult the disk at the time of the call and keep no state.
 */
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tavilo::platform {

QString withTrailingSeparator(const QString &directory)
{
    // An empty directory stays empty: adding "/" would turn a relative path into one from the
    // root.
    if (directory.isEmpty() || directory.endsWith(u'/') || directory.endsWith(QDir::separator()))
        return directory;
    return directory + QLatin1Char('/');
}

QString directoryOf(const QString &filePath)
{
    return withTrailingSeparator(QFileInfo(filePath).absolutePath());
}

QString findFileIgnoringCase(const QString &directory, const QString &name)
{
    const QString dir = withTrailingSeparator(directory);
    const QString exact = dir + name;
    if (QFileInfo::exists(exact))
        return exact;
    // An empty directory means the current one, yet the result keeps its empty prefix.
    const QStringList entries = QDir(dir.isEmpty() ? QStringLiteral(".") : dir)
                                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir + entry;
    }
    return exact;
}

QString programFileName(const QString &baseName)
{
#ifdef Q_OS_WIN
    return baseName + QStringLiteral(".exe");
#else
    return baseName;
#endif
}

QString homeDirectory()
{
    return withTrailingSeparator(QDir::homePath());
}

QString sharedLibrarySuffix()
{
#if defined(Q_OS_WIN)
    return QStringLiteral(".dll");
#elif defined(Q_OS_MACOS)
    return QStringLiteral(".dylib");
#else
    return QStringLiteral(".so");
#endif
}

bool isSafeFileNamePart(const QString &name)
{
    bool onlyDotsAndBlanks = true;
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c == u':' || c.category() == QChar::Other_Control)
            return false;
        if (c != u'.' && !c.isSpace())
            onlyDotsAndBlanks = false;
    }
    // An empty name never enters the loop, so it is refused here too.
    return !onlyDotsAndBlanks;
}

bool renameWithoutReplacing(const QString &from, const QString &to)
{
    const QFileInfo target(to);
    // exists() follows links and is false for a dangling one, hence the separate isSymLink() test.
    const bool taken = (target.exists() || target.isSymLink()) && from.compare(to, Qt::CaseInsensitive) != 0;
    return !taken && QDir().rename(from, to);
}

bool removeFileOrTree(const QString &path)
{
    const QFileInfo info(path);
    // isDir() is true for a link to a folder, so links must be sorted out first.
    if (info.isSymLink() || !info.isDir())
        return QFile::remove(path);
    return QDir(path).removeRecursively();
}

} // namespace tavilo::platform
