// tavilo-cli: the headless companion of the workstation program. It reads the
// same configuration file and works on protocol documents through the same
// model, so that experiments can be checked and generated from scripts.

#include "cli/Command.h"
#include "platform/Error.h"
#include "shell/Configuration.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

using namespace tavilo;

namespace {

// The commands are listed from the registry, so a newly registered one shows up here by itself.
// Only the general options are written by hand and must follow the loop in main.
void printHelp(cli::Io &io)
{
    io.out << "usage : tavilo-cli [--config FICHIER] [--set Section.Cle=Valeur]... COMMANDE ARGUMENTS\n\n"
           << "Options :\n"
           << "  --config FICHIER          configuration à utiliser au lieu de Tavilo2.ini\n"
           << "  --set Section.Cle=Valeur  remplace une valeur de la configuration pour cette exécution\n\n"
           << "Commandes :\n";
    for (const cli::Command *command : cli::commands())
        io.out << "  " << command->name << ' ' << command->usage << "\n      " << command->summary << '\n';
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    cli::Io io{out, err};

    // Drops the program's own name, leaving the options and the command.
    QStringList arguments = application.arguments().mid(1);
    QString configPath = shell::defaultConfigurationPath();
    QList<shell::ConfigurationOverride> overrides;
    // Takes options only up to the first argument without "--", which is the command. Its position
    // therefore decides what --set means: before "simulate" it changes the configuration, after it
    // the option belongs to the command and gives a channel its value.
    while (!arguments.isEmpty() && arguments.front().startsWith(QLatin1String("--"))) {
        const QString option = arguments.takeFirst();
        if (option == QLatin1String("--help")) {
            printHelp(io);
            return 0;
        }
        if (arguments.isEmpty()) {
            err << "tavilo-cli : l'option " << option << " attend une valeur\n";
            return 2;
        }
        const QString value = arguments.takeFirst();
        if (option == QLatin1String("--config")) {
            configPath = QFileInfo(value).absoluteFilePath();
        } else if (option == QLatin1String("--set")) {
            const qsizetype equals = value.indexOf(u'=');
            const qsizetype dot = value.indexOf(u'.');
            // The first dot must come after at least one character and before the first "=".
            // "Section.Cle=1.5" passes, while "Cle=1.5" is refused because its only dot is part of
            // the value.
            if (equals < 0 || dot <= 0 || dot > equals) {
                err << "tavilo-cli : --set attend Section.Cle=Valeur, pas \"" << value << "\"\n";
                return 2;
            }
            // Cut at the first "=", so the value may contain others. The key keeps its
            // "Section.Cle" form.
            overrides.append({value.left(equals), value.mid(equals + 1)});
        } else {
            err << "tavilo-cli : option inconnue " << option << '\n';
            return 2;
        }
    }
    // Without a command the help is shown as for --help, but the exit code is 2 so that a script
    // notices.
    if (arguments.isEmpty()) {
        printHelp(io);
        return 2;
    }

    const QString name = arguments.takeFirst();
    const cli::Command *command = cli::findCommand(name);
    if (!command) {
        err << "tavilo-cli : commande inconnue \"" << name << "\" (tavilo-cli --help)\n";
        return 2;
    }

    // Must come before the command runs, as the commands read their settings from
    // programConfiguration() and do not receive them as arguments.
    shell::programConfiguration() =
        shell::loadConfiguration(configPath, shell::defaultBaseDirectory(), overrides);
    const shell::Configuration &configuration = shell::programConfiguration();
    // A script must not run on settings other than those it was given.
    if (!configuration.loadError.isEmpty()) {
        err << "tavilo-cli : configuration illisible, rien n'est fait : " << configuration.loadError << '\n';
        return 2;
    }
    // Unlike a load error, a warning does not stop the program. Each of its lines is printed with
    // the program's name in front.
    if (!configuration.loadWarning.isEmpty()) {
        for (const QString &line : configuration.loadWarning.split(u'\n'))
            err << "tavilo-cli : " << line << '\n';
    }

    // Commands report failure either by their return value or by throwing Error. Both end as the
    // exit code here, with the message on the error stream for a throw.
    try {
        return command->run(arguments, io);
    } catch (const Error &error) {
        err << error.message() << '\n';
        return cli::ExitFailure;
    }
}
