#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tavilo::shell {

// A document is shown on the summary page through the stylesheet that its
// second line names. "Nouveau" points the template at the stylesheet of the
// root directory, and the stylesheet's fifth line at its CSS file, so that a
// new document renders wherever the program is installed.

QString templateFilePath(const QString &rootDirectory);          // "Prototype.tvl"
QString summaryStylesheetFilePath(const QString &rootDirectory); // "Aide/Resume/Tavilo.xsl"
QString summaryCssFilePath(const QString &rootDirectory);        // "Aide/Resume/Tavilo.css"

// A file URL that can be written inside a double-quoted XML value as it is:
// every character outside plain ASCII, and "&", "\"", "<", ">", blanks, is
// percent-encoded. Root directories start with "/" on Linux, so gluing
// "file:///" to them would give four slashes.
QString xmlSafeFileUrl(const QString &path);

// Line 2 of a document: <?xml-stylesheet type="text/xsl" href="file:///…/Aide/Resume/Tavilo.xsl"?>
QString stylesheetInstruction(const QString &rootDirectory);
// Line 5 of the summary stylesheet: <link rel="stylesheet" type="text/css" href="file:///…/Tavilo.css"/>
QString stylesheetLinkLine(const QString &rootDirectory);

struct NewDocumentTemplate
{
    QString path;      // the template file, which stays the document's file name
    QByteArray bytes;  // its content with the refreshed stylesheet line
    QStringList notes; // files that could not be rewritten, and why
};

// Refreshes line 2 of the template and line 5 of the summary stylesheet of
// the root directory, writing each file back only when its line changed.
// A file that cannot be read throws platform::FileError before anything is
// written. A file that cannot be written (a read-only installation) is left
// as it was and noted: the returned template still carries the right line,
// so the new document renders all the same.
NewDocumentTemplate prepareNewDocument(const QString &rootDirectory);

} // namespace tavilo::shell
