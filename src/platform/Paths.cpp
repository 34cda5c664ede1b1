#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>

namespace tavilo::platform {

QString withTrailingSeparator(const QString &directory)
{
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

} // namespace tavilo::platform
