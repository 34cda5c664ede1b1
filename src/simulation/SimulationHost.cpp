/*
 * Runs the simulator as a child process, sharing a memory block with it through a mapped temporary
 * file and exchanging text lines over its standard input and output. The constructor prepares the
 * block; load then starts the process and must come before any other command. Output gathers in
 * m_pending and leaves as one replied signal per complete line. The end of the process is reported
 * by lost, at most once, and not at all after quit or kill.
 */
#include "simulation/SimulationHost.h"

#include "platform/Error.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryFile>

#include <cstring>
#include <new>

namespace tavilo::simulation {

SimulationHost::SimulationHost(const QString &hostProgram, QObject *parent)
    : QObject(parent)
    , m_hostProgram(hostProgram)
{
    m_sharedFile = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/tavilo-simulation-XXXXXX"));
    uchar *memory = nullptr;
    if (m_sharedFile->open() && m_sharedFile->resize(qint64(sizeof(host::SharedBlock))))
        memory = m_sharedFile->map(0, sizeof(host::SharedBlock));
    if (!memory) {
        throw Error(QStringLiteral("La mémoire partagée avec le simulateur ne peut pas être créée : %1")
                        .arg(m_sharedFile->errorString()));
    }
    // The file starts as zeros; the atomics are constructed in place.
    m_shared = reinterpret_cast<host::SharedBlock *>(memory);
    new (&m_shared->stopRequested) std::atomic<std::int32_t>(0);
    // NoSegment is -1, so the file's zeros would not do: 0 stands for SegmentInit. The two plain
    // segment fields below are set for the same reason.
    new (&m_shared->currentSegment) std::atomic<std::int32_t>(host::NoSegment);
    m_shared->magic = host::Magic;
    m_shared->size = std::int32_t(sizeof(host::SharedBlock));
    m_shared->faultSegment = host::NoSegment;
    m_shared->lastSegment = host::NoSegment;

    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &SimulationHost::readReplies);
    connect(&m_process, &QProcess::finished, this, &SimulationHost::finished);
}

SimulationHost::~SimulationHost()
{
    if (isAlive())
        kill();
}

SimulationHost::LoadResult SimulationHost::load(const QString &libraryPath, const QString &workingDirectory,
                                                int timeoutMs)
{
    LoadResult result;
    if (!workingDirectory.isEmpty())
        m_process.setWorkingDirectory(workingDirectory);
    // The name travels on one line of the host's protocol.
    if (libraryPath.contains(QLatin1Char('\n'))) {
        result.detail = QStringLiteral("nom de bibliothèque invalide");
        return result;
    }
    m_process.start(m_hostProgram, {m_sharedFile->fileName()});
    if (!m_process.waitForStarted()) {
        result.detail = QStringLiteral("le simulateur %1 ne démarre pas (%2)").arg(m_hostProgram, m_process.errorString());
        return result;
    }
    QByteArray answer;
    // Connected before the command is sent, so that the answer cannot be missed. The first line
    // that is not empty is kept.
    const auto connection = connect(this, &SimulationHost::replied, this, [&answer](const QByteArray &line) {
        if (answer.isEmpty())
            answer = line;
    });
    send(("load " + libraryPath.toUtf8()).constData());
    // The limit covers the whole exchange: each pass waits for the time still left, and at least 1
    // ms.
    const QDeadlineTimer deadline(timeoutMs);
    while (answer.isEmpty() && isAlive() && !deadline.hasExpired())
        waitForActivity(int(qMax<qint64>(1, deadline.remainingTime())));
    disconnect(connection);
#ifdef Q_OS_UNIX
    // Both processes have the memory mapped by now: the file's name can go,
    // so that nothing is left behind whatever ends them.
    QFile::remove(m_sharedFile->fileName());
#endif

    if (answer.startsWith("loaded ")) {
        result.status = LoadStatus::Loaded;
        result.faultsCaught = answer.endsWith('1');
    } else if (answer == "incomplete") {
        result.status = LoadStatus::Incomplete;
    } else {
        // 11 is the length of "unloadable " with its space. The texts are chosen before the kill
        // below, after which isAlive() could no longer tell a silent simulator from one that ended
        // by itself.
        result.detail = answer.startsWith("unloadable ") ? QString::fromUtf8(answer.mid(11))
                        : isAlive()                      ? QStringLiteral("pas de réponse du simulateur")
                                                         : QStringLiteral("le simulateur s'est arrêté (%1)").arg(endDescription());
    }
    if (result.status != LoadStatus::Loaded)
        kill();
    return result;
}

void SimulationHost::send(const char *command)
{
    QByteArray line(command);
    line += '\n';
    // This may only queue the line; the bytes leave from the event loop or during one of the
    // process's waits, such as the one load makes next.
    m_process.write(line);
}

bool SimulationHost::waitForActivity(int timeoutMs)
{
    if (!isAlive())
        return false;
    bool reported = false;
    const auto note = [&reported] { reported = true; };
    const auto repliedConnection = connect(this, &SimulationHost::replied, this, note);
    const auto lostConnection = connect(this, &SimulationHost::lost, this, note);
    // Output that has already arrived is handled first; waiting for new data could otherwise hold
    // up a reply that is there.
    if (m_process.bytesAvailable() > 0)
        readReplies();
    // Waiting delivers what arrives through the process's own signals.
    if (!reported && !m_process.waitForReadyRead(timeoutMs) && !isAlive())
        finished();
    disconnect(repliedConnection);
    disconnect(lostConnection);
    // False does not mean that the process is gone: the time may have run out, or only part of a
    // line may have come.
    return reported;
}

bool SimulationHost::isAlive() const
{
    return m_process.state() != QProcess::NotRunning;
}

bool SimulationHost::quit(int graceMs)
{
    if (!isAlive())
        return false;
    // Set before the command, so that the end it brings about is not reported as a loss.
    m_quitting = true;
    send("quit");
    // The channel closes once the queued "quit" has been written.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(graceMs)) {
        kill();
        return false;
    }
    return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

void SimulationHost::kill()
{
    // Set even when the process has already ended, so that a late finished signal stays silent.
    m_quitting = true;
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(5000);
}

QString SimulationHost::endDescription() const
{
    if (m_process.exitStatus() == QProcess::CrashExit)
        return QStringLiteral("arrêt anormal du processus");
    return QStringLiteral("code de sortie %1").arg(m_process.exitCode());
}

void SimulationHost::readReplies()
{
    m_pending += m_process.readAllStandardOutput();
    qsizetype end;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QByteArray line = m_pending.left(end);
        // A piece without its line end waits here for the rest: "do" then "ne\n" give one reply,
        // "done". The line is removed before the signal, so that a slot that comes back here
        // starts at the next one.
        m_pending.remove(0, end + 1);
        Q_EMIT replied(line);
    }
}

void SimulationHost::finished()
{
    // The last replies go out before the loss is told. This can run twice for one end, from the
    // process's signal and from waitForActivity, hence the test below.
    readReplies();
    if (m_quitting || m_lostReported)
        return;
    m_lostReported = true;
    Q_EMIT lost();
}

QString defaultHostProgram()
{
    // The application's folder is known only once an application object exists; without one the
    // current directory is used.
    const QString directory = QCoreApplication::instance()
                                  ? QCoreApplication::applicationDirPath()
                                  : QDir::currentPath();
    return platform::withTrailingSeparator(directory) + platform::programFileName(QStringLiteral("tavilo-simhost"));
}

} // namespace tavilo::simulation
