#include "description/FunctionLibraries.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>

namespace tavilo::description {

QStringList libraryNames(const QString &directory)
{
    if (directory.isEmpty())
        return {};
    const QString suffix = platform::sharedLibrarySuffix();
    QDir folder(directory);
    folder.setNameFilters({QLatin1Char('*') + suffix});
    folder.setFilter(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    folder.setSorting(QDir::Name | QDir::IgnoreCase);
    QStringList names;
    for (const QString &file : folder.entryList()) {
        QString name = file;
        name.remove(name.indexOf(suffix, 0, Qt::CaseInsensitive), suffix.size());
        names << name;
    }
    return names;
}

QString assignCaption(const QString &libraryName)
{
    return QStringLiteral("Affecter \"") + libraryName + QLatin1Char('"');
}

} // namespace tavilo::description
