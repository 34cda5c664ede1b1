/*
 * Drives the outside ADbasic compiler through scripts and manages the files it reads and writes in
 * the sources directory. Nothing is kept in memory between calls: the files on disk are the only
 * shared state, and their names tie a source, its process and its error file together.
 * compileTrialType clears the old results, writes and runs a script built from compilerCommand,
 * then judges the run by the error file found afterwards. listSources pairs sources with processes
 * for display, and deleteSourceEntry takes the captions it produced.
 */
#include "codegen/Compilation.h"

#include "codegen/AdbasicAssembly.h"
#include "codegen/SystemTypes.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/Scripts.h"
#include "platform/TextFile.h"
#include "settings/Configuration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tavilo::codegen {

namespace {

const QString SourceSuffix = QStringLiteral(".BAS");
const QString ErrorSuffix = QStringLiteral(".ERR");

// Names the system compares without regard to case are found that way.
QString existingFile(const QString &directory, const QString &name)
{
    // The path is checked on disk after the lookup, so callers get either a file that exists or an
    // empty string.
    const QString path = platform::findFileIgnoringCase(directory, name);
    return QFileInfo::exists(path) ? path : QString();
}

void removeIfPresent(const QString &directory, const QString &name)
{
    // A file that is already absent counts as removed; only a file that exists and resists
    // deletion throws.
    const QString path = existingFile(directory, name);
    if (!path.isEmpty() && !QFile::remove(path)) {
        throw Error(QStringLiteral("Impossible de supprimer le fichier \"%1\".").arg(QDir::toNativeSeparators(path)));
    }
}

void makeSourcesDirectory(const QString &directory)
{
    // mkpath also succeeds when the directory is already there, so this can run before each use.
    if (!QDir().mkpath(directory)) {
        throw Error(QStringLiteral("Impossible de créer le répertoire des sources \"%1\".")
                        .arg(QDir::toNativeSeparators(directory)));
    }
}

QString compilerProgram(const settings::Configuration &c)
{
    // compilerCommand tests the same version number to choose its options; the two tests must stay
    // in step, or a program would receive the other one's switches.
    return c.adBasicVersion == 4 ? c.adBasicProgramPath : c.adBasicCompilerPath;
}

} // namespace

QString processExtension(const settings::Configuration &c)
{
    // A null processor letter adds nothing, so process 1 then gives "T1".
    return QStringLiteral("T") + (c.processorLetter.isNull() ? QString() : QString(c.processorLetter))
           + QString::number(c.NumProcess);
}

bool deleteSources(const QStringList &trialTypes, const settings::Configuration &c)
{
    // File names are appended to this path directly, which relies on sourcesDirectory returning it
    // with a trailing separator.
    const QString directory = sourcesDirectory(c);
    makeSourcesDirectory(directory);
    QStringList commands;
    for (const QString &name : trialTypes) {
        commands << platform::deleteFilesCommand({name + SourceSuffix})
                 << platform::deleteFilesCommand({name + u'.' + processExtension(c)});
    }
    // The wildcard also removes error files of trial types that are not in the list.
    commands << platform::deleteFilesCommand({QStringLiteral("*") + ErrorSuffix});
    const QString script = directory + platform::scriptFileName(QStringLiteral("deleteBAS"));
    platform::writeScript(script, commands);
    // The result tells only that the script started, not that the files are gone.
    return platform::runScript(script, directory).started;
}

QString compilerCommand(const QString &name, const settings::Configuration &c)
{
    // The whole path is quoted as one argument, since directory and trial type names may contain
    // spaces.
    const QString source = platform::quoteScriptArgument(sourcesDirectory(c) + name + SourceSuffix);
    QStringList arguments{QStringLiteral("/M"), source};
    // With version 4 the system type is never looked at, so an unknown type does not throw on this
    // branch.
    if (c.adBasicVersion == 4) {
        arguments << QStringLiteral("/SP") << QStringLiteral("/P9");
    } else {
        switch (systemKind(c.SystemType)) {
        case SystemKind::Pro:
            arguments << QStringLiteral("/SP") << QStringLiteral("/P9");
            break;
        case SystemKind::Gold:
            arguments << QStringLiteral("/SG") << QStringLiteral("/P9");
            break;
        case SystemKind::Gold2:
            arguments << QStringLiteral("/SGII") << QStringLiteral("/P11");
            break;
        case SystemKind::Pro2:
        case SystemKind::Pro2OldCards:
            arguments << QStringLiteral("/SPII") << QStringLiteral("/P11");
            break;
        case SystemKind::Unknown:
            // Thrown while compileTrialType is building its command: the old error and process
            // files are already deleted by then, but the new script is not yet written.
            throw Error(QStringLiteral("Type de système \"%1\" inconnu : le compilateur ne sait pas pour quel "
                                       "processeur compiler.")
                            .arg(c.SystemType));
        }
    }
    // This is the same process number that processExtension puts at the end of the file extension,
    // so both must keep using one setting.
    arguments << QStringLiteral("/PN%1").arg(c.NumProcess);
    return platform::scriptCommand(compilerProgram(c), arguments);
}

CompilationResult compileTrialType(const QString &name, const settings::Configuration &c)
{
    CompilationResult result;
    // Messages go straight into the result, so the early return below still carries the title
    // line.
    MessageLines &m = result.messages;
    addLine(m, QStringLiteral("Traitement de la séquence type : \"%1\"").arg(name), MessageStyle::TrialType);
    addEmptyLine(m);

    const QString directory = sourcesDirectory(c);
    makeSourcesDirectory(directory);
    // A stale error file must never decide the result of this run.
    removeIfPresent(directory, name + ErrorSuffix);
    // Without this, a process left from an earlier run would still appear in listSources after a
    // failed compilation.
    removeIfPresent(directory, name + u'.' + processExtension(c));

    const QString script = directory + platform::scriptFileName(QStringLiteral("Compile"));
    platform::writeScript(script, {compilerCommand(name, c)});
    // A script starts even when the compiler it names is missing; that must
    // not pass for a clean compilation.
    if (!platform::isStartableProgram(compilerProgram(c)) || !platform::runScript(script).started) {
        // compilerStarted, sourceFound and ok keep their false defaults here, and the failure text
        // gives the reason.
        result.failure = QStringLiteral("le fichier \"%1\" à exécuter n'existe pas")
                             .arg(platform::programFileName(QStringLiteral("ADBasic")));
        return result;
    }
    result.compilerStarted = true;

    const QString source = directory + name + SourceSuffix;
    // A missing source adds a message but does not end the method: ok is still decided by the
    // error file alone.
    result.sourceFound = QFileInfo::exists(source);
    if (!result.sourceFound) {
        addLine(m, QStringLiteral("Le fichier \"%1\" n'existe pas").arg(QDir::toNativeSeparators(source)),
                MessageStyle::Missing);
        addEmptyLine(m);
    }

    // Looked up without regard to case, so "x.err" counts for trial type "X" even where the file
    // system tells them apart.
    const QString errorFile = existingFile(directory, name + ErrorSuffix);
    if (!errorFile.isEmpty()) {
        result.errorLines = platform::readTextFileLines(errorFile);
        addLine(m, QStringLiteral("   ***   Une ou des erreurs lors de la compilation avec les messages suivants :"),
                MessageStyle::Error);
        addEmptyLine(m);
        // Each line is copied before its tabs become line breaks, so result.errorLines keeps the
        // text as read from the file.
        for (QString line : result.errorLines)
            addLine(m, line.replace(u'\t', u'\n'), MessageStyle::ErrorDetail);
        addEmptyLine(m);
        addLine(m, QStringLiteral("   ***   Compilation KO"), MessageStyle::Error);
        addEmptyLine(m);
    } else {
        result.ok = true;
        addLine(m, QStringLiteral("   ***   Compilation OK"), MessageStyle::Success);
        addEmptyLine(m);
    }
    return result;
}

QList<SourceEntry> listSources(const settings::Configuration &c)
{
    QList<SourceEntry> entries;
    const QString directory = sourcesDirectory(c);
    const QDir dir(directory);
    // A directory that does not exist yet gives an empty list and is not created.
    if (!dir.exists())
        return entries;
    // QDir name filters ignore case unless told otherwise, so "*.bas" also finds "X.BAS".
    const QStringList sources = dir.entryList({QStringLiteral("*.bas")}, QDir::Files | QDir::Hidden | QDir::System,
                                              QDir::Name | QDir::IgnoreCase);
    for (const QString &source : sources) {
        if (source.toUpper() == QLatin1String("ADBASIC.BAS"))
            continue;
        entries.append({source, true});
        // Cutting three characters keeps the dot: with extension "T91", "X.BAS" becomes "X." and
        // then "X.t91". The lookup ignores case, so "X.T91" on disk is found, and the caption
        // shows the name as it is on disk.
        const QString process = source.chopped(3) + u't' + processExtension(c).mid(1);
        const QString found = existingFile(directory, process);
        entries.append({found.isEmpty() ? QStringLiteral("?") : QFileInfo(found).fileName(), false});
    }
    return entries;
}

void deleteSourceEntry(const QString &caption, const settings::Configuration &c)
{
    // "?" is the caption listSources gives a missing process, so there is nothing to delete. A
    // name with a path separator could point outside the sources directory and is ignored too.
    if (caption.isEmpty() || caption == QLatin1String("?") || caption.contains(u'/') || caption.contains(u'\\'))
        return;
    const QString directory = sourcesDirectory(c);
    removeIfPresent(directory, caption);
    // Only a source takes its companions with it: "X.BAS" also removes the process and "X.ERR",
    // while a process caption removes just that file.
    if (caption.endsWith(SourceSuffix, Qt::CaseInsensitive)) {
        const QString base = caption.chopped(SourceSuffix.size());
        removeIfPresent(directory, base + QStringLiteral(".t") + processExtension(c).mid(1));
        removeIfPresent(directory, base + ErrorSuffix);
    }
}

} // namespace tavilo::codegen
