#pragma once

#include "UdpTestClient.h"

#include "lockserver/ServerThread.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tavilo::lockserver::testing {

// Runs a TServerThread on the loopback, without any event loop: its reports
// are collected as they are emitted, on the worker thread, as lines of text
// ("created 0 <key>", "lamp 0 red", "removed 0", "warning ...", "failed ...").
class ServerHarness
{
public:
    ServerHarness() = default;
    ~ServerHarness()
    {
        if (m_thread) {
            m_thread->abandon();
            m_thread->wait();
        }
    }

    // Starts on a free test port; false when none could be bound.
    bool start()
    {
        for (int attempt = 0; attempt < 64; ++attempt) {
            m_wirePort = testWirePort(attempt);
            if (startOn(configuredPortFor(m_wirePort)))
                return true;
        }
        return false;
    }

    // Starts on the given configured port; false when the socket could not be
    // bound (the reason is in the reports).
    bool startOn(quint16 configuredPort)
    {
        clear();
        m_wirePort = lockproto::wirePortFor(configuredPort);
        m_thread = std::make_unique<TServerThread>(Loopback, configuredPort);
        auto *thread = m_thread.get();
        QObject::connect(thread, &TServerThread::listening, [this] { record("listening"); });
        QObject::connect(thread, &TServerThread::lineCreated, [this](int line, const QString &key) {
            record("created " + std::to_string(line) + " " + key.toStdString());
        });
        QObject::connect(thread, &TServerThread::lampChanged, [this](int line, Lamp lamp) {
            static const char *const names[] = {"blue", "red", "green"};
            record("lamp " + std::to_string(line) + " " + names[int(lamp)]);
        });
        QObject::connect(thread, &TServerThread::lineRemoved,
                         [this](int line) { record("removed " + std::to_string(line)); });
        QObject::connect(thread, &TServerThread::warning,
                         [this](const QString &text) { record("warning " + text.toStdString()); });
        QObject::connect(thread, &TServerThread::failed,
                         [this](const QString &text) { record("failed " + text.toStdString()); });
        QObject::connect(thread, &QThread::finished, [this] { record("finished"); });
        m_thread->start();
        if (waitFor("listening"))
            return true;
        m_thread->wait();
        return false;
    }

    TServerThread &thread() { return *m_thread; }
    quint16 wirePort() const { return m_wirePort; }

    bool finished(int timeoutMs = ReplyTimeoutMs) { return m_thread->wait(QDeadlineTimer(timeoutMs)); }

    // Waits until a report starting with prefix has come; gives up when the
    // thread has ended without it.
    bool waitFor(const std::string &prefix, int timeoutMs = ReplyTimeoutMs)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [&] { return hasLocked(prefix) || hasLocked("finished"); });
        return hasLocked(prefix);
    }

    // Waits until the latest report is this one.
    bool waitForLast(const std::string &report, int timeoutMs = ReplyTimeoutMs)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [&] { return !m_reports.empty() && m_reports.back() == report; });
    }

    std::vector<std::string> reports()
    {
        std::lock_guard lock(m_mutex);
        return m_reports;
    }

private:
    bool hasLocked(const std::string &prefix) const
    {
        for (const auto &report : m_reports) {
            if (report.rfind(prefix, 0) == 0)
                return true;
        }
        return false;
    }

    void record(std::string report)
    {
        {
            std::lock_guard lock(m_mutex);
            m_reports.push_back(std::move(report));
        }
        m_changed.notify_all();
    }

    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_reports.clear();
    }

    std::unique_ptr<TServerThread> m_thread;
    quint16 m_wirePort = 0;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_reports;
};

} // namespace tavilo::lockserver::testing
