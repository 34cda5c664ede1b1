/*
 * Keeps the subcommands of the program in one registry and gives them their shared tools: argument
 * parsing, usage errors, exact number output and document loading. The command sources fill the
 * registry through registerCommand() during static initialisation, and lookups by name or as a
 * sorted list read it afterwards. Parsing reports bad arguments by an empty result, which the
 * caller turns into a usage error, while an absent function library is reported by an exception.
 */
#include "cli/Command.h"

#include "document/ProtocolDocument.h"
#include "platform/Error.h"
#include "settings/Configuration.h"

#include <QFileInfo>

#include <QList>

#include <algorithm>
#include <charconv>
#include <memory>

namespace tavilo::cli {

namespace {

// A static inside the function is created at the first call, so it exists whichever source file
// registers its command first; a global vector might not be constructed yet.
std::vector<std::unique_ptr<Command>> &registry()
{
    static std::vector<std::unique_ptr<Command>> commands;
    return commands;
}

} // namespace

bool registerCommand(Command command)
{
    // Each command has its own allocation, so a pointer returned by findCommand() stays valid when
    // later registrations make the vector grow.
    registry().push_back(std::make_unique<Command>(std::move(command)));
    return true;
}

// Returns the first command with this name, so a second one registered under the same name would
// not be reached. An unknown name gives nullptr.
const Command *findCommand(const QString &name)
{
    for (const auto &command : registry()) {
        if (name == QLatin1String(command->name))
            return command.get();
    }
    return nullptr;
}

QList<const Command *> commands()
{
    QList<const Command *> result;
    for (const auto &command : registry())
        result << command.get();
    // Registration order depends on the order in which source files are initialised; sorting by
    // name makes the list stable.
    std::sort(result.begin(), result.end(),
              [](const Command *a, const Command *b) { return qstrcmp(a->name, b->name) < 0; });
    return result;
}

int usageError(const Command &command, Io &io)
{
    io.err << "usage : tavilo-cli " << command.name << ' ' << command.usage << '\n';
    return 2;
}

std::optional<Arguments> parseArguments(const QStringList &arguments, const QStringList &valued,
                                        const QStringList &flags, const QStringList &repeatable)
{
    Arguments parsed;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (!argument.startsWith(QLatin1String("--"))) {
            parsed.positional << argument;
            continue;
        }
        // Tested before the duplicate check, which would otherwise refuse the second occurrence.
        // The next argument is taken as the value even when it begins with "--".
        if (repeatable.contains(argument)) {
            if (i + 1 >= arguments.size())
                return std::nullopt;
            parsed.repeated[argument] << arguments[++i];
            continue;
        }
        if (parsed.options.contains(argument))
            return std::nullopt;
        if (flags.contains(argument)) {
            parsed.options.insert(argument, QString());
            continue;
        }
        // Refuses an unknown option as well as a known one at the end of the list, where no value
        // follows.
        if (!valued.contains(argument) || i + 1 >= arguments.size())
            return std::nullopt;
        parsed.options.insert(argument, arguments[++i]);
    }
    return parsed;
}

QString exactReal(double value)
{
    // The shortest form of a double takes at most 24 characters, so the conversion cannot run out
    // of room.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

std::unique_ptr<document::ProtocolDocument> loadDocument(const QString &path)
{
    auto protocol = std::make_unique<document::ProtocolDocument>();
    protocol->load(path);
    return protocol;
}

void requireFunctionLibrary(const settings::Configuration &configuration)
{
    if (!QFileInfo(configuration.RepFichiersInf).isDir()) {
        throw Error(QStringLiteral("Le répertoire des fichiers de description des fonctions "
                                   "(RepFichiersInf) \"%1\" n'existe pas.")
                        .arg(configuration.RepFichiersInf));
    }
}

} // namespace tavilo::cli
