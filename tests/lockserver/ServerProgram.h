#pragma once

#include "UdpTestClient.h"

#include <QProcess>

namespace tavilo::lockserver::testing {

// The `server` program started as for an unattended lab, listening on the
// loopback at a free test port; killed on destruction.
class ServerProgram
{
public:
    explicit ServerProgram(const QString &program)
        : m_program(program)
    {
    }
    ~ServerProgram()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(Generous);
        }
    }

    // False when the program would not start or found no free port.
    bool start()
    {
        for (int attempt = 0; attempt < 32; ++attempt) {
            const quint16 wirePort = testWirePort(attempt);
            const QString port = QString::number(configuredPortFor(wirePort));
            m_process.start(m_program, {QStringLiteral("-platform"), QStringLiteral("offscreen"),
                                        QStringLiteral("--listen"), QStringLiteral("127.0.0.1"),
                                        QStringLiteral("--port"), port});
            if (!m_process.waitForStarted(Generous))
                return false;
            // The server says where it listens once its socket is bound; it
            // ends with status 1 when the port is taken.
            const QByteArray expected =
                "Serveur en écoute sur 127.0.0.1, port UDP " + QByteArray::number(wirePort);
            QByteArray output;
            while (!output.contains(expected) && m_process.state() == QProcess::Running) {
                m_process.waitForReadyRead(1000);
                output += m_process.readAllStandardOutput();
            }
            if (output.contains(expected)) {
                m_configuredPort = configuredPortFor(wirePort);
                return true;
            }
            m_process.waitForFinished(Generous);
            if (m_process.exitCode() != 1)
                return false;
        }
        return false;
    }

    quint16 configuredPort() const { return m_configuredPort; }

    static constexpr int Generous = 20000;

private:
    QString m_program;
    QProcess m_process;
    quint16 m_configuredPort = 0;
};

} // namespace tavilo::lockserver::testing
