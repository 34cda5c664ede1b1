#pragma once

#include <QHash>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <memory>
#include <optional>

namespace tavilo::document {
class ProtocolDocument;
}
namespace tavilo::settings {
struct Configuration;
}

namespace tavilo::cli {

// Standard output and standard error of the companion, both UTF-8.
struct Io
{
    QTextStream &out;
    QTextStream &err;
};

// A subcommand: `run` receives the arguments after the subcommand's name and
// returns the exit status.
struct Command
{
    const char *name;
    const char *usage;   // arguments, e.g. "DOC OUT"
    const char *summary; // one line, in French like the rest of the program
    std::function<int(const QStringList &arguments, Io &io)> run;
};

// Each subcommand registers itself from its own source file:
//     static const bool registered = tavilo::cli::registerCommand({...});
bool registerCommand(Command command);
const Command *findCommand(const QString &name);
QList<const Command *> commands();

// Exit status of a command that failed: the error is on standard error and
// no output file was written.
inline constexpr int ExitFailure = 1;

// Prints the usage line of a command on standard error and returns 2.
int usageError(const Command &command, Io &io);

// Positional arguments and "--name value" options (a flag is kept with an
// empty value; an option that may be repeated keeps every value in order).
struct Arguments
{
    QStringList positional;
    QHash<QString, QString> options;
    QHash<QString, QStringList> repeated;
};

// nullopt when an option is unknown, or repeated without being one of
// `repeatable`, or one of `valued` or `repeatable` has no value. Options in
// `flags` take no value.
std::optional<Arguments> parseArguments(const QStringList &arguments, const QStringList &valued,
                                        const QStringList &flags = {}, const QStringList &repeatable = {});

// The shortest text that reads back as exactly the same double, with ".".
QString exactReal(double value);

// Loads a protocol document; throws DocumentError.
std::unique_ptr<document::ProtocolDocument> loadDocument(const QString &path);

// Without the function library every function would silently lose its
// code: commands that expand code refuse to run (Error naming RepFichiersInf).
void requireFunctionLibrary(const settings::Configuration &configuration);

} // namespace tavilo::cli
