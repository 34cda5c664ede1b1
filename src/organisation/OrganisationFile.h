#pragma once

#include "document/XMLClasses.h"
#include "platform/IniFile.h"

#include <QString>

namespace tavilo::organisation {

// The organisation as an INI text file: one section "SESSION<n>" per
// session, numbered from 1 in document order, holding "NOM" and one key
// "Essai<j>" per trial, valued "trial type;start mode;state".

struct TrialValues
{
    QString trialType;
    QString startMode;
    QString state;
};

// "A;Manuel;EFFECTUE" -> A, Manuel, EFFECTUE. Without any ";" the whole
// text is the state; with one ";" the start mode is empty and the rest is
// the state; the state takes everything after the second ";".
TrialValues splitTrialValue(const QString &value);
QString joinTrialValue(const document::TXMLESSAIType &trial);

QString sessionSectionName(int number);

// The export file proposed for a document: its path with ".ini" for its
// extension.
QString proposedExportPath(const QString &documentPath);

// Writes the organisation key by key into `ini`, keeping its other sections
// and keys. The "Essai" keys and "SESSION" sections that follow the last
// ones written (left by an earlier, larger export into the same file) are
// removed, since an import would read them back as trials and sessions.
void writeOrganisation(const document::TXMLROOTType &root, platform::IniFile &ini);
// Reads `path` when it exists, writes into it and saves it (throws
// platform::FileError when it cannot be written).
void exportOrganisation(const document::TXMLROOTType &root, const QString &path);

// Replaces the document's sessions by those of the file, when it has a
// section "SESSION1"; sections are read in number order up to the first
// missing number, trials up to the first missing or empty key. Values are
// stored as read. Returns whether the document changed.
bool readOrganisation(document::TXMLROOTType root, const platform::IniFile &ini);
// A file that does not exist changes nothing.
bool importOrganisation(document::TXMLROOTType root, const QString &path);

} // namespace tavilo::organisation
