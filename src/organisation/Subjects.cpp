#include "organisation/Subjects.h"

#include "platform/Paths.h"

#include <QFile>
#include <QFileInfo>

#include <vector>

namespace tavilo::organisation {

using namespace document;

namespace {

bool otherSubjectNamed(const TXMLROOTType &root, const QString &name, int except)
{
    int index = 0;
    for (const TXMLSUJETType subject : root.SUJET()) {
        if (index++ != except && subject.NOM().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString parameterFileOf(const TXMLSUJETType &subject)
{
    return subject.hasAttribute("PARAMSFILEPATH") ? subject.PARAMSFILEPATH() : QString();
}

} // namespace

QString proposedSubjectName(const TXMLROOTType &root)
{
    return QStringLiteral("SUJET") + QString::number(root.SUJET().Count() + 1);
}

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
    const QString parameterFile = subjectParameterFile(places.documentDirectory, name);
    TXMLSUJETType subject = root.SUJET().Add();
    subject.setNOM(name);
    subject.setPARAMSFILEPATH(parameterFile);
    return subject;
}

QStringList renameSubject(TXMLROOTType root, int index, const QString &newName,
                          const SubjectPlaces &places)
{
    TXMLSUJETType subject = root.SUJET().Items(index);
    if (otherSubjectNamed(root, newName, index))
        throw Error(DuplicateSubjectMessage);
    const QString newParameterFile = subjectParameterFile(places.documentDirectory, newName);
    const QString oldName = subject.NOM();

    QStringList messages;
    const QString failed = QStringLiteral("Impossible de renommer le repertoire \"")
                           + platform::withTrailingSeparator(places.experimentsDirectory)
                           + oldName + QLatin1Char('"');
    try {
        const QString oldDirectory = subjectDataDirectory(places.experimentsDirectory, oldName);
        const QString newDirectory = subjectDataDirectory(places.experimentsDirectory, newName);
        if (oldDirectory != newDirectory && QFileInfo::exists(oldDirectory)) {
            if (!platform::renameWithoutReplacing(oldDirectory, newDirectory))
                messages << failed;
        }
    } catch (const Error &) {
        // An old name from elsewhere that does not name a folder of ours.
        messages << failed;
    }

    subject.setNOM(newName);
    const QString oldParameterFile = parameterFileOf(subject);
    subject.setPARAMSFILEPATH(newParameterFile);
    if (!oldParameterFile.isEmpty() && oldParameterFile != newParameterFile
        && QFileInfo::exists(oldParameterFile))
        QFile::rename(oldParameterFile, newParameterFile); // a failure is of no consequence
    return messages;
}

DeleteOutcome deleteSubject(TXMLROOTType root, int index, const QString &experimentsDirectory,
                            const ConfirmFunction &confirm)
{
    DeleteOutcome outcome;
    TXMLSUJETType subject = root.SUJET().Items(index);
    if (!confirm(DeleteSubjectQuestion))
        return outcome;
    const QString name = subject.NOM();
    try {
        const QString directory = subjectDataDirectory(experimentsDirectory, name);
        const QFileInfo info(directory);
        if ((info.exists() || info.isSymLink()) && !platform::removeFileOrTree(directory)) {
            outcome.messages << QStringLiteral("Impossible de supprimer \"")
                                    + platform::withTrailingSeparator(experimentsDirectory) + name
                                    + QLatin1Char('"');
        }
    } catch (const Error &error) {
        outcome.messages << error.message();
    }
    // Through the plain list removal: the subjects list's Delete(i) would
    // also delete the parameter file, which stays here.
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
            rows.append({int(rows.size()) + 1, name, trial.NOMST(), trial.MODEDEM(),
                         trial.ETAT()});
        }
    }
    return rows;
}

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
