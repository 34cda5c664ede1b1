#pragma once

#include "calibration/MonitorLoop.h"
#include "calibration/MonitorSession.h"
#include "document/XMLClasses.h"

#include <QList>
#include <QMainWindow>

#include <memory>

class QTimer;

namespace tavilo::calibration {

class AcquisitionDevice;
class MonitorThread;
class TInFrame;
class TOutFrame;

// What the window takes from the program's configuration.
struct CalibMonitorSettings
{
    DeviceSettings device;
    LoopSettings loop;
};

// The window "Calibration et Monitoring": it connects to the acquisition
// system, starts the calibration process, then shows every input of the
// document live in the child window "Entrées", drives every output from
// "Sorties", and calibrates analog inputs into the document.
//
// Closing it stops the monitoring thread and waits for it, then stops the
// process it started (unless the device reported an error), before any line
// is destroyed.
class TCalibMonitorForm : public QMainWindow
{
    Q_OBJECT

public:
    // `root`: the open document, which calibration writes to; `device`: the
    // acquisition system (see createDevice).
    TCalibMonitorForm(const CalibMonitorSettings &settings, const document::TXMLROOTType &root,
                      const MonitorSetup &setup, std::unique_ptr<AcquisitionDevice> device,
                      QWidget *parent = nullptr);
    ~TCalibMonitorForm() override;

    // Connects (booting when needed), builds the lines and starts monitoring.
    // Returns false when the device reported an error (shown to the user).
    bool start();
    // Whether the device reported an error: the process is then left alone.
    bool deviceErrorOccurred() const;
    bool isMonitoring() const { return m_thread != nullptr; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildLines();
    void startThread();
    void showRefresh(const CycleResult &result);
    void monitoringEnded(const LoopOutcome &outcome);
    void calibrate(TInFrame *line);
    void refreshDisplay();
    void reportError(const QString &message);
    // Stops and waits for the thread (processing the window's events
    // meanwhile when `responsive`), then stops the process. Runs once.
    void shutDown(bool responsive);

    const CalibMonitorSettings m_settings;
    const document::TXMLROOTType m_root;
    std::unique_ptr<AcquisitionDevice> m_device;
    MonitorSession m_session;
    MonitorThread *m_thread = nullptr;
    QWidget *m_inputs;
    QWidget *m_outputs;
    QList<TInFrame *> m_inLines;
    QList<TOutFrame *> m_outLines;
    QTimer *m_display;
    bool m_shutDown = false;
};

// Opens the window "Calibration et Monitoring" over `parent` for the open
// document, with the program's configuration (the device named by
// Peripherique, the system type, link address and process number, the lock
// server in network mode), and starts monitoring. The window is modal for
// the application, so the document does not change under it, and deletes
// itself when closed. Returns it, or nullptr when it could not open (no
// document open, an unreadable channel, an unknown device or a bad lock
// server port: the reason was shown to the user).
TCalibMonitorForm *openCalibrationMonitor(QWidget *parent);

} // namespace tavilo::calibration
