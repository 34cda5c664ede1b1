/*
 * Builds the file URLs and XML lines that tie a document to its stylesheet and the stylesheet to
 * its CSS, and prepares the template of a new document. prepareNewDocument reads both files,
 * replaces one line in each, writes back what changed and encodes the template from memory. Read
 * errors reach the caller, while write errors become notes in the result.
 */
#include "shell/SummaryStylesheet.h"

#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/TextEncoding.h"
#include "platform/TextFile.h"

#include <QUrl>

namespace tavilo::shell {

namespace {

using platform::TextEncoding;

// Keeps the encoding and line end found at reading, so that a rewrite preserves them.
struct TextLines
{
    QStringList lines;
    TextEncoding encoding = TextEncoding::Utf8;
    QString lineEnd;
};

TextLines readLines(const QString &path)
{
    TextLines text;
    bool crlf = false;
    text.lines = platform::readTextFileLines(path, &text.encoding, &crlf);
    text.lineEnd = crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    return text;
}

// Puts `line` at `index` (0-based); returns whether the text changed.
bool replaceLine(QStringList &lines, qsizetype index, const QString &line)
{
    // Pads a short text until `index` is its next free place. With index 1, an empty text gains an
    // empty line and then `line`; a one-line text gains just `line`.
    while (lines.size() < index)
        lines.append(QString());
    if (lines.size() == index) {
        lines.append(line);
        return true;
    }
    if (lines[index] == line)
        return false;
    lines[index] = line;
    return true;
}

// Writes the lines back; a failure becomes a note rather than an error.
void writeBack(const QString &path, const TextLines &text, QStringList &notes)
{
    try {
        platform::writeTextFile(path, text.lines, text.encoding, text.lineEnd);
    } catch (const tavilo::Error &error) {
        notes << error.message();
    }
}

QString joined(const TextLines &text)
{
    QString all;
    for (const QString &line : text.lines) {
        all += line;
        all += text.lineEnd;
    }
    return all;
}

} // namespace

QString templateFilePath(const QString &rootDirectory)
{
    return platform::withTrailingSeparator(rootDirectory) + QStringLiteral("Prototype.tvl");
}

QString summaryStylesheetFilePath(const QString &rootDirectory)
{
    return platform::withTrailingSeparator(rootDirectory) + QStringLiteral("Aide/Resume/Tavilo.xsl");
}

QString summaryCssFilePath(const QString &rootDirectory)
{
    return platform::withTrailingSeparator(rootDirectory) + QStringLiteral("Aide/Resume/Tavilo.css");
}

QString xmlSafeFileUrl(const QString &path)
{
    // FullyEncoded leaves "&" (a sub-delimiter) as it is; an XML value may not.
    QString url = QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded(QUrl::FullyEncoded));
    // Done after the encoding: a "%26" put into the path earlier would have its own percent sign
    // encoded as "%25".
    url.replace(u'&', QStringLiteral("%26"));
    return url;
}

QString stylesheetInstruction(const QString &rootDirectory)
{
    return QStringLiteral("<?xml-stylesheet type=\"text/xsl\" href=\"%1\"?>")
        .arg(xmlSafeFileUrl(summaryStylesheetFilePath(rootDirectory)));
}

QString stylesheetLinkLine(const QString &rootDirectory)
{
    return QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"%1\"/>")
        .arg(xmlSafeFileUrl(summaryCssFilePath(rootDirectory)));
}

NewDocumentTemplate prepareNewDocument(const QString &rootDirectory)
{
    NewDocumentTemplate result;
    result.path = templateFilePath(rootDirectory);
    const QString stylesheetPath = summaryStylesheetFilePath(rootDirectory);

    // Both files are read before either is written: a missing one stops
    // "Nouveau" with nothing changed.
    TextLines prototype = readLines(result.path);
    TextLines stylesheet = readLines(stylesheetPath);

    if (replaceLine(prototype.lines, 1, stylesheetInstruction(rootDirectory)))
        writeBack(result.path, prototype, result.notes);
    // A stylesheet of fewer than five lines is left alone, not padded as the template would be.
    if (stylesheet.lines.size() >= 5 && replaceLine(stylesheet.lines, 4, stylesheetLinkLine(rootDirectory)))
        writeBack(stylesheetPath, stylesheet, result.notes);

    // Encoded from the lines in memory rather than from the file, so the new instruction is there
    // even when the write failed.
    const platform::EncodeResult encoded = platform::encode(joined(prototype), prototype.encoding);
    result.bytes = encoded.bytes;
    return result;
}

} // namespace tavilo::shell
