#pragma once

#include <QStringList>
#include <QTextStream>

#include <QHash>

#include <functional>
#include <optional>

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

// Positional arguments and "--name value" options.
struct Arguments
{
    QStringList positional;
    QHash<QString, QString> options;
};

// Splits the arguments; nullopt when an option is not one of `known`, is
// repeated or has no value.
std::optional<Arguments> parseArguments(const QStringList &arguments, const QStringList &known);

// Prints the usage line of a command on standard error and returns 2.
int usageError(const Command &command, Io &io);

} // namespace tavilo::cli
