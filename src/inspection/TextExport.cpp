#include "inspection/TextExport.h"

#include "hardware/InfoCanaux.h"
#include "platform/FileError.h"
#include "platform/TextEncoding.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QtEndian>

#include <charconv>
#include <cmath>
#include <vector>

namespace tavilo::inspection {

namespace {

constexpr int Decimals = 6;

// Six decimals fall exactly half-way between two results only for values
// v = odd / 128: v·2·10⁶ = v·2⁷·5⁶ is an odd integer only when v·2⁷ is one.
// std::to_chars breaks such ties to even; the export rounds them away from
// zero.
bool isSixDecimalTie(double magnitude)
{
    const double scaled = magnitude * 128.0; // exact: a power of two
    return scaled == std::floor(scaled) && std::fmod(scaled, 2.0) == 1.0;
}

// Adds one unit in the last digit of the decimal text [begin, end), which
// holds digits and one '.', carrying to the left; returns whether a digit
// must be prepended ("999.999999" becomes "1000.000000").
bool incrementLastDigit(char *begin, char *end)
{
    for (char *p = end - 1; p >= begin; --p) {
        if (*p == '.')
            continue;
        if (*p != '9') {
            ++*p;
            return false;
        }
        *p = '0';
    }
    return true;
}

} // namespace

void appendExportNumber(std::string &out, double value, char separator)
{
    if (std::isnan(value)) {
        out += "NAN";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-INF" : "INF";
        return;
    }
    const double magnitude = std::fabs(value);
    // Up to 309 integer digits, the point and the decimals.
    char digits[320];
    char *begin = digits + 1; // room for a carried digit
    char *end;
    if (isSixDecimalTie(magnitude)) {
        end = std::to_chars(begin, digits + sizeof digits, magnitude, std::chars_format::fixed, Decimals + 1).ptr;
        --end; // drop the final 5, then round up what is left
        if (incrementLastDigit(begin, end))
            *--begin = '1';
    } else {
        end = std::to_chars(begin, digits + sizeof digits, magnitude, std::chars_format::fixed, Decimals).ptr;
    }
    while (end[-1] == '0')
        --end;
    if (end[-1] == '.')
        --end;
    const bool zero = end - begin == 1 && *begin == '0';
    if (value < 0 && !zero)
        out += '-';
    for (const char *p = begin; p != end; ++p)
        out += *p == '.' ? separator : *p;
}

QString formatExportNumber(double value, QChar separator)
{
    std::string text;
    appendExportNumber(text, value, exportSeparator(separator));
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

char exportSeparator(QChar separator)
{
    const platform::EncodeResult encoded = platform::encode(QString(separator), platform::TextEncoding::Windows1252);
    return encoded.unrepresentableAt < 0 && encoded.bytes.size() == 1 ? encoded.bytes[0] : '.';
}

QString textExportPath(const QString &dataFile)
{
    const qsizetype dot = dataFile.lastIndexOf(u'.');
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
    const qint64 count = input.size() / qint64(sizeof(float));
    const QString target = textExportPath(dataFile);
    platform::writeFileWith(target, [&](QIODevice &output) {
        constexpr qint64 block = 65536;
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
