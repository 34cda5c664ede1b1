#pragma once

#include "document/XMLClasses.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace tavilo::organisation {

// Subjects, with their places on disk: the data directory is the
// experiments directory followed by the subject's name, the parameter file
// is the document's directory followed by the name and ".prm".

inline const QString DuplicateSubjectMessage = QStringLiteral("Un autre sujet porte le même nom !");
inline const QString DeleteSubjectQuestion =
    QStringLiteral("Etes-vous certain de vouloir supprimer ce sujet ?");

// Where a subject's files go; taken from the configuration and the open
// document by the page, given directly by tests.
struct SubjectPlaces
{
    QString experimentsDirectory; // RepManips
    QString documentDirectory;    // the protocol document's folder
};

// "SUJET" followed by the number the next subject will have.
QString proposedSubjectName(const document::TXMLROOTType &root);

// The subject whose name matches without regard to letter case, or -1.
int indexOfSubject(const document::TXMLROOTType &root, const QString &name);

// A subject's name becomes a folder inside the experiments directory, which
// is renamed and deleted with the subject: a name that could point anywhere
// else (empty, "." or "..", only dots and blanks, a path separator, a drive
// colon, a control character) is refused. Throws Error with the reason.
void checkSubjectName(const QString &name);

// Throw Error (checkSubjectName) for a name that is not safe.
QString subjectDataDirectory(const QString &experimentsDirectory, const QString &name);
QString subjectParameterFile(const QString &documentDirectory, const QString &name);

// Throws Error ("Un autre sujet porte le même nom !" or an unsafe name) and
// adds nothing.
document::TXMLSUJETType addSubject(document::TXMLROOTType root, const QString &name,
                                   const SubjectPlaces &places);

// Renames the subject, its data directory (when it exists) and its
// parameter file. Throws Error when another subject has the name (in any
// letter case) or the name is not safe; nothing changes then. A data
// directory that cannot be renamed does not stop the renaming: its message
// is returned; so does an ordinary file of the directory's name, which is
// left where it is. The parameter file is moved only when it is a ".prm" in
// the document's folder; one anywhere else is left where it is and said so.
// A parameter file that cannot be renamed is passed over.
QStringList renameSubject(document::TXMLROOTType root, int index, const QString &newName,
                          const SubjectPlaces &places);

using ConfirmFunction = std::function<bool(const QString &question)>;

struct DeleteOutcome
{
    bool deleted = false;
    QStringList messages; // to show the user, in order
};

// Asks DeleteSubjectQuestion; on yes, deletes the data directory with all
// its content (a symbolic link is removed, never followed), then removes the
// subject from the document even when the directory could not be deleted.
// Only a directory is deleted: an ordinary file of that name is left where
// it is and said so. The parameter file stays on disk.
DeleteOutcome deleteSubject(document::TXMLROOTType root, int index,
                            const QString &experimentsDirectory, const ConfirmFunction &confirm);

struct SubjectAttribute
{
    QString name;
    QString value;
    bool operator==(const SubjectAttribute &) const = default;
};

QList<SubjectAttribute> subjectAttributes(const document::TXMLSUJETType &subject);
// Rebuilds the subject's attributes from the editor's rows, in row order;
// rows with an empty name are dropped.
void setSubjectAttributes(document::TXMLSUJETType subject, const QList<SubjectAttribute> &rows);

// One row per trial of each of the subject's sessions, in order.
struct SubjectTrialRow
{
    int number = 0; // running, from 1
    QString session;
    QString trialType;
    QString startMode;
    QString state;
};
QList<SubjectTrialRow> subjectTrialRows(const document::TXMLSUJETType &subject);

// Each chosen subject's sessions are replaced by deep copies of the
// document's sessions, states included.
void applyOrganisationToSubjects(document::TXMLROOTType root, const QList<int> &subjects);
// The document's sessions are replaced by deep copies of the subject's.
void importOrganisationFromSubject(document::TXMLROOTType root, int subject);

} // namespace tavilo::organisation
