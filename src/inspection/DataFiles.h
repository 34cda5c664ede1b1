#pragma once

// Recorded data files (".sau"): one per recorded channel and trial, a
// headerless run of little-endian single-precision samples, sample k at time
// k / f where f is the channel's own rate taken from the open document. The
// files of a subject lie in RepManips + subject name, those of the test runs
// of a trial type in RepManips + "Test_" + its name.
//
// A file's name is the channel name followed by the parts the document's
// file-name options choose ("_" + trial type, "_" + session name, "_S" +
// session number, "_E" + trial number), then ".sau"; readers find the
// channel by counting those parts back from the end.

#include <QString>
#include <QStringList>

#include <optional>
#include <span>
#include <vector>

namespace tavilo::document {
class TXMLROOTType;
}
namespace tavilo::hardware {
class TInfoCanaux;
}

namespace tavilo::inspection {

inline const QString DataFileSuffix = QStringLiteral(".sau");
inline const QString TestEntryPrefix = QStringLiteral("Test_");
inline const QString EmptyCurveWriteMessage = QStringLiteral("Aucun point dans le canal...");

// ------------------------------------------------------------- content

// The number of whole samples of a file: its size div 4 (up to three
// trailing bytes are ignored). Throws platform::FileError when the file
// cannot be opened.
qint64 sampleCountOf(const QString &path);

// Every whole sample of the file. Throws platform::FileError when it cannot
// be opened or read.
std::vector<float> readSamples(const QString &path);

// Reads up to `count` samples from the start of the file into `target`;
// returns how many were read. Throws platform::FileError.
qint64 readSamplesInto(const QString &path, float *target, qint64 count);

// Writes the values, each as a single-precision sample, as the whole content
// of the file, through a temporary file so that a failed write keeps the old
// one. A curve without points is refused (Error EmptyCurveWriteMessage).
void writeSamples(const QString &path, std::span<const float> values);
void writeSamples(const QString &path, std::span<const double> values);

// ------------------------------------------------------------- names

// Which parts follow the channel name in the document's file names.
struct FileNameOptions
{
    bool trialTypeName = false; // UseNOMST
    bool sessionName = false;   // UseNOMSESSION
    bool sessionNumber = true;  // UseNUMSESSION
    bool trialNumber = true;    // UseNUMESSAI

    // The number of "_" parts after the channel name.
    int partCount() const { return int(trialTypeName) + sessionName + sessionNumber + trialNumber; }
};

FileNameOptions fileNameOptions(const document::TXMLROOTType &root);

// The name a data file of that channel and trial gets.
QString dataFileName(const FileNameOptions &options, const QString &channel, const QString &trialType,
                     const QString &sessionName, int sessionNumber, int trialNumber);

// The channel part of a file name (given with its extension): everything
// before the `partCount`-th "_" counted from the end; with no parts, the name
// without its extension. nullopt when the name has fewer "_" than parts.
std::optional<QString> channelOfFileName(const QString &fileName, int partCount);

// The curve title: the file name up to its first ".".
QString curveTitle(const QString &fileName);

// The text between the first and the second "_": consecutive files with the
// same text form a group in the file list.
QString fileGroup(const QString &fileName);

// For each file of a list, 0 or 1: consecutive files of the same group share
// a shade, which changes at each change of group, the first file taking 0.
std::vector<int> groupShades(const QStringList &fileNames);

// ------------------------------------------------------------- channels

// A channel's own sampling rate, FEG / its period in the channel table, as a
// real: an integer division would make times, cursors and spectra disagree
// with the exports (FEG 1000 and a period of 11 give 90.909... Hz, not 90).
// nullopt when the channel is not in the table or has no period.
std::optional<double> channelRate(const hardware::TInfoCanaux &table, int feg, const QString &channel);

// What the readers know of a data file once its channel is looked up.
struct DataFileChannel
{
    QString channel;           // empty when the name has too few parts
    std::optional<double> rate; // nullopt when the channel is unknown
};
DataFileChannel dataFileChannel(const QString &fileName, const FileNameOptions &options,
                                const hardware::TInfoCanaux &table, int feg);

// "le canal "NAME" est inconnu !"
QString unknownChannelMessage(const QString &channel);

// ------------------------------------------------------------- places

// The entries of the inspection: every subject's name in document order,
// then "Test_" + every trial type's name.
QStringList inspectionEntries(const document::TXMLROOTType &root);

bool isTestEntry(const QString &entry);

// RepManips + entry, ending with the separator. The entry names a folder of
// the experiments directory: a name that could point elsewhere is refused
// (Error).
QString entryDirectory(const QString &experimentsDirectory, const QString &entry);

// The names of the directory's files matching "*.sau" in any letter case, in
// the order the file system returns them; empty when the directory does not
// exist.
QStringList listDataFiles(const QString &directory);

} // namespace tavilo::inspection
