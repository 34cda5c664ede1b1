/*
 * Finds the page's icons by name: an SVG file under the root directory comes first, and a standard
 * icon of the application's style takes its place when the file is absent or gives no image.
 * kindIcon turns a function kind into such a name and goes the same way.
 */
#include "description/ui/DescriptionIcons.h"

#include "platform/Paths.h"
#include "shell/Configuration.h"

#include <QApplication>
#include <QFileInfo>
#include <QHash>
#include <QStyle>

namespace tavilo::description {

namespace {

QStyle::StandardPixmap fallback(const QString &name)
{
    static const QHash<QString, QStyle::StandardPixmap> standard = {
        {QStringLiteral("delete_edit"), QStyle::SP_DialogDiscardButton},
        {QStringLiteral("write_obj"), QStyle::SP_FileDialogDetailedView},
        {QStringLiteral("pin"), QStyle::SP_DialogApplyButton},
        {QStringLiteral("bloc_debut"), QStyle::SP_MediaPlay},
        {QStringLiteral("bloc_fin"), QStyle::SP_MediaStop},
        {QStringLiteral("bloc_if"), QStyle::SP_ArrowRight},
        {QStringLiteral("bloc_for_do"), QStyle::SP_BrowserReload},
    };
    // "action", "traitement" and "stimulus" have no entry, so without their files they all show
    // the plain file icon.
    return standard.value(name, QStyle::SP_FileIcon);
}

} // namespace

QIcon descriptionIcon(const QString &name)
{
    const QString file = platform::withTrailingSeparator(shell::programConfiguration().RepRacine)
                         + QStringLiteral("Icons/") + name + QStringLiteral(".svg");
    if (QFileInfo::exists(file)) {
        const QIcon icon(file);
        // A file can exist and still yield no image. A scalable icon may list no sizes, so a 16 by
        // 16 rendering is tried before giving up.
        if (!icon.availableSizes().isEmpty() || !icon.pixmap(16, 16).isNull())
            return icon;
    }
    return QApplication::style()->standardIcon(fallback(name));
}

QIcon kindIcon(const QString &genre)
{
    if (genre == QLatin1String("A"))
        return descriptionIcon(QStringLiteral("action"));
    if (genre == QLatin1String("T"))
        return descriptionIcon(QStringLiteral("traitement"));
    // Any kind other than "A" and "T", an empty one included, ends here.
    return descriptionIcon(QStringLiteral("stimulus"));
}

} // namespace tavilo::description
