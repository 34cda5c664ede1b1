#pragma once

#include "document/XMLClasses.h"

#include <QString>
#include <QStringList>

namespace tavilo::description {

// Where a Stimulus function's file is: its FICHIER as it is when absolute,
// otherwise taken from `directory` (the document's folder).
QString stimulusFilePath(const QString &fileName, const QString &directory);

// Deletes the stimulus files named (empty names are passed over) once the
// functions that held them have left the document. A file that another
// Stimulus function of the document still names, in any trial type, is kept
// and a message says so; a file that cannot be deleted is left in place
// without a word.
QStringList deleteUnusedStimulusFiles(const document::TXMLROOTType &root, const QStringList &fileNames,
                                      const QString &directory);

} // namespace tavilo::description
