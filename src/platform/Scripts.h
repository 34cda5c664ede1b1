#pragma once

#include <QString>
#include <QStringList>

namespace tavilo::platform {

// The batch files the program writes and starts (deleting and compiling
// sources, starting the executor) are POSIX shell scripts here ("Run.sh")
// and batch files on Windows ("Run.bat"). Every file name in them is
// quoted, so that no name can change what the script does.

// "Compile" gives "Compile.sh" (or "Compile.bat").
QString scriptFileName(const QString &baseName);

// One argument as the script's interpreter reads it back unchanged.
QString quoteScriptArgument(const QString &text);

// A command line from a program path and its arguments, each quoted.
QString scriptCommand(const QString &program, const QStringList &arguments);

// A command that deletes the given files if they exist; a name ending in
// "*.EXT" deletes by pattern in the working directory.
QString deleteFilesCommand(const QStringList &fileNames);

// Writes the script (through a temporary file; throws FileError) with the
// interpreter line and the executable bit a shell script needs, in the line
// ends and encoding its interpreter expects.
void writeScript(const QString &path, const QStringList &commands);

struct ScriptRun
{
    bool started = false;
    int exitCode = -1;
};

// Runs the script and waits for its end. An empty working directory
// inherits the program's.
ScriptRun runScript(const QString &path, const QString &workingDirectory = {});

// Starts the script without waiting; false when it could not be started.
bool startScript(const QString &path, const QString &workingDirectory = {});

// A file the program can start as a process.
bool isStartableProgram(const QString &path);

} // namespace tavilo::platform
