#pragma once

#include <QByteArray>
#include <QString>

namespace tavilo::shell {

// The summary of a protocol document: the document transformed into HTML by
// its summary stylesheet (XSLT 1.0).

// The stylesheet the document's xml-stylesheet instruction names, resolved
// against the document's folder (a relative href) or as a file URL; empty
// when there is no such instruction or it names no local file.
QString stylesheetNamedBy(const QByteArray &document, const QString &documentPath);

// The stylesheet named by the document when that file can be read, otherwise
// `fallback` (the root directory's summary stylesheet).
QString summaryStylesheetFor(const QByteArray &document, const QString &documentPath,
                             const QString &fallback);

// Transforms the document (`documentPath` is its location, for relative
// references) with the stylesheet file. The stylesheet may read local files
// but never write files or reach the network. Throws tavilo::Error with the
// parser's or the processor's message.
QString transformToHtml(const QByteArray &document, const QString &documentPath,
                        const QString &stylesheetPath);

} // namespace tavilo::shell
