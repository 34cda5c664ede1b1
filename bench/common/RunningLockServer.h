#pragma once

// A lock server running as in the `server` program, on the loopback at a
// free port: its display reports cross, queued, to a thread with an event
// loop that stands in for the window (an application object must exist).

#include "lockproto/LockProtocol.h"
#include "lockserver/ServerThread.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <memory>
#include <thread>

namespace tavilo::bench {

// Receives what the window would receive, and counts it.
class DisplayStandIn : public QObject
{
public:
    std::atomic<long> events{0};
};

class RunningLockServer
{
public:
    RunningLockServer()
    {
        m_display.moveToThread(&m_displayThread);
        m_displayThread.start();
        for (int attempt = 0; attempt < 64 && !m_listening; ++attempt) {
            m_wirePort = quint16(33000 + (QCoreApplication::applicationPid() * 13 + attempt) % 8000);
            m_server = std::make_unique<lockserver::TServerThread>(0x7f000001, lockproto::storedPortField(m_wirePort));
            std::atomic<int> outcome{0};
            QObject::connect(m_server.get(), &lockserver::TServerThread::listening, [&outcome] { outcome = 1; });
            QObject::connect(m_server.get(), &lockserver::TServerThread::failed, [&outcome] { outcome = 2; });
            const auto count = [this] { ++m_display.events; };
            QObject::connect(m_server.get(), &lockserver::TServerThread::lineCreated, &m_display, count, Qt::QueuedConnection);
            QObject::connect(m_server.get(), &lockserver::TServerThread::lampChanged, &m_display, count, Qt::QueuedConnection);
            QObject::connect(m_server.get(), &lockserver::TServerThread::lineRemoved, &m_display, count, Qt::QueuedConnection);
            m_server->start(QThread::TimeCriticalPriority);
            while (outcome == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            m_listening = outcome == 1;
            if (!m_listening)
                m_server->wait();
        }
    }

    ~RunningLockServer()
    {
        if (m_server) {
            m_server->abandon();
            m_server->wait();
        }
        m_displayThread.quit();
        m_displayThread.wait();
    }

    bool isListening() const { return m_listening; }
    quint16 configuredPort() const { return lockproto::storedPortField(m_wirePort); }

private:
    QThread m_displayThread;
    DisplayStandIn m_display;
    std::unique_ptr<lockserver::TServerThread> m_server;
    quint16 m_wirePort = 0;
    bool m_listening = false;
};

} // namespace tavilo::bench
