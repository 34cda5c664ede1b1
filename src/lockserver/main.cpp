// server: arbitrates over UDP the lock that workstations sharing one
// acquisition system take in turn.

#include "lockproto/LockProtocol.h"
#include "lockserver/HostInfo.h"
#include "lockserver/ui/ServerForm.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>

#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#endif

namespace {

namespace lockserver = tavilo::lockserver;
namespace proto = tavilo::lockproto;

// The server answers every workstation's lock requests, so it asks to be
// scheduled ahead of ordinary programs. Without the right to do so (most
// Linux users) it runs at normal priority, which serves a lab just as well.
void raiseProcessPriority()
{
#ifdef _WIN32
    SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
#else
    // With PRIO_PROCESS, 0 stands for the caller itself, and a negative value raises its priority.
    // A refusal only shows in the return value, which is ignored, so the program starts all the
    // same.
    setpriority(PRIO_PROCESS, 0, -10);
#endif
}

// Built at first use and then shared by every caller. Each message ends with Qt::endl, which also
// flushes, so a line is written at once even though the stream is buffered.
QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

} // namespace

int main(int argc, char *argv[])
{
    // Comes before QApplication and the server thread exist: on Linux the nice value belongs to
    // the calling thread and is inherited by the threads it starts later.
    raiseProcessPriority();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("server"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Serveur pour Tavilo : partage d'un verrou entre postes de travail (UDP).\n"
        "Avec --listen ou --port, le serveur écoute dès le lancement ; s'il ne peut "
        "pas écouter ou s'arrête sur une erreur, le programme se termine avec le code 1."));
    parser.addHelpOption();
    const QCommandLineOption listenOption(QStringLiteral("listen"),
                                          QStringLiteral("Adresse IPv4 d'écoute (0.0.0.0 : toutes les interfaces)."),
                                          QStringLiteral("ADRESSE"));
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port d'écoute, tel que le configurent les postes (défaut 1000)."),
                                        QStringLiteral("N"));
    const QCommandLineOption silenceOption(
        QStringLiteral("silence"),
        QStringLiteral("Un poste dont rien n'est reçu pendant ce nombre de secondes est retiré de la table "
                       "(défaut %1).")
            .arg(lockserver::LockLimits::DefaultSilenceMs / 1000),
        QStringLiteral("S"));
    const QCommandLineOption leaseOption(
        QStringLiteral("lease"),
        QStringLiteral("Un poste actif dont c'est le tour et qui n'a pas demandé le verrou depuis ce nombre de "
                       "secondes passe son tour (défaut %1).")
            .arg(lockserver::LockLimits::DefaultLeaseMs / 1000),
        QStringLiteral("S"));
    parser.addOption(listenOption);
    parser.addOption(portOption);
    parser.addOption(silenceOption);
    parser.addOption(leaseOption);
    // Ends the program by itself for --help or an unknown option, so the code below only sees a
    // command line that parsed.
    parser.process(app);

    lockserver::LockLimits limits;
    // Each pair ties an option to the field of limits it fills, so both durations go through the
    // same checks. An option that is not given leaves the default of its field untouched.
    for (const auto &[option, target] : {std::pair{&silenceOption, &limits.silenceMs},
                                         std::pair{&leaseOption, &limits.leaseMs}}) {
        if (!parser.isSet(*option))
            continue;
        bool ok = false;
        const int seconds = parser.value(*option).toInt(&ok);
        // toInt gives 0 and clears ok on text such as "abc". "0" and "86401" are refused too,
        // while "90" is stored as 90000 ms.
        if (!ok || seconds < 1 || seconds > 24 * 3600) {
            err() << "Durée invalide pour --" << option->names().constFirst() << " : " << parser.value(*option)
                  << " (un nombre entier de secondes, de 1 à 86400)" << Qt::endl;
            return 2;
        }
        *target = qint64(seconds) * 1000;
    }

    // Either option alone is enough to start; the other one then takes its default.
    const bool startAtOnce = parser.isSet(listenOption) || parser.isSet(portOption);
    const QString port = parser.isSet(portOption) ? parser.value(portOption) : QString::number(proto::DefaultPort);
    // Checked here although startServer() checks again: there a bad address only brings up a
    // message and emits no serverFailed, so an unattended program would stay open without serving
    // instead of ending with code 2.
    if (parser.isSet(listenOption) && !proto::parseIpv4(parser.value(listenOption))) {
        err() << "Adresse IP invalide : " << parser.value(listenOption) << Qt::endl;
        return 2;
    }
    if (!proto::parsePortNumber(port)) {
        err() << "Numéro de port invalide : " << port << Qt::endl;
        return 2;
    }

    const lockserver::HostInfo host = lockserver::queryHostInfo();
    lockserver::TServerForm form(host);
    // Must come before listenOn(), because the limits are handed to the server thread when it is
    // created.
    form.setLimits(limits);

    // Whatever the window says also goes to the terminal, for a server that
    // runs unattended.
    QObject::connect(&form, &lockserver::TServerForm::messageShown, [](const QString &text) {
        err() << text << Qt::endl;
    });
    QObject::connect(&form, &lockserver::TServerForm::statusChanged, [](const QString &text) {
        QTextStream(stdout) << text << Qt::endl;
    });
    QObject::connect(&form, &lockserver::TServerForm::serverListening, [](const QString &address, quint16 wirePort) {
        QTextStream(stdout) << "Serveur en écoute sur " << address << ", port UDP " << wirePort << Qt::endl;
    });
    if (startAtOnce) {
        // Connected only for a start from the command line; a user at the window can read the
        // message and try again. Queued, so that exit() runs from the event loop: called before
        // app.exec() it would have no effect.
        QObject::connect(&form, &lockserver::TServerForm::serverFailed, &app, [] { QCoreApplication::exit(1); },
                         Qt::QueuedConnection);
    }

    form.show();
    if (!host.error.isEmpty())
        form.showMessage(host.error);
    if (startAtOnce) {
        // In order of preference: the address given, the first one the host reported, or every
        // interface when it reported none.
        const QString address = parser.isSet(listenOption) ? parser.value(listenOption)
                                                           : host.addresses.value(0, QStringLiteral("0.0.0.0"));
        form.listenOn(address, port);
    }
    // Returns 1 after a server failure in command-line mode, and 0 when the window is closed,
    // which TServerForm refuses while its thread exists.
    return app.exec();
}
