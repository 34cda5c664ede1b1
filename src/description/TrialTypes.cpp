/*
 * Creates, finds, renames, deletes and replaces trial types, keeping the trials that refer to them
 * by name and their files on disk in step. Renaming and deleting first ask whether the files
 * carrying the name belong to this trial type alone, a test that reads the name in the document
 * and so must run before that name is changed or the node removed. Disk failures on a test folder
 * come back as messages and do not stop the operation, whereas refused names are thrown as errors.
 */
#include "description/TrialTypes.h"

#include "description/Blocks.h"
#include "platform/Paths.h"

#include <QFile>
#include <QFileInfo>

namespace tavilo::description {

using namespace document;

namespace {

const QString CRLF = QStringLiteral("\r\n");

// A procedure head of the simulation library: its parameters line up under
// the first one, so the continuation lines carry as many spaces as
// "PROCEDURE NAME(" has characters.
QString procedureHead(const QString &name)
{
    // For INIT the head is "PROCEDURE INIT(", 15 characters, so the three continuation lines start
    // with 15 spaces; EVENT gives 16 and FINISH 17. The text stops after BEGIN, leaving the
    // procedure open for the next frame to close.
    const QString head = QStringLiteral("PROCEDURE ") + name + QLatin1Char('(');
    const QString indent(head.size(), u' ');
    return head + QStringLiteral("VAR Index:integer;") + CRLF
           + indent + QStringLiteral("VAR TAB_DATA:TTAB_DATA_PARAM;") + CRLF
           + indent + QStringLiteral("VAR TAB_PARAM:TTAB_DATA_PARAM;") + CRLF
           + indent + QStringLiteral("VAR REALTIME_LOOP_STATE: integer);") + CRLF
           + QStringLiteral("BEGIN");
}

// The end of the previous procedure and a line holding one space.
QString previousEnd()
{
    return QStringLiteral("END;") + CRLF + QLatin1Char(' ') + CRLF;
}

TXMLBLOCType appendFramedBlock(TXMLSTType trialType, const QString &kind, const QString &code1,
                               const QString &code2)
{
    // The two codes are set after setEmptyBlock, so they stand whatever that call puts in the same
    // fields.
    TXMLBLOCType block = trialType.BLOC().Add();
    setEmptyBlock(block, QStringLiteral("BLOC - ") + kind, kind);
    block.setDELPHICODE1(code1);
    block.setDELPHICODE2(code2);
    return block;
}

QString binSources(const QString &experimentsDirectory)
{
    return platform::findFileIgnoringCase(platform::withTrailingSeparator(experimentsDirectory),
                                          QStringLiteral("BinSources"));
}

void removeIfPresent(const QString &directory, const QString &name)
{
    // The name is matched in any letter case, and the isFile test leaves alone a directory that
    // happens to have it.
    const QString path = platform::findFileIgnoringCase(directory, name);
    if (QFileInfo(path).isFile())
        QFile::remove(path); // a file that cannot be removed is left as it is
}

QString testFolder(const QString &experimentsDirectory, const QString &name)
{
    return platform::withTrailingSeparator(experimentsDirectory) + QStringLiteral("Test_") + name;
}

void renameTrials(TXMLSESSIONSTypeList sessions, const QString &oldName, const QString &newName)
{
    sessions.RenameTrialType(oldName, newName);
}

// The files named after a trial type are its own only when its name is a
// safe file name that no other trial type shares (a document from elsewhere
// may repeat a name; a new trial type is "ST_NUM" until it is named).
bool ownsNamedFiles(const TXMLROOTType &root, const TXMLSTType &trialType)
{
    const QString name = trialType.NOM();
    if (!platform::isSafeFileNamePart(name))
        return false;
    // The trial type itself is left out by node, not by name, so a second one with the same name
    // is still noticed. Two trial types both still called "ST_NUM" therefore own no named files,
    // and renaming or deleting one leaves the files of that name in place.
    for (const TXMLSTType other : root.ST()) {
        if (other != trialType && other.NOM().compare(name, Qt::CaseInsensitive) == 0)
            return false;
    }
    return true;
}

} // namespace

// The four frames chain: each of the next three begins with the END of the procedure the one
// before it opened. Read in the order initHead, eventHead, finishHead, libraryTail they give three
// closed procedures and the export line, so a change to one must keep this pairing.
QString initHead()
{
    return procedureHead(QStringLiteral("INIT"));
}

QString eventHead()
{
    return previousEnd() + procedureHead(QStringLiteral("EVENT"));
}

QString finishHead()
{
    return previousEnd() + procedureHead(QStringLiteral("FINISH"));
}

QString libraryTail()
{
    return previousEnd() + QStringLiteral("EXPORTS INIT,EVENT,FINISH;") + CRLF + QStringLiteral("BEGIN") + CRLF
           + QStringLiteral("END.");
}

TXMLSTType newTrialType(TXMLROOTType root)
{
    TXMLSTType trialType = root.ST().Add();
    // The name is not checked for uniqueness here: several unnamed trial types may exist side by
    // side.
    trialType.setNOM(NewTrialTypeName);
    trialType.setFULLSCREEN(0);
    trialType.setSTATUSBAR(1);
    appendFramedBlock(trialType, QStringLiteral("DEBUT"), initHead(), eventHead());
    setEmptyBlock(trialType.BLOC().Add(), QStringLiteral("BLOC - NORMAL"), QStringLiteral("NORMAL"));
    appendFramedBlock(trialType, QStringLiteral("FIN"), finishHead(), libraryTail());
    return trialType;
}

TXMLSTType trialTypeNamed(const TXMLROOTType &root, const QString &name)
{
    // The comparison is exact, unlike the one in checkTrialTypeName: "essai" does not find
    // "Essai".
    for (const TXMLSTType trialType : root.ST()) {
        if (trialType.NOM() == name)
            return trialType;
    }
    throw Error(QStringLiteral("La Séquence type \"%1\" n'existe pas").arg(name));
}

int positionOf(const TXMLROOTType &root, const TXMLSTType &trialType)
{
    return root.ST().IndexOf(trialType);
}

void checkTrialTypeName(const TXMLROOTType &root, const QString &name, const TXMLSTType &except)
{
    if (name.isEmpty())
        throw Error(QStringLiteral("Le nom d'une Séquence type ne peut pas être vide."));
    if (!platform::isSafeFileNamePart(name)) {
        throw Error(QStringLiteral("Le nom \"%1\" ne peut pas servir de nom de Séquence type : il nomme "
                                   "ses fichiers générés et le répertoire de ses tests, et ne peut donc "
                                   "être fait seulement de points, ni contenir les caractères / \\ : "
                                   "ou un caractère de contrôle.")
                        .arg(name));
    }
    // With the default, null `except`, no trial type is passed over. When renaming, leaving out
    // the trial type itself lets it change only the letter case of its name. The message quotes
    // the existing spelling: asking for "essai" when "ESSAI" exists reports "ESSAI".
    for (const TXMLSTType other : root.ST()) {
        if (other != except && other.NOM().compare(name, Qt::CaseInsensitive) == 0) {
            throw Error(QStringLiteral("Une autre Séquence type s'appelle déjà \"%1\" : elles partageraient "
                                       "leurs fichiers générés et leurs données de test.")
                            .arg(other.NOM()));
        }
    }
}

QStringList renameTrialType(TXMLROOTType root, TXMLSTType trialType, const QString &newName,
                            const QString &experimentsDirectory)
{
    const QString oldName = trialType.NOM();
    // An unchanged name returns before the check, so a name already in the document is not refused
    // for staying as it is.
    if (newName == oldName)
        return {};
    checkTrialTypeName(root, newName, trialType);

    renameTrials(root.SESSION(), oldName, newName);
    QStringList messages;
    // This must come before setNOM: the test reads the trial type's current name, which has to be
    // the old one for the files below.
    if (ownsNamedFiles(root, trialType)) {
        const QString sources = binSources(experimentsDirectory);
        removeIfPresent(sources, oldName + QStringLiteral(".BAS"));
        removeIfPresent(sources, oldName + QStringLiteral(".T91"));
        const QString oldFolder = testFolder(experimentsDirectory, oldName);
        const QFileInfo folder(oldFolder);
        // exists() follows a link and is false when its target is gone, so isSymLink() is needed
        // to rename a dangling link too. An absent folder is no failure and gives no message.
        if ((folder.exists() || folder.isSymLink())
            && !platform::renameWithoutReplacing(oldFolder, testFolder(experimentsDirectory, newName)))
            messages << QStringLiteral("Impossible de renommer le répertoire ") + oldFolder;
    }
    trialType.setNOM(newName);
    return messages;
}

QStringList deleteTrialType(TXMLROOTType root, int position, const QString &experimentsDirectory)
{
    const TXMLSTType trialType = root.ST().Items(position);
    // Kept as a copy because the name is still needed for the files and the trials, up to the
    // removal of the node at the end.
    const QString name = trialType.NOM();
    QStringList messages;

    const QString sources = binSources(experimentsDirectory);
    // Files of the simulation build go by position, so position 0 gives "ST1.PAS" and so on. They
    // are removed before the ownership test, since a shared name has no bearing on them.
    const QString simulation = QStringLiteral("ST") + QString::number(position + 1);
    for (const QString &suffix : {QStringLiteral(".PAS"), platform::sharedLibrarySuffix(), QStringLiteral(".out")})
        removeIfPresent(sources, simulation + suffix);
    if (ownsNamedFiles(root, trialType)) {
        removeIfPresent(sources, name + QStringLiteral(".BAS"));
        removeIfPresent(sources, name + QStringLiteral(".T91"));
        const QString folder = testFolder(experimentsDirectory, name);
        const QFileInfo info(folder);
        if ((info.exists() || info.isSymLink()) && !platform::removeFileOrTree(folder))
            messages << QStringLiteral("Impossible de supprimer \"") + folder + QLatin1Char('"');
    }

    // Trials refer to a trial type by name, so they are given "?" rather than being left with the
    // name of one that is gone. Subjects hold sessions of their own and are gone through
    // separately.
    const QString unassigned = QStringLiteral("?");
    renameTrials(root.SESSION(), name, unassigned);
    for (const TXMLSUJETType subject : root.SUJET())
        renameTrials(subject.SESSION(), name, unassigned);
    root.ST().Remove(trialType);
    return messages;
}

TXMLSTType replaceTrialType(TXMLROOTType root, int position, const XmlFragment &copy,
                            const QString &experimentsDirectory, QStringList &messages)
{
    // Tested before the deletion, so an empty copy leaves the document and the disk unchanged.
    if (copy.isEmpty())
        throw Error(QStringLiteral("Aucune Séquence type n'a été copiée."));
    // Read before the deletion, which takes away the node holding it. The trials turned to "?" by
    // that deletion are not given the name back, even though the replacement carries it.
    const QString name = root.ST().Items(position).NOM();
    messages << deleteTrialType(root, position, experimentsDirectory);

    const TXMLSTType source = copy.as<TXMLSTType>();
    // The replacement goes to the end of the list, not to the old position: replacing position 0
    // of three trial types leaves the new one at position 2, and the other two move down by one.
    TXMLSTType replacement = root.ST().Add();
    replacement.setNOM(name);
    replacement.setFULLSCREEN(source.FULLSCREEN());
    replacement.setSTATUSBAR(source.STATUSBAR());
    for (const TXMLBLOCType block : source.BLOC())
        replacement.BLOC().AddCopy(block);
    return replacement;
}

} // namespace tavilo::description
