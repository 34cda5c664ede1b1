#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace tavilo::simulation {

// The files of the simulation library of the trial type at one position,
// in the experiments directory's "BinSources". Numbers follow positions, so
// adding or deleting a trial type makes older files stand for another one.
struct SimulationFiles
{
    QString directory; // RepManips + "BinSources/"
    QString source;    // "ST" + n + ".PAS"
    QString script;    // "Compile.sh" ("Compile.bat" on Windows), shared by all trial types
    QString report;    // "ST" + n + ".out", the compiler's console output
    QString library;   // "ST" + n + the platform's library suffix

    static SimulationFiles forTrialType(const QString &experimentsDirectory, int position);
};

// Writes the source, one item per line, in Windows-1252 with CR LF line
// ends, creating the directory when missing. Throws platform::FileError
// (and leaves any previous source as it was) when a character has no place
// in Windows-1252 or the file cannot be written.
void writeSimulationSource(const QStringList &lines, const SimulationFiles &files);

struct AnnotatedSource;

struct ReportLine
{
    QString text;
    bool marked = false; // holds one of the compiler's marker words
    // For a message about a line of the source that came from a block or a
    // function of the trial type: "La ligne 42 de ST1.PAS vient du bloc 2
    // ..." (see locateReportLines); empty otherwise.
    QString origin;
};

struct CompileResult
{
    bool started = false;       // the compile script could be started
    int exitStatus = -1;        // the compiler's, through the script
    bool libraryExists = false; // the library file was written
    bool reportExists = false;
    QList<ReportLine> lines;    // the report, line by line

    // A compilation succeeds when the compiler says so by its exit status,
    // the library is there and no line of the report holds a marker word
    // (a line that merely quotes one fails it too).
    bool succeeded() const { return started && exitStatus == 0 && libraryExists && !hasMarkedLine(); }
    bool hasMarkedLine() const;
};

// The compile script's one line: the compiler DCC32 of the root directory,
// the symbol SIMUL, a full build, the unit directory RepRacine + "libs",
// the output directory, the source, and the console output sent to the
// report. Paths are quoted so that the shell takes them as they are.
QString compileCommandLine(const SimulationFiles &files, const QString &rootDirectory);

// Deletes the report and the library, writes the compile script, runs it
// and waits for its end (calling `whileWaiting` now and then, to keep a
// window alive), then reads the report.
CompileResult compileSimulation(const SimulationFiles &files, const QString &rootDirectory,
                                const std::function<void()> &whileWaiting = {});

// A report line holding "Erreur", "Fatale", "Impossible", "Error" or
// "Fatal" (with these capitals).
bool isMarkedReportLine(const QString &line);
QList<ReportLine> readCompileReport(const QString &reportPath);

// Gives each marked line that names a line of the source file (the
// compiler writes "ST1.PAS(42,5) Error: ...") the origin of that line in
// the trial type, in French.
void locateReportLines(QList<ReportLine> &lines, const AnnotatedSource &source, const QString &sourcePath);

} // namespace tavilo::simulation
