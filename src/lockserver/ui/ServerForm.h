#pragma once

#include "lockserver/HostInfo.h"
#include "lockserver/LockArbiter.h"

#include <QMainWindow>

#include <map>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace tavilo::lockserver {

class TClientFrame;
class TServerThread;

// The server's window: where to listen, the connected clients with their
// lamps, and the start and stop commands. It only shows what the server thread
// reports; the lock itself is decided in the thread.
class TServerForm : public QMainWindow
{
    Q_OBJECT

public:
    explicit TServerForm(const HostInfo &host, QWidget *parent = nullptr);
    ~TServerForm() override;

    bool isServing() const { return m_thread != nullptr; }

    // Selects the address (adding it to the list when the host did not report
    // it, e.g. "0.0.0.0" for every interface) and the port, then starts.
    void listenOn(const QString &address, const QString &port);

    // Shows a message without blocking: the server keeps serving meanwhile.
    void showMessage(const QString &text);

    // What the next start puts up with (client count, silence, lease).
    void setLimits(const LockLimits &limits) { m_limits = limits; }

public slots:
    void startServer();
    void stopServer();

signals:
    void messageShown(const QString &text);
    void statusChanged(const QString &text);
    void serverListening(const QString &address, quint16 wirePort);
    void serverFailed(const QString &text);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildActions();
    void buildPanels(const HostInfo &host);
    void setServing(bool serving);
    void setStatus(const QString &text);

    void createLine(int line, const QString &key);
    void changeLamp(int line, Lamp lamp);
    void removeLine(int line);
    void removeAllLines();
    void onThreadFinished();

    QAction *m_startAction = nullptr;
    QAction *m_stopAction = nullptr;
    QAction *m_quitAction = nullptr;
    QLabel *m_hostNamePanel = nullptr;
    QComboBox *m_addressList = nullptr;
    QLineEdit *m_portEdit = nullptr;
    QVBoxLayout *m_linesLayout = nullptr;
    QLabel *m_statePanel = nullptr;

    LockLimits m_limits;
    std::unique_ptr<TServerThread> m_thread;
    std::map<int, TClientFrame *> m_lines;
    bool m_centred = false;
};

} // namespace tavilo::lockserver
