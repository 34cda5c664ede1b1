#pragma once

// The text export of data files: beside each ".sau" file, a ".txt" file with
// one line per sample, value + ";" + time + CR LF, time = k / rate in
// seconds with the rate in single precision. Numbers are written as
// "#0.######": every digit of the integer part, at most six decimals (half
// away from zero), trailing zeros dropped, the workstation's decimal
// separator and no thousands separator.

#include "inspection/DataFiles.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>

namespace tavilo::hardware {
class TInfoCanaux;
}

namespace tavilo::inspection {

inline const QString TextExportDoneMessage = QStringLiteral("Exportation terminée");

// Appends the value in the export's number format (platform/FixedFormat.h).
void appendExportNumber(std::string &out, double value, char separator);
QString formatExportNumber(double value, QChar separator);

// The decimal separator as the one byte the ANSI text file holds ('.' when
// the separator has no ANSI form).
char exportSeparator(QChar separator);

// The ".txt" beside the data file: its extension replaced.
QString textExportPath(const QString &dataFile);

// Writes the text file of one data file (through a temporary file). Throws
// platform::FileError.
void writeTextExport(const QString &dataFile, float rate, char separator);

struct TextExportResult
{
    int written = 0;
    QStringList skipped; // file names whose channel is not in the channel table
};

// Exports the named files of `directory`. A file's channel is found with the
// file-name rule of the data files; a file whose channel is unknown is
// skipped and listed. `progress` is told how many files are done after each.
TextExportResult exportTextFiles(const QString &directory, const QStringList &fileNames,
                                 const hardware::TInfoCanaux &table, int feg,
                                 const FileNameOptions &options, QChar separator,
                                 const std::function<void(int done)> &progress = {});

// The message listing the files left out, empty when none was.
QString skippedTextFilesMessage(const QStringList &skipped);

} // namespace tavilo::inspection
