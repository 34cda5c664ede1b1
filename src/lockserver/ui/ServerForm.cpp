/*
 * Runs the server window around one worker thread. startServer() checks the address and port,
 * creates the thread and connects its signals; the reports then come back queued and create,
 * recolour or remove client rows, found by line number in m_lines. Stopping is only a request: the
 * window returns to its stopped state in onThreadFinished(), once the thread has ended. Whether
 * m_thread is set is what tells serving from stopped, both for a new start and for closing the
 * window.
 */
#include "lockserver/ui/ServerForm.h"

#include "lockproto/LockProtocol.h"
#include "lockserver/ServerThread.h"
#include "lockserver/ui/ClientFrame.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>

namespace tavilo::lockserver {

namespace {
const QString StoppedText = QStringLiteral("Serveur arrêté");
const QString WaitingText = QStringLiteral("En attente de connection ...");
} // namespace

TServerForm::TServerForm(const HostInfo &host, QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("ServerForm"));
    setWindowTitle(QStringLiteral("Serveur pour Tavilo"));
    // No close, minimise or maximise buttons: the program ends through
    // "Quitter", which is only offered while the server is stopped.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    // The actions and panels must exist first, since setServing() and setStatus() use them without
    // a null check.
    buildActions();
    buildPanels(host);
    setServing(false);
    setStatus(StoppedText);
    resize(440, 380);
}

TServerForm::~TServerForm()
{
    // abandon() rather than requestStop(), which is refused while clients are connected and would
    // leave wait() blocked. The wait is needed because a QThread must not be destroyed while it
    // runs.
    if (m_thread) {
        m_thread->abandon();
        m_thread->wait();
    }
}

void TServerForm::buildActions()
{
    m_startAction = new QAction(QStringLiteral("Lancer le serveur"), this);
    m_startAction->setObjectName(QStringLiteral("StartAction"));
    m_stopAction = new QAction(QStringLiteral("Arreter le serveur"), this);
    m_stopAction->setObjectName(QStringLiteral("StopAction"));
    m_quitAction = new QAction(QStringLiteral("Quitter"), this);
    m_quitAction->setObjectName(QStringLiteral("QuitAction"));

    connect(m_startAction, &QAction::triggered, this, &TServerForm::startServer);
    connect(m_stopAction, &QAction::triggered, this, &TServerForm::stopServer);
    // Goes through closeEvent(), so the check on the running thread applies here too.
    connect(m_quitAction, &QAction::triggered, this, &QWidget::close);

    QToolBar *toolBar = addToolBar(QStringLiteral("Serveur"));
    toolBar->setObjectName(QStringLiteral("ToolBar"));
    toolBar->setMovable(false);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolBar->addAction(m_startAction);
    toolBar->addAction(m_stopAction);
    toolBar->addAction(m_quitAction);
}

void TServerForm::buildPanels(const HostInfo &host)
{
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);

    m_hostNamePanel = new QLabel(host.hostName, central);
    m_hostNamePanel->setObjectName(QStringLiteral("HostNamePanel"));
    m_hostNamePanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_hostNamePanel->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_hostNamePanel);

    auto *fields = new QFormLayout;
    m_addressList = new QComboBox(central);
    m_addressList->setObjectName(QStringLiteral("IPListComboBox"));
    m_addressList->addItems(host.addresses);
    fields->addRow(QStringLiteral("Adresse IP serveur :"), m_addressList);

    m_portEdit = new QLineEdit(QString::number(lockproto::DefaultPort), central);
    m_portEdit->setObjectName(QStringLiteral("NumPortEdit"));
    // Restrains typing only: setText(), as used by listenOn(), bypasses the validator, so
    // startServer() parses the text again.
    m_portEdit->setValidator(new QIntValidator(1, 65535, m_portEdit));
    fields->addRow(QStringLiteral("Port d'écoute :"), m_portEdit);
    layout->addLayout(fields);

    auto *scrollBox = new QScrollArea(central);
    scrollBox->setObjectName(QStringLiteral("ClientsScrollBox"));
    scrollBox->setWidgetResizable(true);
    auto *linesHolder = new QWidget(scrollBox);
    m_linesLayout = new QVBoxLayout(linesHolder);
    m_linesLayout->setContentsMargins(2, 2, 2, 2);
    m_linesLayout->setSpacing(2);
    // Pushes the rows to the top. It must stay the last item, as createLine() inserts just before
    // it.
    m_linesLayout->addStretch(1);
    scrollBox->setWidget(linesHolder);
    layout->addWidget(scrollBox, 1);

    m_statePanel = new QLabel(central);
    m_statePanel->setObjectName(QStringLiteral("StatePanel"));
    m_statePanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    layout->addWidget(m_statePanel);

    setCentralWidget(central);
}

void TServerForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Only the first showing centres the window; later ones leave it where the user put it.
    if (m_centred)
        return;
    m_centred = true;
    if (const QScreen *screen = this->screen()) {
        // frameGeometry() includes the title bar, and move() places the corner of that same frame,
        // so the whole window is centred and not just its content.
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TServerForm::closeEvent(QCloseEvent *event)
{
    // Leaving while serving would strand every connected workstation.
    if (m_thread)
        event->ignore();
    else
        event->accept();
}

// Address, port and "Quitter" are usable only while stopped, and the stop command only while
// serving.
void TServerForm::setServing(bool serving)
{
    m_startAction->setEnabled(!serving);
    m_quitAction->setEnabled(!serving);
    m_addressList->setEnabled(!serving);
    m_portEdit->setEnabled(!serving);
    m_stopAction->setEnabled(serving);
}

void TServerForm::setStatus(const QString &text)
{
    m_statePanel->setText(text);
    // The call made in the constructor reaches no one, since nothing can be connected yet;
    // listeners hear of the changes that follow.
    emit statusChanged(text);
}

void TServerForm::showMessage(const QString &text)
{
    // Deletes itself when closed, or with this window, its parent. open() returns at once, so
    // several messages can be up together.
    auto *box = new QMessageBox(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    emit messageShown(text);
}

void TServerForm::listenOn(const QString &address, const QString &port)
{
    int index = m_addressList->findText(address);
    // findText() gives -1 for an unknown address. addItem() appends, so with two addresses listed
    // the new one gets index 2.
    if (index < 0) {
        m_addressList->addItem(address);
        index = m_addressList->count() - 1;
    }
    m_addressList->setCurrentIndex(index);
    m_portEdit->setText(port);
    startServer();
}

void TServerForm::startServer()
{
    // Still set between a stop request and the end of the thread, so a second start in that
    // interval does nothing.
    if (m_thread)
        return;
    const std::optional<quint32> address = lockproto::parseIpv4(m_addressList->currentText());
    if (!address) {
        showMessage(QStringLiteral("Adresse IP invalide : ") + m_addressList->currentText());
        return;
    }
    const std::optional<quint16> port = lockproto::parsePortNumber(m_portEdit->text());
    if (!port) {
        showMessage(QStringLiteral("Numéro de port invalide : ") + m_portEdit->text());
        return;
    }

    // The thread keeps its own copy of the limits: a later setLimits() counts only from the next
    // start.
    m_thread = std::make_unique<TServerThread>(*address, *port, m_limits);
    // The thread object lives here while its run() works elsewhere: every
    // report crosses over queued and is handled on this thread.
    connect(m_thread.get(), &TServerThread::lineCreated, this, &TServerForm::createLine, Qt::QueuedConnection);
    connect(m_thread.get(), &TServerThread::lampChanged, this, &TServerForm::changeLamp, Qt::QueuedConnection);
    connect(m_thread.get(), &TServerThread::lineRemoved, this, &TServerForm::removeLine, Qt::QueuedConnection);
    connect(m_thread.get(), &TServerThread::warning, this, &TServerForm::showMessage, Qt::QueuedConnection);
    connect(m_thread.get(), &TServerThread::listening, this, &TServerForm::serverListening, Qt::QueuedConnection);
    connect(m_thread.get(), &TServerThread::failed, this, [this](const QString &text) {
        showMessage(text);
        emit serverFailed(text);
    }, Qt::QueuedConnection);
    // Queued like the reports, so those the worker emitted before ending, a failure included, are
    // handled before the thread object is deleted.
    connect(m_thread.get(), &QThread::finished, this, &TServerForm::onThreadFinished, Qt::QueuedConnection);

    // Reports are queued, so none is handled before this method has returned and the window
    // already shows the serving state.
    setServing(true);
    setStatus(WaitingText);
    m_thread->start(QThread::TimeCriticalPriority);
}

void TServerForm::stopServer()
{
    // Nothing changes in the window yet: the worker may refuse because of its clients, and the
    // controls switch only in onThreadFinished().
    if (m_thread)
        m_thread->requestStop();
}

void TServerForm::onThreadFinished()
{
    if (!m_thread)
        return;
    // finished() is emitted by the thread just before it ends, so it may still be running here;
    // reset() must wait until it is over.
    m_thread->wait();
    m_thread.reset();
    // The thread discarded its table: no line may outlive it.
    removeAllLines();
    setServing(false);
    setStatus(StoppedText);
}

void TServerForm::createLine(int line, const QString &key)
{
    auto *frame = new TClientFrame(line, key, m_linesLayout->parentWidget());
    // Lines follow the table's order of connection, above the closing stretch.
    m_linesLayout->insertWidget(m_linesLayout->count() - 1, frame);
    // The map only finds the row again; the widget holding the rows owns it as its parent.
    m_lines[line] = frame;
}

void TServerForm::changeLamp(int line, Lamp lamp)
{
    // A line number without a row is ignored.
    if (const auto found = m_lines.find(line); found != m_lines.end())
        found->second->setLamp(lamp);
}

void TServerForm::removeLine(int line)
{
    if (const auto found = m_lines.find(line); found != m_lines.end()) {
        // Deleting the widget also takes it out of the layout and its parent. The entry is erased
        // afterwards, since erasing it invalidates the iterator that leads to the widget.
        delete found->second;
        m_lines.erase(found);
    }
}

void TServerForm::removeAllLines()
{
    for (auto &[line, frame] : m_lines)
        delete frame;
    // The pointers left in the map are dangling after the loop, so it is emptied at once.
    m_lines.clear();
}

} // namespace tavilo::lockserver
