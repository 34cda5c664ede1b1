/*
 * Manages the subjects of a document together with what belongs to them on disk: a data directory
 * and a parameter file, both named after the subject. Names are therefore checked for use in a
 * path and compared without regard to case. Adding and renaming make those checks before changing
 * the document, while trouble with files during a rename or deletion is reported as messages and
 * does not stop the document change. Sessions can also be copied between the document's
 * organisation and its subjects.
 */
#include "organisation/Subjects.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

namespace tavilo::organisation {

using namespace document;

namespace {

// Skipping position `except` lets a subject be renamed to its own name in another case, such as
// "Sujet1" to "SUJET1".
bool otherSubjectNamed(const TXMLROOTType &root, const QString &name, int except)
{
    int index = 0;
    for (const TXMLSUJETType subject : root.SUJET()) {
        // The increment is on the left of the && so that it runs for each subject, whether or not
        // the names are compared.
        if (index++ != except && subject.NOM().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString parameterFileOf(const TXMLSUJETType &subject)
{
    return subject.hasAttribute("PARAMSFILEPATH") ? subject.PARAMSFILEPATH() : QString();
}

// A subject's data directory is a directory, or a symbolic link to one. An
// ordinary file of that name (the protocol document itself, when the
// experiments directory is the document's folder and a subject is named
// after it) is no data of the subject's: it is never renamed nor deleted.
bool isDataDirectory(const QFileInfo &info)
{
    return info.isDir();
}

QString notADirectory(const QString &path)
{
    return QStringLiteral(" : \"%1\" n'est pas un répertoire, il est laissé tel quel")
        .arg(QDir::toNativeSeparators(path));
}

// The parameter file moves with the subject only when it is where the
// subject's own file lives: a ".prm" in the experiment's folder. A path
// copied from another experiment, or naming any other file, is left alone.
bool isOwnParameterFile(const QString &path, const QString &documentDirectory)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.suffix().compare(QLatin1String("prm"), Qt::CaseInsensitive) != 0)
        return false;
    const QFileInfo folder(documentDirectory);
    // A canonical path exists only for an existing folder, since Qt returns an empty string
    // otherwise; hence the cleaned absolute path as a fallback.
    const QString own = folder.exists() ? folder.canonicalFilePath() : QDir::cleanPath(folder.absoluteFilePath());
    // Canonical paths are compared so that a folder reached through a symbolic link or a relative
    // path still matches.
    return info.canonicalPath() == own;
}

} // namespace

QString proposedSubjectName(const TXMLROOTType &root)
{
    return QStringLiteral("SUJET") + QString::number(root.SUJET().Count() + 1);
}

// Returns the 0-based position of the first match, or -1 when there is none.
int indexOfSubject(const TXMLROOTType &root, const QString &name)
{
    int index = 0;
    for (const TXMLSUJETType subject : root.SUJET()) {
        if (subject.NOM().compare(name, Qt::CaseInsensitive) == 0)
            return index;
        ++index;
    }
    return -1;
}

void checkSubjectName(const QString &name)
{
    if (!platform::isSafeFileNamePart(name)) {
        throw Error(QStringLiteral("Le nom \"%1\" ne peut pas servir de nom de sujet : il nomme "
                                   "le répertoire des données du sujet et ne peut donc être "
                                   "vide, fait seulement de points, ni contenir les caractères "
                                   "/ \\ :")
                        .arg(name));
    }
}

QString subjectDataDirectory(const QString &experimentsDirectory, const QString &name)
{
    if (experimentsDirectory.isEmpty())
        throw Error(QStringLiteral("Le répertoire des manips (RepManips) n'est pas défini"));
    // The name is appended to the path as it stands, so a separator in it would lead to a
    // directory outside the expected place.
    checkSubjectName(name);
    return platform::withTrailingSeparator(experimentsDirectory) + name;
}

QString subjectParameterFile(const QString &documentDirectory, const QString &name)
{
    checkSubjectName(name);
    return platform::withTrailingSeparator(documentDirectory) + name + QStringLiteral(".prm");
}

TXMLSUJETType addSubject(TXMLROOTType root, const QString &name, const SubjectPlaces &places)
{
    if (indexOfSubject(root, name) >= 0)
        throw Error(DuplicateSubjectMessage);
    // Computed before Add because it throws on an unusable name; the document then has no
    // half-made subject.
    const QString parameterFile = subjectParameterFile(places.documentDirectory, name);
    TXMLSUJETType subject = root.SUJET().Add();
    subject.setNOM(name);
    subject.setPARAMSFILEPATH(parameterFile);
    return subject;
}

// Works in a fixed order: checks that may throw, then the data directory, then the document, then
// the parameter file. Once the checks have passed, a directory that cannot be renamed only adds a
// message, and the subject still takes its new name.
QStringList renameSubject(TXMLROOTType root, int index, const QString &newName,
                          const SubjectPlaces &places)
{
    TXMLSUJETType subject = root.SUJET().Items(index);
    if (otherSubjectNamed(root, newName, index))
        throw Error(DuplicateSubjectMessage);
    // Besides giving the path, this validates the new name outside the try below, so a bad new
    // name reaches the caller as an exception and not as a message.
    const QString newParameterFile = subjectParameterFile(places.documentDirectory, newName);
    const QString oldName = subject.NOM();

    QStringList messages;
    // Built ahead because both the try block and its handler use it.
    const QString failed = QStringLiteral("Impossible de renommer le repertoire \"")
                           + platform::withTrailingSeparator(places.experimentsDirectory)
                           + oldName + QLatin1Char('"');
    try {
        const QString oldDirectory = subjectDataDirectory(places.experimentsDirectory, oldName);
        const QString newDirectory = subjectDataDirectory(places.experimentsDirectory, newName);
        const QFileInfo old(oldDirectory);
        // QFileInfo::exists follows links and is false for a dangling one, so isSymLink is needed
        // to notice it. Such a link is then reported as not being a directory.
        if (oldDirectory != newDirectory && (old.exists() || old.isSymLink())) {
            // Never merged into, nor replacing, another folder of that name.
            if (!isDataDirectory(old))
                messages << failed + notADirectory(oldDirectory);
            else if (!platform::renameWithoutReplacing(oldDirectory, newDirectory))
                messages << failed;
        }
    } catch (const Error &) {
        // An old name from elsewhere that does not name a folder of ours.
        messages << failed;
    }

    subject.setNOM(newName);
    // Read before the next line overwrites the attribute; afterwards the old path could not be
    // found.
    const QString oldParameterFile = parameterFileOf(subject);
    subject.setPARAMSFILEPATH(newParameterFile);
    if (!oldParameterFile.isEmpty() && oldParameterFile != newParameterFile
        && (QFileInfo::exists(oldParameterFile) || QFileInfo(oldParameterFile).isSymLink())) {
        if (isOwnParameterFile(oldParameterFile, places.documentDirectory)) {
            // QFile::rename does not overwrite, so a file already at the new path is kept and the
            // old one stays where it is.
            QFile::rename(oldParameterFile, newParameterFile); // a failure is of no consequence
        } else {
            messages << QStringLiteral("Le fichier de paramètres \"%1\" n'a pas été renommé : ce n'est pas un "
                                       "fichier \".prm\" du dossier de l'expérience, il est laissé tel quel")
                            .arg(QDir::toNativeSeparators(oldParameterFile));
        }
    }
    return messages;
}

// Asks first, and a refusal returns before anything on disk or in the document is touched. After a
// yes the subject is removed from the document even if its directory could not be, so `deleted`
// can be true with messages present. The parameter file is not deleted here.
DeleteOutcome deleteSubject(TXMLROOTType root, int index, const QString &experimentsDirectory,
                            const ConfirmFunction &confirm)
{
    DeleteOutcome outcome;
    TXMLSUJETType subject = root.SUJET().Items(index);
    if (!confirm(DeleteSubjectQuestion))
        return outcome;
    const QString name = subject.NOM();
    try {
        // Throws for an undefined experiments directory or a name that cannot form a path. The
        // handler turns that into a message, nothing is deleted on disk, and the subject is still
        // removed below.
        const QString directory = subjectDataDirectory(experimentsDirectory, name);
        const QFileInfo info(directory);
        const QString failed = QStringLiteral("Impossible de supprimer \"")
                               + platform::withTrailingSeparator(experimentsDirectory) + name + QLatin1Char('"');
        if (info.exists() || info.isSymLink()) {
            if (!isDataDirectory(info))
                outcome.messages << failed + notADirectory(directory);
            // A symbolic link is removed itself: what it points to belongs to
            // someone else.
            else if (!platform::removeFileOrTree(directory))
                outcome.messages << failed;
        }
    } catch (const Error &error) {
        outcome.messages << error.message();
    }
    root.SUJET().Remove(subject);
    outcome.deleted = true;
    return outcome;
}

QList<SubjectAttribute> subjectAttributes(const TXMLSUJETType &subject)
{
    QList<SubjectAttribute> rows;
    for (const TXMLATTRIBUTType attribute : subject.ATTRIBUT())
        rows.append({attribute.NOM(), attribute.VALEUR()});
    return rows;
}

// Replaces the whole attribute list, keeping the order of the rows. Rows without a name are
// dropped, so the stored list may be shorter than the one given.
void setSubjectAttributes(TXMLSUJETType subject, const QList<SubjectAttribute> &rows)
{
    TXMLATTRIBUTSTypeList attributes = subject.ATTRIBUT();
    attributes.Clear();
    for (const SubjectAttribute &row : rows) {
        if (row.name.isEmpty())
            continue;
        TXMLATTRIBUTType attribute = attributes.Add();
        attribute.setNOM(row.name);
        attribute.setVALEUR(row.value);
    }
}

QList<SubjectTrialRow> subjectTrialRows(const TXMLSUJETType &subject)
{
    QList<SubjectTrialRow> rows;
    for (const TXMLSESSIONType session : subject.SESSION()) {
        const QString name = session.NOM();
        for (const TXMLESSAIType trial : session.ESSAI()) {
            // Numbering runs on across sessions because it comes from the rows gathered so far:
            // sessions of 2 and 3 trials give rows 1 to 5.
            rows.append({int(rows.size()) + 1, name, trial.NOMST(), trial.MODEDEM(),
                         trial.ETAT()});
        }
    }
    return rows;
}

// Each listed subject loses its own sessions and receives copies of the document's. Positions out
// of range are skipped, and one listed twice is just cleared and filled again. With no sessions in
// the document, the listed subjects end up with none.
void applyOrganisationToSubjects(TXMLROOTType root, const QList<int> &subjects)
{
    std::vector<TXMLSESSIONType> sessions;
    for (const TXMLSESSIONType session : root.SESSION())
        sessions.push_back(session);
    const int count = root.SUJET().Count();
    for (const int index : subjects) {
        if (index < 0 || index >= count)
            continue;
        TXMLSESSIONSTypeList own = root.SUJET().Items(index).SESSION();
        own.Clear();
        for (const TXMLSESSIONType &session : sessions)
            own.AddCopy(session);
    }
}

// The reverse direction: the document's sessions are replaced by copies of one subject's, whose
// own sessions stay in place. A subject without sessions leaves the document with none.
void importOrganisationFromSubject(TXMLROOTType root, int subject)
{
    std::vector<TXMLSESSIONType> sessions;
    for (const TXMLSESSIONType session : root.SUJET().Items(subject).SESSION())
        sessions.push_back(session);
    TXMLSESSIONSTypeList own = root.SESSION();
    own.Clear();
    for (const TXMLSESSIONType &session : sessions)
        own.AddCopy(session);
}

} // namespace tavilo::organisation
