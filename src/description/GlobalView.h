#pragma once

#include "document/XMLClasses.h"

#include <QByteArray>
#include <QString>

namespace tavilo::description {

// The global view of a trial type: one HTML page with its blocks, nested
// blocks and function titles, the nesting of the blocks kept by nested
// divisions so that the stylesheet can indent them. The stylesheet and the
// images come from "Aide/Resume" of the root directory (RepRacine).

// The page: ISO-8859-1 text whose every line ends with a single CR. Names
// and titles have "&", "<", ">" and double quotes escaped; characters
// outside ISO-8859-1 are written as numeric character references.
QByteArray globalViewHtml(const document::TXMLROOTType &root, const document::TXMLSTType &trialType,
                          const QString &rootDirectory);

// The page's file: the experiments directory (RepManips) followed by the
// trial type's name and ".html". Throws for a name that is not a safe file
// name.
QString globalViewPath(const document::TXMLSTType &trialType, const QString &experimentsDirectory);

// Writes the page to its file, replacing the one of an earlier request, and
// returns the file's path. Throws platform::FileError when it cannot be
// written; a previous page is then left as it was.
QString writeGlobalView(const document::TXMLROOTType &root, const document::TXMLSTType &trialType,
                        const QString &rootDirectory, const QString &experimentsDirectory);

} // namespace tavilo::description
