#pragma once

#include "codegen/GenerationMessages.h"

#include <QList>
#include <QStringList>

namespace tavilo::settings {
struct Configuration;
}

namespace tavilo::codegen {

// The extension of a compiled process: "T" + processor letter + process
// number ("T91" for an ADwin-Pro and process 1).
QString processExtension(const settings::Configuration &configuration);

// Deletes the sources and processes of the named trial types and every
// ".ERR" file of the sources directory (created when missing), through the
// script "deleteBAS" run there. False when the script could not be started.
bool deleteSources(const QStringList &trialTypes, const settings::Configuration &configuration);

// The compiler command line for the source of trial type `name`.
QString compilerCommand(const QString &name, const settings::Configuration &configuration);

struct CompilationResult
{
    bool compilerStarted = false; // false: the loop over trial types stops
    QString failure;              // why the compiler could not be started
    bool sourceFound = false;
    bool ok = false;              // no ".ERR" file after the compiler's run
    QStringList errorLines;       // the ".ERR" file's lines as written
    MessageLines messages;        // what the message pane shows for it
};

// Compiles the source of trial type `name` through the script "Compile" of
// the sources directory. The trial type's old ".ERR" and process files are
// deleted first, so that only this run decides: the result is KO exactly
// when the compiler leaves a ".ERR" file. A compiler that is not there is
// reported as one that cannot be started.
CompilationResult compileTrialType(const QString &name, const settings::Configuration &configuration);

// One line of the sources list: a source ("X.BAS") or the compiled process
// that goes with it, captioned "?" when it does not exist.
struct SourceEntry
{
    QString caption;
    bool source = false;
};

// The sources of the sources directory in name order (except
// "ADBASIC.BAS"), each followed by its process.
QList<SourceEntry> listSources(const settings::Configuration &configuration);

// Deletes a file of the sources list; for a source, also its process and
// its ".ERR" file. Throws tavilo::Error when a file that exists cannot be
// deleted.
void deleteSourceEntry(const QString &caption, const settings::Configuration &configuration);

} // namespace tavilo::codegen
