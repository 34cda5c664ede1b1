/*
 * Builds a simulation library by running the Pascal compiler through a one-line script, then
 * judges the outcome from the exit status, the report and the files found on disk. The steps share
 * a SimulationFiles value that names their files. The source must be written first, since
 * compileSimulation does not write it; locateReportLines comes last, as it works on the lines
 * already marked while the report was read. Trouble in preparing the files throws, whereas a
 * failed compilation is told through CompileResult.
 */
#include "simulation/SimulationBuild.h"

#include "platform/FileError.h"
#include "platform/Paths.h"
#include "platform/Scripts.h"
#include "platform/TextFile.h"
#include "simulation/SimulationSource.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>

namespace tavilo::simulation {

namespace {

// A path on the script's line, in the platform's separators, quoted so
// that the interpreter reads it back as it is.
QString quotedPath(const QString &path)
{
    return platform::quoteScriptArgument(QDir::toNativeSeparators(path));
}

QString withoutTrailingSeparator(QString directory)
{
    // The size test stops at one character, so that a lone "/" stays whole.
    while (directory.size() > 1 && (directory.endsWith(u'/') || directory.endsWith(QDir::separator())))
        directory.chop(1);
    return directory;
}

// A missing file is fine, but one that cannot be deleted stops the build: compileSimulation later
// takes the mere presence of the report and the library as the sign that this run wrote them, and
// a leftover would pass for a new result.
void removeIgnoringCase(const QString &path)
{
    const QFileInfo info(path);
    const QString existing = platform::findFileIgnoringCase(info.path(), info.fileName());
    if (QFileInfo::exists(existing) && !QFile::remove(existing)) {
        throw platform::FileError(QStringLiteral("Le fichier \"%1\" ne peut pas être supprimé avant la "
                                                 "compilation.")
                                      .arg(existing));
    }
}

} // namespace

SimulationFiles SimulationFiles::forTrialType(const QString &experimentsDirectory, int position)
{
    SimulationFiles files;
    // The folder name is appended directly, so experimentsDirectory must already end with a
    // separator: "exp/" with position 2 leads to "exp/BinSources/" and a source named ST2.PAS.
    files.directory = platform::withTrailingSeparator(experimentsDirectory + QStringLiteral("BinSources"));
    const QString stem = files.directory + QStringLiteral("ST") + QString::number(position);
    files.source = stem + QStringLiteral(".PAS");
    files.script = files.directory + platform::scriptFileName(QStringLiteral("Compile"));
    files.report = stem + QStringLiteral(".out");
    files.library = stem + platform::sharedLibrarySuffix();
    return files;
}

void writeSimulationSource(const QStringList &lines, const SimulationFiles &files)
{
    if (!QDir().mkpath(files.directory)) {
        throw platform::FileError(QStringLiteral("Le répertoire \"%1\" ne peut pas être créé.").arg(files.directory));
    }
    platform::writeTextFile(files.source, lines, platform::TextEncoding::Windows1252, QStringLiteral("\r\n"));
}

bool CompileResult::hasMarkedLine() const
{
    return std::any_of(lines.begin(), lines.end(), [](const ReportLine &line) { return line.marked; });
}

QString compileCommandLine(const SimulationFiles &files, const QString &rootDirectory)
{
    // rootDirectory needs its trailing separator too. The redirection takes standard output alone;
    // what goes to standard error comes back through the process's pipe and is added to the report
    // lines in compileSimulation.
    return quotedPath(rootDirectory + platform::programFileName(QStringLiteral("DCC32")))
           + QStringLiteral(" -DSIMUL -B -U") + quotedPath(rootDirectory + QStringLiteral("libs"))
           + QStringLiteral(" -E") + quotedPath(withoutTrailingSeparator(files.directory)) + QLatin1Char(' ')
           + quotedPath(files.source) + QStringLiteral(" > ") + quotedPath(files.report);
}

CompileResult compileSimulation(const SimulationFiles &files, const QString &rootDirectory,
                                const std::function<void()> &whileWaiting)
{
    removeIgnoringCase(files.report);
    removeIgnoringCase(files.library);
    if (!QDir().mkpath(files.directory)) {
        throw platform::FileError(QStringLiteral("Le répertoire \"%1\" ne peut pas être créé.").arg(files.directory));
    }
    // Rewritten at each call, because trial types share the script while its line names one source
    // and one report.
    platform::writeScript(files.script, {compileCommandLine(files, rootDirectory)});
#ifdef Q_OS_WIN
    const QString shell = QStringLiteral("cmd.exe");
    const QStringList arguments{QStringLiteral("/c"), files.script};
#else
    const QString shell = QStringLiteral("/bin/sh");
    const QStringList arguments{files.script};
#endif

    CompileResult result;
    QProcess process;
    process.setWorkingDirectory(files.directory);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(shell, arguments);
    result.started = process.waitForStarted();
    if (!result.started)
        return result;
    // With a callback the wait is cut into slices of 50 ms, and the callback runs between them;
    // without one, -1 waits with no time limit. A false result can also mean that the process is
    // no longer running, hence the state test, without which the loop might not end.
    while (!process.waitForFinished(whileWaiting ? 50 : -1)) {
        if (process.state() == QProcess::NotRunning)
            break;
        if (whileWaiting)
            whileWaiting();
    }
    // What the script itself said (a compiler it could not find) joins the
    // report.
    const QString scriptOutput = QString::fromLocal8Bit(process.readAll()).trimmed();
    // An exit code means something only after a normal exit; a crash gives -1, which succeeded()
    // refuses.
    result.exitStatus = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;

    const QFileInfo report(files.report);
    const QString reportPath = platform::findFileIgnoringCase(report.path(), report.fileName());
    result.reportExists = QFileInfo::exists(reportPath);
    if (result.reportExists)
        result.lines = readCompileReport(reportPath);
    // These lines are marked by the same rule as the report's, so a shell message holding "Error"
    // fails the compilation even when the exit status is 0.
    if (!scriptOutput.isEmpty()) {
        for (const QString &line : scriptOutput.split(QLatin1Char('\n')))
            result.lines.append({line, isMarkedReportLine(line), {}});
    }
    const QFileInfo library(files.library);
    result.libraryExists = QFileInfo::exists(platform::findFileIgnoringCase(library.path(), library.fileName()));
    return result;
}

bool isMarkedReportLine(const QString &line)
{
    static const QString markers[] = {QStringLiteral("Erreur"), QStringLiteral("Fatale"), QStringLiteral("Impossible"),
                                      QStringLiteral("Error"), QStringLiteral("Fatal")};
    return std::any_of(std::begin(markers), std::end(markers),
                       [&line](const QString &marker) { return line.contains(marker); });
}

QList<ReportLine> readCompileReport(const QString &reportPath)
{
    QList<ReportLine> lines;
    for (const QString &line : platform::readTextFileLines(reportPath))
        lines.append({line, isMarkedReportLine(line), {}});
    return lines;
}

void locateReportLines(QList<ReportLine> &lines, const AnnotatedSource &source, const QString &sourcePath)
{
    // "file(line,column)" or "file(line)" before the message; the file as
    // the compiler names it, with or without its folder.
    static const QRegularExpression place(QStringLiteral("^\\s*(.*?)\\((\\d+)(?:,\\d+)?\\)"));
    const QString fileName = QFileInfo(sourcePath).fileName();
    for (ReportLine &line : lines) {
        if (!line.marked)
            continue;
        // For "ST1.PAS(42,5) Error: ..." the groups are "ST1.PAS" and "42"; the column is matched
        // but not kept. Messages without a place, or about another file, keep an empty origin.
        const QRegularExpressionMatch match = place.match(line.text);
        if (!match.hasMatch() || QFileInfo(match.captured(1)).fileName().compare(fileName, Qt::CaseInsensitive) != 0)
            continue;
        const int number = match.captured(2).toInt();
        // Empty when the source knows no origin for that line; the message then stays as the
        // compiler wrote it.
        const QString origin = source.originOfFileLine(number);
        // The last two texts are filled in by a single call, so that a "%" followed by a digit in
        // the file name is not taken for a place to fill.
        if (!origin.isEmpty())
            line.origin = QStringLiteral("La ligne %1 de %2 vient du %3.").arg(number).arg(fileName, origin);
    }
}

} // namespace tavilo::simulation
