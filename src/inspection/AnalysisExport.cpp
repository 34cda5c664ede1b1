/*
 * Gathers the data files of a subject into one binary file, tying each to a trial by its name and
 * to a channel through the channel table. The work goes in two passes, because counts precede the
 * items they count: channels and trial records are first built in memory, then written in one run
 * through Writer. Trials take their files out of a shared list of remaining names, so a file
 * serves one trial at most. Sessions, trials, channels and trial types are numbered from 1, and a
 * position of 0 means not found. Trials of unknown type and files of unknown channel are collected
 * for a message to the user.
 */
#include "inspection/AnalysisExport.h"

#include "document/XMLClasses.h"
#include "hardware/InfoCanaux.h"
#include "inspection/DataFiles.h"
#include "platform/FileError.h"
#include "platform/TextEncoding.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <limits>
#include <vector>

namespace tavilo::inspection {

using namespace document;

namespace {

// A data file of the subject whose channel is in the channel table.
struct KnownFile
{
    QString name;
    int channel = 0; // position in the channel section, from 1
    float rate = 0.0f;
};

// One trial to be written. Its session and trial type are positions from 1; a trial of unknown
// type never becomes a record, but one without files does, with a file count of 0.
struct Record
{
    int session = 0;
    int trialType = 0;
    std::vector<KnownFile> files;
};

// Turns values into the bytes of the format, on a device it does not own. Every write goes through
// bytes(), which throws when the device takes less than it was given, so callers check nothing.
// The path serves only for error messages.
class Writer
{
public:
    Writer(QIODevice &device, const QString &path)
        : m_device(device)
        , m_path(path)
    {
    }

    void integer(qint32 value)
    {
        const qint32 little = qToLittleEndian(value);
        bytes(reinterpret_cast<const char *>(&little), sizeof little);
    }

    void real(float value)
    {
        const float little = qToLittleEndian(value);
        bytes(reinterpret_cast<const char *>(&little), sizeof little);
    }

    void text(const QString &value)
    {
        // The whole name is encoded before any of it is written, so a refused name leaves no
        // partial text. The message gives the character in hexadecimal, padded to four digits: "Ж"
        // appears as U+0416.
        const platform::EncodeResult encoded = platform::encode(value, platform::TextEncoding::Windows1252);
        if (encoded.unrepresentableAt >= 0) {
            throw Error(QStringLiteral("Le nom \"%1\" ne peut pas être écrit dans le fichier pour analyse : le "
                                       "caractère U+%2 n'existe pas en ANSI")
                            .arg(value)
                            .arg(uint(encoded.unrepresentable), 4, 16, QChar(u'0')));
        }
        bytes(encoded.bytes.constData(), encoded.bytes.size());
        bytes("|", 1);
    }

    // The first `count` samples of the data file, unchanged.
    void samples(const QString &file, qint64 count)
    {
        QFile input(file);
        if (!input.open(QIODevice::ReadOnly))
            fail(file, input.errorString(), "Impossible de lire");
        QByteArray buffer;
        // Counted in bytes, 4 per sample. They are copied as they stand, without the byte-order
        // conversion that integer() and real() apply.
        qint64 left = count * qint64(sizeof(float));
        while (left > 0) {
            // At most 1 MiB at a time, so memory use does not grow with the recording: 2.5 MiB
            // take pieces of 1, 1 and 0.5 MiB if each read is full.
            buffer = input.read(std::min<qint64>(left, 1 << 20));
            // Nothing read while bytes are still due means an error or a file shorter than
            // announced. Going on would loop forever, and stopping quietly would leave fewer
            // samples than the count already written.
            if (buffer.isEmpty())
                fail(file, input.errorString(), "Impossible de lire");
            bytes(buffer.constData(), buffer.size());
            left -= buffer.size();
        }
    }

private:
    void bytes(const char *data, qint64 size)
    {
        if (m_device.write(data, size) != size)
            fail(m_path, m_device.errorString(), "Impossible d'enregistrer");
    }

    [[noreturn]] static void fail(const QString &path, const QString &reason, const char *what)
    {
        throw platform::FileError(QStringLiteral("%1 \"%2\" : %3")
                                      .arg(QLatin1String(what), QDir::toNativeSeparators(path), reason));
    }

    QIODevice &m_device;
    QString m_path;
};

// Throws instead of replacing the characters: the name becomes part of a path, and "a/b" would
// place the file in another folder.
void refuseSeparators(const QString &name, const QString &what)
{
    if (name.contains(u'/') || name.contains(u'\\') || name.contains(u':')) {
        throw Error(QStringLiteral("%1 \"%2\" ne peut pas servir de nom de fichier : il contient / \\ ou :")
                        .arg(what, name));
    }
}

// The part of a file name from the first "_S<s>_E<t>" on, without ".sau",
// is exactly that key.
bool belongsToTrial(const QString &fileName, const QString &key)
{
    // With the key "_S1_E1", "A_S1_E1.sau" leaves "_S1_E1" and matches, while "A_S1_E12.sau"
    // leaves "_S1_E12" and does not. A mere search for the key would give trial 1 the files of
    // trial 12.
    const qsizetype at = fileName.indexOf(key);
    if (at < 0)
        return false;
    QString rest = fileName.mid(at);
    if (rest.endsWith(DataFileSuffix, Qt::CaseInsensitive))
        rest.chop(DataFileSuffix.size());
    return rest == key;
}

// Channel names are listed once whatever their letter case.
int channelPosition(const QStringList &channels, const QString &name)
{
    for (int c = 0; c < channels.size(); ++c) {
        if (QString::compare(channels[c], name, Qt::CaseInsensitive) == 0)
            return c + 1;
    }
    return 0;
}

int trialTypePosition(const QStringList &trialTypes, const QString &name)
{
    // A missing name gives -1, hence 0. Unlike channel names, trial types must match in letter
    // case.
    return int(trialTypes.indexOf(name)) + 1;
}

} // namespace

// True for a subject without sessions, as there is none left to do.
bool allSessionsDone(const TXMLSUJETType &subject)
{
    for (const TXMLSESSIONType session : subject.SESSION()) {
        if (session.PercentDone() != 100)
            return false;
    }
    return true;
}

// For experiment "Exp1" and subject "S01" the file is "Exp1S01.adw" in the subject's folder.
QString analysisFilePath(const QString &experimentsDirectory, const QString &experimentName,
                         const QString &subjectName)
{
    refuseSeparators(experimentName, QStringLiteral("Le nom de l'expérience"));
    return entryDirectory(experimentsDirectory, subjectName) + experimentName + subjectName
           + QStringLiteral(".adw");
}

AnalysisExportResult writeAnalysisFile(const TXMLROOTType &root, int subjectIndex,
                                       const hardware::TInfoCanaux &table,
                                       const QString &experimentsDirectory,
                                       const std::function<void(int sessionsDone)> &progress)
{
    const TXMLSUJETType subject = root.SUJET().Items(subjectIndex);
    const QString subjectName = subject.NOM();
    const QString directory = entryDirectory(experimentsDirectory, subjectName);
    AnalysisExportResult result;
    result.path = analysisFilePath(experimentsDirectory, root.EXPERIENCE().NOM(), subjectName);

    // Case-insensitive name order: the file order inside each record.
    QStringList remaining = listDataFiles(directory);
    // No file is created here: `written` stays false, though the path is already filled in.
    if (remaining.isEmpty())
        return result;

    const int feg = root.EXPERIENCE().FEG();
    const FileNameOptions options = fileNameOptions(root);
    QStringList channels;
    QHash<QString, DataFileChannel> fileChannels;
    for (const QString &name : remaining) {
        const DataFileChannel found = dataFileChannel(name, options, table, feg);
        fileChannels.insert(name, found);
        // The list comes from the data files, not from the whole table, so a channel nobody
        // recorded is absent. Names differing only in case count once, in the spelling met first.
        if (found.rate && channelPosition(channels, found.channel) == 0)
            channels << found.channel;
    }
    // Must come before any call of channelPosition whose result is kept: the records store
    // positions in this sorted list, which may not change afterwards.
    std::sort(channels.begin(), channels.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });

    QStringList trialTypes;
    for (const TXMLSTType trialType : root.ST())
        trialTypes << trialType.NOM();

    // The records first: the trial count before them counts only the trials
    // that are written.
    std::vector<Record> records;
    // Running totals, not counts per session: sessions with 2, 0 and 3 written trials give 2, 2,
    // 5.
    std::vector<int> recordsBySession;
    int sessionNumber = 0;
    QStringList unknownFiles;
    for (const TXMLSESSIONType session : subject.SESSION()) {
        ++sessionNumber;
        int trialNumber = 0;
        for (const TXMLESSAIType trial : session.ESSAI()) {
            // Advances for every trial, even one left out below, because file names carry the
            // trial's place in its session.
            ++trialNumber;
            const QString key = QStringLiteral("_S%1_E%2").arg(sessionNumber).arg(trialNumber);
            std::vector<KnownFile> files;
            for (auto it = remaining.begin(); it != remaining.end();) {
                if (!belongsToTrial(*it, key)) {
                    ++it;
                    continue;
                }
                const DataFileChannel &found = fileChannels[*it];
                if (found.rate)
                    files.push_back({*it, channelPosition(channels, found.channel), float(*found.rate)});
                else
                    unknownFiles << *it;
                // Erasing keeps the order of the other names, so the files of each record stay in
                // the order of the listing.
                it = remaining.erase(it);
            }
            // Checked after the files are claimed, so that files of unknown channel are reported
            // even when their trial is left out.
            const int position = trialTypePosition(trialTypes, trial.NOMST());
            if (position == 0) {
                result.leftOut << QStringLiteral("session %1, essai %2 : la séquence type \"%3\" n'existe pas")
                                      .arg(sessionNumber)
                                      .arg(trialNumber)
                                      .arg(trial.NOMST());
                continue;
            }
            records.push_back({sessionNumber, position, std::move(files)});
        }
        recordsBySession.push_back(int(records.size()));
    }
    // Of the files no trial claimed, only those of unknown channel are reported.
    for (const QString &name : remaining) {
        if (!fileChannels[name].rate)
            unknownFiles << name;
    }
    for (const QString &name : unknownFiles) {
        // When no channel could be drawn from the file name, the message names the file in its
        // place.
        const QString &channel = fileChannels[name].channel;
        result.leftOut << QStringLiteral("%1 : %2").arg(name, unknownChannelMessage(channel.isEmpty() ? name : channel));
    }

    // The order of these calls is the format: nothing in the file marks where a part begins, so a
    // reader finds its way by the counts alone.
    platform::writeFileWith(result.path, [&](QIODevice &device) {
        Writer out(device, result.path);
        out.integer(qint32(channels.size()));
        for (const QString &channel : channels)
            out.text(channel);
        // Every session is listed, even one without a written trial, so that the session number in
        // a record is a valid position in this list.
        out.integer(subject.SESSION().Count());
        for (const TXMLSESSIONType session : subject.SESSION())
            out.text(session.NOM());
        out.integer(1);
        out.text(QStringLiteral("Cond_Exp_1"));
        out.integer(qint32(trialTypes.size()));
        for (const QString &name : trialTypes)
            out.text(name);
        out.integer(qint32(records.size()));

        std::size_t next = 0;
        // The records are already in session order; walking them by session serves to report
        // progress. With totals 2, 2, 5 the second session writes nothing but is still reported.
        for (std::size_t session = 0; session < recordsBySession.size(); ++session) {
            for (; next < std::size_t(recordsBySession[session]); ++next) {
                const Record &record = records[next];
                out.integer(record.session);
                out.integer(1);
                out.integer(record.trialType);
                out.integer(qint32(record.files.size()));
                for (const KnownFile &file : record.files) {
                    const QString path = directory + file.name;
                    // Whole samples only, so that the count matches the bytes
                    // that follow it.
                    const qint64 count = sampleCountOf(path);
                    // The count is stored in 32 bits; a larger one would be cut to a wrong number.
                    if (count > std::numeric_limits<qint32>::max())
                        throw Error(QStringLiteral("Le fichier \"%1\" est trop long pour le fichier pour analyse")
                                        .arg(QDir::toNativeSeparators(path)));
                    out.integer(file.channel);
                    out.real(file.rate);
                    out.integer(qint32(count));
                    // Takes the count just written instead of reading to the end, so a file that
                    // has grown meanwhile does not shift what follows.
                    out.samples(path, count);
                }
            }
            if (progress)
                progress(int(session) + 1);
        }
    });
    result.written = true;
    result.records = int(records.size());
    return result;
}

QString leftOutMessage(const QStringList &leftOut)
{
    if (leftOut.isEmpty())
        return {};
    return QStringLiteral("Ces essais et ces fichiers ne figurent pas dans le fichier pour analyse :\n")
           + leftOut.join(u'\n');
}

} // namespace tavilo::inspection
