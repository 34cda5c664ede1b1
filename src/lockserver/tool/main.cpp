// tavilo-lock: speaks the lock protocol by hand, for testing a server and for
// scripts. Each letter of the sequence is sent in turn from one socket and its
// reply printed on a line of its own: "1", "0" or "timeout".

#include "lockproto/LockConnection.h"
#include "lockproto/LockProtocol.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

namespace {

namespace proto = tavilo::lockproto;

// Replies go to standard output and errors to standard error, so a script can read the replies
// without sorting out messages.
QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tavilo-lock"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Envoie au serveur de verrou chaque lettre de SEQUENCE (C, A, L, E, I, D ...) depuis un même socket\n"
        "et affiche chaque réponse sur une ligne : 1, 0 ou timeout."));
    parser.addHelpOption();
    // The default is given to the option itself, so value() has text to parse even when the option
    // is absent; the port and the timeout work the same way.
    const QCommandLineOption serverOption(QStringLiteral("server"), QStringLiteral("Adresse IPv4 du serveur (défaut 127.0.0.1)."),
                                          QStringLiteral("ADRESSE"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port du serveur, tel que le configurent les postes (défaut 1000)."),
                                        QStringLiteral("N"), QString::number(proto::DefaultPort));
    const QCommandLineOption timeoutOption(QStringLiteral("timeout"),
                                           QStringLiteral("Attente de chaque réponse, en millisecondes (défaut 1000)."),
                                           QStringLiteral("MS"), QStringLiteral("1000"));
    parser.addOption(serverOption);
    parser.addOption(portOption);
    parser.addOption(timeoutOption);
    parser.addPositionalArgument(QStringLiteral("SEQUENCE"), QStringLiteral("Les requêtes, une lettre chacune."));
    parser.process(app);

    const QStringList sequences = parser.positionalArguments();
    const std::optional<quint32> address = proto::parseIpv4(parser.value(serverOption));
    const std::optional<quint16> port = proto::parsePortNumber(parser.value(portOption));
    bool timeoutOk = false;
    const int timeoutMs = parser.value(timeoutOption).toInt(&timeoutOk);
    // Everything is parsed before anything is sent, then one test covers all faults. Only the
    // first is reported, in the order address, port, timeout; the usage line is left for a missing
    // or extra SEQUENCE.
    if (sequences.size() != 1 || !address || !port || !timeoutOk || timeoutMs <= 0) {
        if (!address)
            err() << "Adresse IP invalide : " << parser.value(serverOption) << Qt::endl;
        else if (!port)
            err() << "Numéro de port invalide : " << parser.value(portOption) << Qt::endl;
        else if (!timeoutOk || timeoutMs <= 0)
            err() << "Délai invalide : " << parser.value(timeoutOption) << Qt::endl;
        else
            err() << "Usage : tavilo-lock --server ADRESSE --port N SEQUENCE" << Qt::endl;
        // Code 2 means a wrong command line; 1 is kept for failures once the connection is being
        // opened or used.
        return 2;
    }

    proto::LockConnection connection;
    // Both optionals hold a value here, as the test above returned otherwise. open() reports
    // failure as text, and an empty text means success.
    if (const QString failure = connection.open(*address, *port); !failure.isEmpty()) {
        err() << failure << Qt::endl;
        return 1;
    }

    // Latin-1 gives one byte per character, so each letter typed makes one request.
    const QByteArray sequence = sequences.first().toLatin1();
    for (const char request : sequence) {
        // The next letter waits for the outcome of this one, so "CAL" gives its lines in the order
        // C, A, L. The timeout applies to each letter, not to the whole sequence.
        const proto::LockConnection::Answer answer =
            connection.exchange(request, std::chrono::milliseconds(timeoutMs));
        switch (answer.outcome) {
        case proto::LockConnection::Outcome::Reply:
            out() << answer.reply << Qt::endl;
            break;
        // A missing reply does not end the run: the next letter is still sent and the exit code
        // can still be 0, so a script has to read the lines to notice it.
        case proto::LockConnection::Outcome::NoAnswer:
            out() << "timeout" << Qt::endl;
            break;
        // Ends the sequence here and leaves the remaining letters unsent. Lines already printed
        // were flushed by Qt::endl.
        case proto::LockConnection::Outcome::Failed:
            err() << answer.error << Qt::endl;
            return 1;
        }
    }
    return 0;
}
