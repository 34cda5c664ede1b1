/*
 * Runs a monitoring session from connection to shutdown and ties its thread to the lines on
 * screen. start() connects the session, builds one line per input and output, then starts the
 * thread. Each refresh from the thread is stored in the lines by showRefresh(), while a separate
 * timer repaints them; output requests travel the other way, from a line to the thread. Closing
 * and destruction both go through shutDown(), which ends the thread before it stops the process,
 * because both work on the same session.
 */
#include "calibration/ui/CalibMonitorForm.h"

#include "calibration/AcquisitionDevice.h"
#include "calibration/MonitorConfiguration.h"
#include "calibration/MonitorThread.h"
#include "calibration/ui/CalibForm.h"
#include "calibration/ui/InFrame.h"
#include "calibration/ui/OutFrame.h"
#include "pages/FadeIn.h"
#include "pages/ProgramEvents.h"
#include "pages/UserPrompts.h"
#include "platform/Error.h"
#include "shell/Configuration.h"
#include "shell/CurrentDocument.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tavilo::calibration {

namespace {

// Values are repainted at most this often, whatever the refresh rate.
constexpr int DisplayIntervalMs = 40;

// A child window: its caption, and its lines one under the other in a
// scrolling area.
QWidget *childWindow(const QString &objectName, const QString &caption, QWidget *parent, QVBoxLayout *&lines)
{
    auto *child = new QGroupBox(caption, parent);
    child->setObjectName(objectName);
    child->setWindowTitle(caption);
    // Created without a parent: setWidget() below gives it to the scroll area, after its layout
    // has been set as QScrollArea requires.
    auto *content = new QWidget;
    lines = new QVBoxLayout(content);
    lines->setContentsMargins(2, 2, 2, 2);
    lines->setSpacing(3);
    auto *scroll = new QScrollArea(child);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    auto *layout = new QVBoxLayout(child);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(scroll);
    return child;
}

// The channel names of one child window take the width of the widest.
template <class Line>
void alignLabels(const QList<Line *> &lines)
{
    // Two passes: the widest name must be known before any width is set. Names of 40, 65 and 52
    // pixels all get 65; an empty list changes nothing.
    int width = 0;
    for (const Line *line : lines)
        width = std::max(width, line->nameLabel()->sizeHint().width());
    for (Line *line : lines)
        line->setLabelWidth(width);
}

} // namespace

// The session is built on *m_device, so m_device has to stay declared before m_session: members
// are built in that order and destroyed in reverse, which keeps the device alive as long as the
// session.
TCalibMonitorForm::TCalibMonitorForm(const CalibMonitorSettings &settings, const document::TXMLROOTType &root,
                                     const MonitorSetup &setup, std::unique_ptr<AcquisitionDevice> device,
                                     QWidget *parent)
    : QMainWindow(parent, Qt::Window)
    , m_settings(settings)
    , m_root(root)
    , m_device(std::move(device))
    , m_session(*m_device, setup, settings.device)
    , m_inputs(new QWidget(this))
    , m_outputs(new QWidget(this))
    , m_display(new QTimer(this))
{
    setObjectName(QStringLiteral("CalibMonitorForm"));
    setWindowTitle(QStringLiteral("Calibration et Monitoring"));
    statusBar();
    // The child windows side by side, each one share of the width and the
    // whole height above the status bar.
    auto *central = new QWidget(this);
    auto *layout = new QHBoxLayout(central);
    layout->setContentsMargins(2, 2, 2, 2);
    QVBoxLayout *inputLines = nullptr;
    QVBoxLayout *outputLines = nullptr;
    layout->addWidget(childWindow(QStringLiteral("EntreesForm"), QStringLiteral("Entrées"), central, inputLines), 1);
    layout->addWidget(childWindow(QStringLiteral("SortiesForm"), QStringLiteral("Sorties"), central, outputLines), 1);
    // The lines' parent is the scrolled content, not the group box around it. buildLines() relies
    // on this when it casts the layout of these widgets to QVBoxLayout.
    m_inputs = inputLines->parentWidget();
    m_outputs = outputLines->parentWidget();
    setCentralWidget(central);
    resize(960, 600);

    m_display->setInterval(DisplayIntervalMs);
    connect(m_display, &QTimer::timeout, this, &TCalibMonitorForm::refreshDisplay);
}

TCalibMonitorForm::~TCalibMonitorForm()
{
    // Destroyed without being closed: no event may reach a window being
    // destroyed, so the wait blocks (it is bounded all the same).
    shutDown(false);
}

bool TCalibMonitorForm::deviceErrorOccurred() const
{
    return m_session.hasDeviceError();
}

// A failed connection returns before any line or thread exists, so the window stays open with
// empty child windows.
bool TCalibMonitorForm::start()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        m_session.connect();
    } catch (const Error &error) {
        // Override cursors are stacked, so each path restores exactly once, and here before the
        // message box, which would otherwise show the wait cursor.
        QApplication::restoreOverrideCursor();
        reportError(error.message());
        return false;
    }
    QApplication::restoreOverrideCursor();
    statusBar()->showMessage(QStringLiteral("L'ADWinPro est prêt"));
    // Lines come before the thread: startThread() connects the output lines that exist at that
    // moment.
    buildLines();
    startThread();
    return true;
}

void TCalibMonitorForm::buildLines()
{
    auto *inputLayout = static_cast<QVBoxLayout *>(m_inputs->layout());
    const MonitorSetup &setup = m_session.setup();
    for (const MonitoredInput &input : setup.inputs) {
        auto *line = new TInFrame(input, m_inputs);
        connect(line, &TInFrame::calibrationRequested, this, &TCalibMonitorForm::calibrate);
        inputLayout->addWidget(line);
        m_inLines << line;
    }
    // The stretch takes the spare height, so a few lines stay packed at the top.
    inputLayout->addStretch(1);

    auto *outputLayout = static_cast<QVBoxLayout *>(m_outputs->layout());
    // The line is given its index in setup.outputs, not the channel number; showRefresh() looks
    // written commands up in the same list by index.
    for (int i = 0; i < setup.outputs.size(); ++i) {
        auto *line = new TOutFrame(i, setup.outputs[i], m_outputs);
        outputLayout->addWidget(line);
        m_outLines << line;
    }
    outputLayout->addStretch(1);
    alignLabels(m_inLines);
    alignLabels(m_outLines);
    for (TOutFrame *line : std::as_const(m_outLines))
        line->refreshDisplay();
}

void TCalibMonitorForm::startThread()
{
    m_thread = new MonitorThread(m_session, m_settings.loop, this);
    connect(m_thread, &MonitorThread::refreshed, this, &TCalibMonitorForm::showRefresh);
    connect(m_thread, &MonitorThread::ended, this, &TCalibMonitorForm::monitoringEnded);
    // When the thread ends by itself the window forgets it.
    connect(m_thread, &QThread::finished, this, [this] {
        // shutDown() sets m_shutDown before waiting, and the events it processes can deliver this
        // signal in the middle of that wait. Deleting the thread here would then leave shutDown()
        // waiting on a freed object, so in that case it does the delete itself.
        if (m_thread && !m_shutDown) {
            delete m_thread;
            m_thread = nullptr;
        }
    });
    for (TOutFrame *line : std::as_const(m_outLines)) {
        // m_thread is read at each request, not captured: once monitoring has ended, a request is
        // dropped.
        connect(line, &TOutFrame::outputRequested, this, [this](int output, int value) {
            if (m_thread)
                m_thread->setOutput(output, value);
        });
    }
    m_thread->start(QThread::LowPriority);
    m_display->start();
}

// Inputs are matched by position and the shorter list sets the limit: with four lines and three
// values, the fourth line gets no reading. Without an output state the output lines keep their
// last state word, but still add a point so that their charts advance.
void TCalibMonitorForm::showRefresh(const CycleResult &result)
{
    for (int i = 0; i < m_inLines.size() && i < result.inputs.size(); ++i)
        m_inLines[i]->addReading(result.time, result.inputs[i]);
    for (TOutFrame *line : std::as_const(m_outLines)) {
        if (result.outputState)
            line->setStateWord(*result.outputState);
        line->addPoint(result.time);
    }
    // Only digital writes are announced; when one refresh carries several, the last message
    // remains.
    for (const OutputCommand &written : result.written) {
        const MonitoredOutput &output = m_session.setup().outputs.value(written.output);
        if (output.kind == SignalKind::Digital)
            statusBar()->showMessage(digitalOutputStatus(output.number, written.value));
    }
}

void TCalibMonitorForm::refreshDisplay()
{
    for (TInFrame *line : std::as_const(m_inLines))
        line->refreshDisplay();
    for (TOutFrame *line : std::as_const(m_outLines))
        line->refreshDisplay();
}

void TCalibMonitorForm::monitoringEnded(const LoopOutcome &outcome)
{
    // Readings stored since the last timer tick would stay unpainted once the timer stops, so they
    // are painted first.
    refreshDisplay();
    m_display->stop();
    switch (outcome.end) {
    case LoopOutcome::End::Failed:
        reportError(outcome.message);
        break;
    case LoopOutcome::End::ProcessEnded:
        statusBar()->showMessage(QStringLiteral("Le processus de calibration ne tourne plus : monitoring arrêté"));
        break;
    case LoopOutcome::End::Stopped:
    case LoopOutcome::End::RefreshesDone:
        break;
    }
}

void TCalibMonitorForm::reportError(const QString &message)
{
    // The status bar still holds the reason after the message box is dismissed.
    statusBar()->showMessage(message);
    pages::showError(this, message);
}

void TCalibMonitorForm::calibrate(TInFrame *line)
{
    // The dialog runs its own event loop while monitoring goes on, so "Capturer" reads the line's
    // latest volts at each click. QPointer becomes null if the line is destroyed meanwhile, and
    // both callbacks test it.
    const QPointer<TInFrame> target(line);
    const MonitoredInput &input = line->input();
    TCalibForm dialog(
        lineLabel(input.name, input.number), input.unit, input.calibration,
        [target] { return target ? target->latestVolts() : std::nullopt; },
        [this, target](const CalibrationPoints &points) {
            if (!target)
                return;
            // The document is written first: if this throws Error, the line keeps its old points
            // and the dialog stays open with the message.
            writeCalibration(m_root, target->input().element, points);
            target->setCalibration(points);
            Q_EMIT pages::ProgramEvents::instance().reloadRequested(pages::PageId::Hardware);
        },
        this);
    pages::execFadingIn(&dialog);
}

void TCalibMonitorForm::closeEvent(QCloseEvent *event)
{
    shutDown(true);
    event->accept();
}

void TCalibMonitorForm::shutDown(bool responsive)
{
    // Closing runs this first and the destructor calls it again; the second call must do nothing.
    if (m_shutDown)
        return;
    m_shutDown = true;
    m_display->stop();
    if (m_thread) {
        m_thread->requestStop();
        // Every wait of the thread is bounded (lock replies, conversions).
        // Lines stay alive meanwhile and take what it still sends.
        while (!m_thread->wait(QDeadlineTimer(20))) {
            // The wait is cut into 20 ms slices: a thread that needs about 50 ms times out twice,
            // with events processed after each, and ends in the third. User input is held back, so
            // no click can request an output or close the window again meanwhile.
            if (responsive)
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        delete m_thread;
        m_thread = nullptr;
    }
    // An Error must not leave this function: the destructor calls it too, and an exception
    // escaping a destructor ends the program.
    try {
        m_session.stopProcess();
    } catch (const Error &error) {
        statusBar()->showMessage(error.message());
    }
}

TCalibMonitorForm *openCalibrationMonitor(QWidget *parent)
{
    if (!shell::currentDocument().isOpen()) {
        pages::warn(parent, QStringLiteral("Ouvrez d'abord un protocole : la calibration et le monitoring "
                                           "portent sur ses voies."));
        return nullptr;
    }
    try {
        const shell::Configuration &configuration = shell::programConfiguration();
        // Settings, channels and device are all obtained before the window exists, so an Error
        // from any of them leaves nothing to undo.
        const CalibMonitorSettings settings{deviceSettings(configuration), loopSettings(configuration)};
        const document::TXMLROOTType root = shell::currentDocument().root();
        const MonitorSetup setup = monitorSetup(root);
        auto *form = new TCalibMonitorForm(settings, root, setup, createDevice(configuration.Peripherique), parent);
        // The returned pointer dangles once the user closes the window; a caller that keeps it
        // needs a QPointer.
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->setWindowModality(Qt::ApplicationModal);
        form->show();
        // A device error does not change what is returned: the window stays open and start() has
        // shown the reason.
        form->start();
        return form;
    } catch (const Error &error) {
        pages::showError(parent, error.message());
        return nullptr;
    }
}

} // namespace tavilo::calibration
