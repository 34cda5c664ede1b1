#pragma once

#include "simulation/HostProtocol.h"

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>

#include <memory>

class QTemporaryFile;

namespace tavilo::simulation {

// The host process of one simulation library (tavilo-simhost) and the memory
// block it shares with the workstation. Replies arrive as `replied` signals,
// whether the event loop delivers them or a caller waits with
// waitForActivity(); a host that ends without being asked to is reported by
// `lost`.
class SimulationHost : public QObject
{
    Q_OBJECT

public:
    enum class LoadStatus { Loaded, Unloadable, Incomplete };
    struct LoadResult
    {
        LoadStatus status = LoadStatus::Unloadable;
        bool faultsCaught = false; // the library came with taviLib's guard
        QString detail;            // why it could not be loaded, for the curious
    };

    // `hostProgram` is the path of tavilo-simhost.
    explicit SimulationHost(const QString &hostProgram, QObject *parent = nullptr);
    ~SimulationHost() override;

    // Starts the host in `workingDirectory` (none: this process's) and
    // loads the library in it, waiting up to `timeoutMs` for the answer (the
    // library's own initialisation runs).
    LoadResult load(const QString &libraryPath, const QString &workingDirectory = {}, int timeoutMs = 30000);

    host::SharedBlock &shared() { return *m_shared; }
    const host::SharedBlock &shared() const { return *m_shared; }

    // Sends one command line ("run", "abort", ...); its reply comes as
    // `replied`.
    void send(const char *command);
    // Waits up to `timeoutMs` (-1: without limit) for a reply or the end of
    // the host, delivering it; false when nothing came.
    bool waitForActivity(int timeoutMs);

    bool isAlive() const;
    // Asks the host to unload the library and end, waiting up to `graceMs`;
    // a host that does not end by then is killed. Returns whether it ended
    // on its own with the library released.
    bool quit(int graceMs);
    void kill();
    // How the host ended, for messages: "code 217", "signal 11".
    QString endDescription() const;

Q_SIGNALS:
    void replied(const QByteArray &line);
    void lost();

private:
    void readReplies();
    void finished();

    QString m_hostProgram;
    QProcess m_process;
    std::unique_ptr<QTemporaryFile> m_sharedFile;
    host::SharedBlock *m_shared = nullptr;
    QByteArray m_pending;
    bool m_quitting = false;
    bool m_lostReported = false;
};

// tavilo-simhost beside the running program.
QString defaultHostProgram();

} // namespace tavilo::simulation
