/*
 * Reads and writes sample files, and ties a file name to its channel, rate and folder. Names are
 * built by appending parts to the channel and read back by counting underscores from the end, so
 * both directions must use the same FileNameOptions. The channel found that way is looked up in
 * the channel table, whose period gives the rate. Inspection entries work alike: a prefix marks
 * the test ones, and the entry itself names the folder.
 */
#include "inspection/DataFiles.h"

#include "document/XMLClasses.h"
#include "hardware/InfoCanaux.h"
#include "organisation/Subjects.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/SampleFile.h"

#include <QDir>
#include <QDirIterator>

#include <algorithm>
#include <limits>

namespace tavilo::inspection {

qint64 sampleCountOf(const QString &path)
{
    return platform::sampleFileCount(path);
}

qint64 readSamplesInto(const QString &path, float *target, qint64 count)
{
    return platform::readSampleFileInto(path, target, count);
}

std::vector<float> readSamples(const QString &path)
{
    return platform::readSampleFile(path, std::numeric_limits<qint64>::max());
}

void writeSamples(const QString &path, std::span<const float> values)
{
    // Checked before the platform call, so a refused write leaves an existing file as it was.
    if (values.empty())
        throw Error(EmptyCurveWriteMessage);
    platform::writeSampleFile(path, values);
}

void writeSamples(const QString &path, std::span<const double> values)
{
    if (values.empty())
        throw Error(EmptyCurveWriteMessage);
    platform::writeSampleFile(path, values);
}

FileNameOptions fileNameOptions(const document::TXMLROOTType &root)
{
    const document::TXMLFORMATNOMFICHIERSSAVEType format = root.FORMATNOMFICHIERSSAVE();
    FileNameOptions options;
    options.trialTypeName = format.UseNOMST() != 0;
    options.sessionName = format.UseNOMSESSION() != 0;
    options.sessionNumber = format.UseNUMSESSION() != 0;
    options.trialNumber = format.UseNUMESSAI() != 0;
    return options;
}

QString dataFileName(const FileNameOptions &options, const QString &channel, const QString &trialType,
                     const QString &sessionName, int sessionNumber, int trialNumber)
{
    // With all four parts, channel EMG, type Go, session A and numbers 2 and 5 give
    // "EMG_Go_A_S2_E5.sau".
    QString name = channel;
    if (options.trialTypeName)
        name += u'_' + trialType;
    if (options.sessionName)
        name += u'_' + sessionName;
    if (options.sessionNumber)
        name += QStringLiteral("_S") + QString::number(sessionNumber);
    if (options.trialNumber)
        name += QStringLiteral("_E") + QString::number(trialNumber);
    return name + DataFileSuffix;
}

std::optional<QString> channelOfFileName(const QString &fileName, int partCount)
{
    // Cuts at the last dot, where curveTitle cuts at the first: "a.b.sau" gives the channel "a.b"
    // but the title "a".
    if (partCount <= 0) {
        const qsizetype dot = fileName.lastIndexOf(u'.');
        return dot < 0 ? fileName : fileName.left(dot);
    }
    // Counting from the end lets a channel name hold underscores itself: "EMG_1_S2_E5.sau" with
    // two parts gives "EMG_1".
    int met = 0;
    for (qsizetype i = fileName.size() - 1; i >= 0; --i) {
        if (fileName[i] == u'_' && ++met == partCount)
            return fileName.left(i);
    }
    return std::nullopt;
}

QString curveTitle(const QString &fileName)
{
    const qsizetype dot = fileName.indexOf(u'.');
    return dot < 0 ? fileName : fileName.left(dot);
}

QString fileGroup(const QString &fileName)
{
    const qsizetype first = fileName.indexOf(u'_');
    if (first < 0)
        return {};
    const qsizetype second = fileName.indexOf(u'_', first + 1);
    // Without a second underscore the extension stays in the text: "EMG_S1.sau" gives "S1.sau",
    // which is a different group from the "S1" of "EMG_S1_E2.sau".
    return second < 0 ? fileName.mid(first + 1) : fileName.mid(first + 1, second - first - 1);
}

std::vector<int> groupShades(const QStringList &fileNames)
{
    std::vector<int> shades;
    shades.reserve(std::size_t(fileNames.size()));
    for (qsizetype i = 0; i < fileNames.size(); ++i) {
        // Only neighbours are compared, so the groups S1, S1, S2, S1 give 0, 0, 1, 0; the result
        // depends on the order of the list.
        if (i == 0)
            shades.push_back(0);
        else
            shades.push_back(fileGroup(fileNames[i]) == fileGroup(fileNames[i - 1]) ? shades.back() : 1 - shades.back());
    }
    return shades;
}

std::optional<double> channelRate(const hardware::TInfoCanaux &table, int feg, const QString &channel)
{
    const int row = table.indexOf(channel);
    if (row < 0)
        return std::nullopt;
    const int period = table.cell(hardware::TInfoCanaux::Period, row).toInt();
    // A period that is not a number converts to 0 and ends here too, which also keeps the division
    // below from a zero divisor.
    if (period <= 0 || feg <= 0)
        return std::nullopt;
    return double(feg) / period;
}

DataFileChannel dataFileChannel(const QString &fileName, const FileNameOptions &options,
                                const hardware::TInfoCanaux &table, int feg)
{
    DataFileChannel found;
    // A name with too few parts leaves both fields empty. A channel that was read but has no
    // usable rate keeps its name, so a caller can still show it.
    if (const std::optional<QString> channel = channelOfFileName(fileName, options.partCount())) {
        found.channel = *channel;
        found.rate = channelRate(table, feg, *channel);
    }
    return found;
}

QString unknownChannelMessage(const QString &channel)
{
    return QStringLiteral("le canal \"%1\" est inconnu !").arg(channel);
}

QStringList inspectionEntries(const document::TXMLROOTType &root)
{
    QStringList entries;
    for (const document::TXMLSUJETType subject : root.SUJET())
        entries << subject.NOM();
    for (const document::TXMLSTType trialType : root.ST())
        entries << TestEntryPrefix + trialType.NOM();
    return entries;
}

bool isTestEntry(const QString &entry)
{
    return entry.startsWith(TestEntryPrefix);
}

QString entryDirectory(const QString &experimentsDirectory, const QString &entry)
{
    // The same rule as a subject's own folder: one plain name inside RepManips.
    return platform::withTrailingSeparator(organisation::subjectDataDirectory(experimentsDirectory, entry));
}

QStringList listDataFiles(const QString &directory)
{
    QStringList names;
    // Without a flag for subdirectories only the folder itself is listed. Hidden files have to be
    // asked for explicitly.
    QDirIterator it(directory, QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        if (name.endsWith(DataFileSuffix, Qt::CaseInsensitive))
            names << name;
    }
    // The file systems the executor writes to list a folder in name order,
    // letter case aside; here the system's own order (hash order on many
    // Linux file systems) would scatter a trial's files over the list.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        // The second comparison orders names that differ only in case, "A.sau" before "a.sau";
        // std::sort is not stable and could otherwise leave them in either order.
        const int order = QString::compare(a, b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}

} // namespace tavilo::inspection
