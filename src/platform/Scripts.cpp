#include "platform/Scripts.h"

#include "platform/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace tavilo::platform {

#ifdef Q_OS_WIN
QString scriptFileName(const QString &baseName)
{
    return baseName + QStringLiteral(".bat");
}

QString quoteScriptArgument(const QString &text)
{
    // cmd.exe takes a double-quoted argument as one; a percent sign would
    // still expand, so it is doubled.
    QString quoted = text;
    quoted.replace(u'%', QStringLiteral("%%"));
    return u'"' + quoted + u'"';
}

QString deleteFilesCommand(const QStringList &fileNames)
{
    QStringList quoted;
    for (const QString &name : fileNames)
        quoted << (name.startsWith(QLatin1String("*.")) ? name : quoteScriptArgument(name));
    return QStringLiteral("del ") + quoted.join(u' ');
}

void writeScript(const QString &path, const QStringList &commands)
{
    writeTextFile(path, commands, TextEncoding::Windows1252, QStringLiteral("\r\n"));
}

namespace {
QString interpreter()
{
    return QStringLiteral("cmd.exe");
}
QStringList interpreterArguments(const QString &path)
{
    return {QStringLiteral("/C"), path};
}
} // namespace
#else
QString scriptFileName(const QString &baseName)
{
    return baseName + QStringLiteral(".sh");
}

QString quoteScriptArgument(const QString &text)
{
    // Inside single quotes the shell expands nothing; a single quote itself
    // closes the string, is written escaped, and the string reopens.
    QString quoted = text;
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

QString deleteFilesCommand(const QStringList &fileNames)
{
    QStringList quoted;
    for (const QString &name : fileNames) {
        // A pattern is left to the shell, its fixed part quoted.
        quoted << (name.startsWith(QLatin1String("*.")) ? u'*' + quoteScriptArgument(name.mid(1))
                                                        : quoteScriptArgument(name));
    }
    return QStringLiteral("rm -f -- ") + quoted.join(u' ');
}

void writeScript(const QString &path, const QStringList &commands)
{
    // The shell reads a carriage return as part of the last argument: the
    // script has plain line ends, and the encoding of the file names.
    writeTextFile(path, QStringList{QStringLiteral("#!/bin/sh")} + commands, TextEncoding::Utf8,
                  QStringLiteral("\n"));
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

namespace {
QString interpreter()
{
    return QStringLiteral("/bin/sh");
}
QStringList interpreterArguments(const QString &path)
{
    return {path};
}
} // namespace
#endif

QString scriptCommand(const QString &program, const QStringList &arguments)
{
    QString line = quoteScriptArgument(program);
    for (const QString &argument : arguments)
        line += u' ' + argument;
    return line;
}

ScriptRun runScript(const QString &path, const QString &workingDirectory)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(interpreter(), interpreterArguments(path));
    ScriptRun run;
    run.started = process.waitForStarted(-1);
    if (!run.started)
        return run;
    process.waitForFinished(-1);
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

bool startScript(const QString &path, const QString &workingDirectory)
{
    QProcess process;
    process.setProgram(interpreter());
    process.setArguments(interpreterArguments(path));
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    return process.startDetached();
}

bool isStartableProgram(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

} // namespace tavilo::platform
