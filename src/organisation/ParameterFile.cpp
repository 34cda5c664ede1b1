/*
 * Builds the table shown for a subject's parameter file from the document's parameter channels and
 * the file's bytes. The channel names are gathered first, and without any of them, or without a
 * file, the default table is returned. Otherwise the first line becomes the header, checked
 * against the channels, and the later lines become rows.
 */
#include "organisation/ParameterFile.h"

#include "platform/TextFile.h"

#include <QFileInfo>

namespace tavilo::organisation {

using namespace document;

QStringList parameterChannelNames(const TXMLROOTType &root)
{
    QStringList names;
    for (const TXMLCANINTType channel : root.CANINT()) {
        if (channel.GENRE() == QLatin1String("PARAMETRE"))
            names << channel.NOM();
    }
    return names;
}

QStringList splitParameterLine(const QString &line)
{
    QStringList cells = line.split(u';');
    // Only one empty cell is dropped, and inner ones are kept so that columns stay aligned:
    // "a;;b;" gives a, empty, b, and "a;;" gives a, empty.
    if (!cells.isEmpty() && cells.last().isEmpty())
        cells.removeLast();
    return cells;
}

QString unknownParameterMessage(const QString &name)
{
    return QStringLiteral("Le canal ") + name + QStringLiteral(" n'existe pas ou n'est pas un paramètre");
}

ParameterTable loadParameterTable(const TXMLROOTType &root, const QString &path)
{
    const QStringList channels = parameterChannelNames(root);
    if (channels.isEmpty() || path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    return parameterTableOf(channels, platform::readFileBytes(path));
}

ParameterTable parameterTableOf(const QStringList &channels, const QByteArray &content)
{
    ParameterTable table;
    table.visible = true;
    if (content.isEmpty()) {
        table.header = channels;
        return table;
    }
    const QStringList lines = platform::textLines(content);
    if (lines.isEmpty())
        return table;
    table.header = splitParameterLine(lines.first());
    for (const QString &name : std::as_const(table.header)) {
        // The comparison is case-sensitive. An unknown name only adds a message; its column and
        // the rows are still loaded.
        if (!channels.contains(name))
            table.messages << unknownParameterMessage(name);
    }
    for (qsizetype i = 1; i < lines.size(); ++i)
        table.rows.append(splitParameterLine(lines[i]));
    return table;
}

} // namespace tavilo::organisation
