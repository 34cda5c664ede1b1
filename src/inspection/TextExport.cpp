/*
 * Converts files of raw float samples into text, block by block. exportTextFiles settles the
 * separator byte once, asks dataFileChannel for each file's rate and hands files with a rate to
 * writeTextExport, which streams the lines to the path given by textExportPath. A read or write
 * failure is thrown and ends the whole batch, while an unknown channel only adds the name to the
 * skipped list.
 */
#include "inspection/TextExport.h"

#include "hardware/InfoCanaux.h"
#include "platform/FileError.h"
#include "platform/FixedFormat.h"
#include "platform/TextEncoding.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QtEndian>

#include <vector>

namespace tavilo::inspection {

void appendExportNumber(std::string &out, double value, char separator)
{
    platform::appendFixed(out, value, 6, separator);
}

QString formatExportNumber(double value, QChar separator)
{
    return platform::formatFixed(value, 6, separator);
}

char exportSeparator(QChar separator)
{
    const platform::EncodeResult encoded = platform::encode(QString(separator), platform::TextEncoding::Windows1252);
    // A negative unrepresentableAt means the character could be encoded; the size test also makes
    // sure that it takes just one byte in the file.
    return encoded.unrepresentableAt < 0 && encoded.bytes.size() == 1 ? encoded.bytes[0] : '.';
}

QString textExportPath(const QString &dataFile)
{
    const qsizetype dot = dataFile.lastIndexOf(u'.');
    // A dot counts as an extension only after the last path separator: "run.1/data" becomes
    // "run.1/data.txt", while "run.1/data.sau" loses its ".sau" first.
    const qsizetype separator = std::max(dataFile.lastIndexOf(u'/'), dataFile.lastIndexOf(QDir::separator()));
    const QString stem = dot > separator ? dataFile.left(dot) : dataFile;
    return stem + QStringLiteral(".txt");
}

void writeTextExport(const QString &dataFile, float rate, char separator)
{
    QFile input(dataFile);
    if (!input.open(QIODevice::ReadOnly)) {
        throw platform::FileError(QStringLiteral("Impossible de lire \"%1\" : %2")
                                      .arg(QDir::toNativeSeparators(dataFile), input.errorString()));
    }
    // Integer division leaves out trailing bytes that do not fill a sample: 10 bytes give 2
    // samples.
    const qint64 count = input.size() / qint64(sizeof(float));
    const QString target = textExportPath(dataFile);
    platform::writeFileWith(target, [&](QIODevice &output) {
        constexpr qint64 block = 65536;
        // At most 65536 samples are held at once, so memory stays bounded for long files. An empty
        // file still gets a one-element buffer, but the loop does not run and the text stays
        // empty.
        std::vector<float> samples(std::size_t(std::min(block, std::max<qint64>(count, 1))));
        std::string text;
        text.reserve(std::size_t(samples.size()) * 32);
        for (qint64 start = 0; start < count; start += block) {
            const qint64 wanted = std::min(block, count - start);
            const qint64 bytes = wanted * qint64(sizeof(float));
            if (input.read(reinterpret_cast<char *>(samples.data()), bytes) != bytes) {
                throw platform::FileError(QStringLiteral("Impossible de lire \"%1\" : %2")
                                              .arg(QDir::toNativeSeparators(dataFile), input.errorString()));
            }
            text.clear();
            for (qint64 i = 0; i < wanted; ++i) {
                appendExportNumber(text, double(qFromLittleEndian(samples[std::size_t(i)])), separator);
                text += ';';
                // start + i is the index in the whole file, not in the block: at rate 1000 the
                // second block opens at 65536 / 1000 = 65.536.
                appendExportNumber(text, double(start + i) / double(rate), separator);
                text += "\r\n";
            }
            if (output.write(text.data(), qint64(text.size())) != qint64(text.size())) {
                throw platform::FileError(QStringLiteral("Impossible d'enregistrer \"%1\" : %2")
                                              .arg(QDir::toNativeSeparators(target), output.errorString()));
            }
        }
    });
}

TextExportResult exportTextFiles(const QString &directory, const QStringList &fileNames,
                                 const hardware::TInfoCanaux &table, int feg,
                                 const FileNameOptions &options, QChar separator,
                                 const std::function<void(int done)> &progress)
{
    TextExportResult result;
    const char byte = exportSeparator(separator);
    int done = 0;
    for (const QString &name : fileNames) {
        const DataFileChannel found = dataFileChannel(name, options, table, feg);
        if (found.rate) {
            writeTextExport(platform::withTrailingSeparator(directory) + name, float(*found.rate), byte);
            ++result.written;
        } else {
            result.skipped << name;
        }
        // Skipped files are counted too, so the last call reports the length of fileNames.
        if (progress)
            progress(++done);
    }
    return result;
}

QString skippedTextFilesMessage(const QStringList &skipped)
{
    if (skipped.isEmpty())
        return {};
    return QStringLiteral("Ces fichiers n'ont pas été exportés car leur canal n'est pas dans la table des "
                          "canaux :\n")
           + skipped.join(u'\n');
}

} // namespace tavilo::inspection
