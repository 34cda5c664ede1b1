#pragma once

#include "document/XMLClasses.h"
#include "document/XmlFragment.h"

#include <QString>
#include <QStringList>

namespace tavilo::description {

// Trial types: creation with their begin and end blocks, renaming, deletion,
// and replacement by a copy, with the files each one has under the
// experiments directory (RepManips):
// - "BinSources/ST" + position + ".PAS", the shared library and ".out": the
//   simulation build of the trial type at that position, counted from 1;
// - "BinSources/" + name + ".BAS" and ".T91": its real-time program;
// - the folder "Test_" + name: the data of its test runs.

// The simulation procedure frames a new trial type's begin and end blocks
// carry, CR LF line ends, no line end after the last line.
QString initHead();    // DELPHICODE1 of "BLOC - DEBUT"
QString eventHead();   // DELPHICODE2 of "BLOC - DEBUT"
QString finishHead();  // DELPHICODE1 of "BLOC - FIN"
QString libraryTail(); // DELPHICODE2 of "BLOC - FIN"

// The name a new trial type has until the user names it.
inline const QString NewTrialTypeName = QStringLiteral("ST_NUM");

// Appends a trial type "ST_NUM" (not full screen, with a status bar) holding
// "BLOC - DEBUT", "BLOC - NORMAL" and "BLOC - FIN".
document::TXMLSTType newTrialType(document::TXMLROOTType root);

// Trial types by name (the first with that exact name) and by position.
document::TXMLSTType trialTypeNamed(const document::TXMLROOTType &root, const QString &name); // throws
int positionOf(const document::TXMLROOTType &root, const document::TXMLSTType &trialType);   // 0-based

// A trial type's name becomes file and folder names under the experiments
// directory, which are renamed and deleted with it. Refused, with the
// reason: an empty name, a name another trial type has (in any letter case:
// they would share their generated files and test data), and a name that
// is not a safe file name (platform::isSafeFileNamePart). `except` is the
// trial type being renamed. Throws tavilo::Error.
void checkTrialTypeName(const document::TXMLROOTType &root, const QString &name,
                        const document::TXMLSTType &except = {});

// Renames the trial type: the trials of the document's sessions (not the
// subjects') follow, its real-time source and program are deleted (they are
// built again under the new name), and its test folder takes the new name.
// Throws for a refused name, before anything changes. A test folder that
// cannot be renamed does not stop the renaming: its message is returned.
QStringList renameTrialType(document::TXMLROOTType root, document::TXMLSTType trialType,
                            const QString &newName, const QString &experimentsDirectory);

// Deletes the trial type at `position` with its files and test folder (a
// symbolic link is removed, never followed); every trial of the document
// and of every subject that ran it runs "?" from now on. Files of trial
// types at later positions keep their names. A name that is not a safe file
// name has no files of ours: nothing is looked for on disk then. Returns
// the message of a test folder that could not be deleted.
QStringList deleteTrialType(document::TXMLROOTType root, int position, const QString &experimentsDirectory);

// Deletes the trial type at `position` as above, then appends a new one
// with its name, the display flags of `copy` and a deep copy of each of its
// top-level blocks (the recording, display and graph lists are not
// copied). Returns the new trial type; the messages of the deletion are
// added to `messages`.
document::TXMLSTType replaceTrialType(document::TXMLROOTType root, int position,
                                      const document::XmlFragment &copy, const QString &experimentsDirectory,
                                      QStringList &messages);

} // namespace tavilo::description
