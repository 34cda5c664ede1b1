// tavilo-lock: speaks the lock protocol by hand, for testing a server and for
// scripts. Each letter of the sequence is sent in turn from one socket and its
// reply printed on a line of its own: "1", "0" or "timeout".

#include "lockserver/proto/LockProtocol.h"
#include "lockserver/proto/UdpSocket.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

namespace {

namespace proto = tavilo::lockserver::proto;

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

// A reply that came after its request timed out must not be read as the reply
// to the next request.
void dropLateReplies(proto::UdpSocket &socket)
{
    proto::Datagram datagram;
    int error = 0;
    while (socket.waitReadable(0, error) == proto::UdpSocket::WaitStatus::Readable
           && socket.receive(datagram, error) == proto::UdpSocket::ReceiveStatus::Received) {
    }
}

enum class Answer { Reply, Timeout, Failed };

Answer awaitReply(proto::UdpSocket &socket, int timeoutMs, char &reply, int &error)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const int left = timeoutMs - int(clock.elapsed());
        if (left <= 0)
            return Answer::Timeout;
        const auto waited = socket.waitReadable(left, error);
        if (waited == proto::UdpSocket::WaitStatus::Failed)
            return Answer::Failed;
        if (waited == proto::UdpSocket::WaitStatus::TimedOut)
            continue;
        proto::Datagram datagram;
        switch (socket.receive(datagram, error)) {
        case proto::UdpSocket::ReceiveStatus::Received:
            if (!datagram.firstByte)
                continue;
            reply = char(*datagram.firstByte);
            return Answer::Reply;
        case proto::UdpSocket::ReceiveStatus::NothingWaiting:
            continue;
        case proto::UdpSocket::ReceiveStatus::Failed:
            // Nobody listens on that port: no reply will ever come.
            if (proto::isPeerGone(error))
                return Answer::Timeout;
            return Answer::Failed;
        }
    }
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
    if (sequences.size() != 1 || !address || !port || !timeoutOk || timeoutMs <= 0) {
        if (!address)
            err() << "Adresse IP invalide : " << parser.value(serverOption) << Qt::endl;
        else if (!port)
            err() << "Numéro de port invalide : " << parser.value(portOption) << Qt::endl;
        else if (!timeoutOk || timeoutMs <= 0)
            err() << "Délai invalide : " << parser.value(timeoutOption) << Qt::endl;
        else
            err() << "Usage : tavilo-lock --server ADRESSE --port N SEQUENCE" << Qt::endl;
        return 2;
    }

    proto::SocketLibrary library;
    if (!library.isReady()) {
        err() << "Erreur au chargement de la dll winsock" << Qt::endl;
        return 1;
    }
    proto::UdpSocket socket;
    if (const int error = socket.open()) {
        err() << "Impossible de créer le socket " << error << Qt::endl;
        return 1;
    }
    if (const int error = socket.connect({*address, proto::wirePortFor(*port)})) {
        err() << "Impossible de connecter le socket " << error << Qt::endl;
        return 1;
    }
    if (const int error = socket.setNonBlocking()) {
        err() << "Impossible de créer le socket " << error << Qt::endl;
        return 1;
    }

    const QByteArray sequence = sequences.first().toLatin1();
    for (const char request : sequence) {
        dropLateReplies(socket);
        int error = socket.send(static_cast<unsigned char>(request));
        if (error != 0) {
            // A refusal left by an earlier request to a closed port: unanswered.
            if (proto::isPeerGone(error)) {
                out() << "timeout" << Qt::endl;
                continue;
            }
            err() << "Erreur d'emission " << error << Qt::endl;
            return 1;
        }
        char reply = 0;
        switch (awaitReply(socket, timeoutMs, reply, error)) {
        case Answer::Reply:
            out() << reply << Qt::endl;
            break;
        case Answer::Timeout:
            out() << "timeout" << Qt::endl;
            break;
        case Answer::Failed:
            err() << "Erreur de reception " << error << Qt::endl;
            return 1;
        }
    }
    return 0;
}
