// The server window, offscreen, serving real clients on the loopback.

#include "UdpTestClient.h"

#include "lockserver/ui/ClientFrame.h"
#include "lockserver/ui/ServerForm.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QtTest>

#include <cerrno>

using tavilo::lockserver::HostInfo;
using tavilo::lockserver::TClientFrame;
using tavilo::lockserver::TServerForm;
using tavilo::lockserver::testing::configuredPortFor;
using tavilo::lockserver::testing::testWirePort;
using tavilo::lockserver::testing::UdpTestClient;

namespace {

// Lamp colours as the tests expect them: SkyBlue for a client that is connected and has not held
// the lock, Red while it holds it, MoneyGreen once it has released it.
const QColor SkyBlue(166, 202, 240);
const QColor Red(255, 0, 0);
const QColor MoneyGreen(192, 220, 192);

// Fixed host data, so the tests do not depend on the name and addresses of the machine they run
// on.
HostInfo labHost()
{
    return HostInfo{QStringLiteral("paillasse-3"), {QStringLiteral("127.0.0.1"), QStringLiteral("10.1.2.3")}, {}};
}

QString statusOf(const TServerForm &form)
{
    // Widgets are looked up by object name here and below, so those names are part of what the
    // form must keep.
    return form.findChild<QLabel *>(QStringLiteral("StatePanel"))->text();
}

// Finds a message box that is a child of the form, without needing it to be closed. The text must
// match exactly.
bool hasMessage(const TServerForm &form, const QString &text)
{
    const auto boxes = form.findChildren<QMessageBox *>();
    return std::any_of(boxes.begin(), boxes.end(), [&text](const QMessageBox *box) { return box->text() == text; });
}

// Gives null when no line has that number, which the tests use to see a line appear or go away.
TClientFrame *line(const TServerForm &form, int k)
{
    return form.findChild<TClientFrame *>(QStringLiteral("ClientFrame") + QString::number(k));
}

// Starts the form on a free test port; returns the wire port, 0 on failure.
quint16 startOnFreePort(TServerForm &form)
{
    for (int attempt = 0; attempt < 64; ++attempt) {
        // New spies for each attempt, created before listenOn() so that no signal is missed and an
        // earlier failure is not counted again.
        QSignalSpy listening(&form, &TServerForm::serverListening);
        QSignalSpy failed(&form, &TServerForm::serverFailed);
        form.listenOn(QStringLiteral("127.0.0.1"), QString::number(configuredPortFor(testWirePort(attempt))));
        // Success and failure both arrive as signals, so either one ends the wait; neither within
        // ten seconds counts as failure.
        if (!QTest::qWaitFor([&] { return !listening.isEmpty() || !failed.isEmpty(); }, 10000))
            return 0;
        if (!listening.isEmpty())
            return testWirePort(attempt);
        // After a failed start the form must be back in its stopped state before the next port is
        // tried.
        if (!QTest::qWaitFor([&] { return !form.isServing(); }, 10000))
            return 0;
    }
    return 0;
}

} // namespace

class ServerFormTest : public QObject
{
    Q_OBJECT

private slots:
    void startsStopped();
    void enablingFollowsTheServer();
    void lampsFollowTheLock();
    void stopRefusedWhileClientsRemain();
    void failuresAreShownAndLeaveItStopped_data();
    void failuresAreShownAndLeaveItStopped();
};

void ServerFormTest::startsStopped()
{
    TServerForm form(labHost());
    QCOMPARE(form.windowTitle(), QStringLiteral("Serveur pour Tavilo"));
    QCOMPARE(form.findChild<QLabel *>(QStringLiteral("HostNamePanel"))->text(), QStringLiteral("paillasse-3"));
    auto *addresses = form.findChild<QComboBox *>(QStringLiteral("IPListComboBox"));
    QCOMPARE(addresses->count(), 2);
    // The first address of the host is the one preselected.
    QCOMPARE(addresses->currentText(), QStringLiteral("127.0.0.1"));
    QCOMPARE(form.findChild<QLineEdit *>(QStringLiteral("NumPortEdit"))->text(), QStringLiteral("1000"));
    QCOMPARE(statusOf(form), QStringLiteral("Serveur arrêté"));
    QVERIFY(!form.isServing());
}

void ServerFormTest::enablingFollowsTheServer()
{
    TServerForm form(labHost());
    auto *start = form.findChild<QAction *>(QStringLiteral("StartAction"));
    auto *stop = form.findChild<QAction *>(QStringLiteral("StopAction"));
    auto *quit = form.findChild<QAction *>(QStringLiteral("QuitAction"));
    auto *addresses = form.findChild<QComboBox *>(QStringLiteral("IPListComboBox"));
    auto *port = form.findChild<QLineEdit *>(QStringLiteral("NumPortEdit"));
    QCOMPARE(start->text(), QStringLiteral("Lancer le serveur"));
    QCOMPARE(stop->text(), QStringLiteral("Arreter le serveur"));
    QCOMPARE(quit->text(), QStringLiteral("Quitter"));

    // Order of the flags: start, stop, quit, address list, port field.
    const auto enabled = [&] {
        return QList<bool>{start->isEnabled(), stop->isEnabled(), quit->isEnabled(), addresses->isEnabled(),
                           port->isEnabled()};
    };
    // The extra parentheses keep the preprocessor from taking the commas inside the braces as
    // separators of macro arguments.
    QCOMPARE(enabled(), (QList<bool>{true, false, true, true, true}));

    QVERIFY(startOnFreePort(form) != 0);
    // While serving, only the stop action is available: address and port cannot change under a
    // running server.
    QCOMPARE(enabled(), (QList<bool>{false, true, false, false, false}));
    QCOMPARE(statusOf(form), QStringLiteral("En attente de connection ..."));
    // The window cannot go while it serves.
    QVERIFY(!form.close());

    stop->trigger();
    // Stopping is not immediate, so the state is polled before the widgets are checked.
    QTRY_VERIFY(!form.isServing());
    QCOMPARE(enabled(), (QList<bool>{true, false, true, true, true}));
    QCOMPARE(statusOf(form), QStringLiteral("Serveur arrêté"));
}

void ServerFormTest::lampsFollowTheLock()
{
    TServerForm form(labHost());
    const quint16 wirePort = startOnFreePort(form);
    QVERIFY(wirePort != 0);
    UdpTestClient x(wirePort), y(wirePort), z(wirePort);

    QCOMPARE(x.askAll("CA"), std::string("11"));
    // The reply to C is sent before the display is told, so the line may appear a little after
    // askAll() returns.
    QTRY_VERIFY(line(form, 0));
    QCOMPARE(line(form, 0)->caption(), x.key());
    // Becoming active does not change the lamp; it keeps the colour of a new connection.
    QCOMPARE(line(form, 0)->lampColor(), SkyBlue);

    QCOMPARE(x.askAll("L"), std::string("1"));
    QTRY_COMPARE(line(form, 0)->lampColor(), Red);

    QCOMPARE(y.askAll("CA"), std::string("11"));
    QTRY_VERIFY(line(form, 1));
    QCOMPARE(line(form, 1)->caption(), y.key());
    QCOMPARE(line(form, 1)->lampColor(), SkyBlue);

    QCOMPARE(x.askAll("E"), std::string("1"));
    QTRY_COMPARE(line(form, 0)->lampColor(), MoneyGreen);
    // Granted at the first request, because the release by x passed the turn to y.
    QCOMPARE(y.askAll("L"), std::string("1"));
    QTRY_COMPARE(line(form, 1)->lampColor(), Red);

    // A departed client's number goes to the next one that connects.
    QCOMPARE(x.askAll("ID"), std::string("11"));
    QTRY_VERIFY(!line(form, 0));
    QCOMPARE(z.askAll("C"), std::string("1"));
    QTRY_VERIFY(line(form, 0));
    QCOMPARE(line(form, 0)->caption(), z.key());
    QCOMPARE(line(form, 0)->lampColor(), SkyBlue);
    // One client leaving and another arriving must not disturb the lamp of the current holder.
    QCOMPARE(line(form, 1)->lampColor(), Red);

    // y still holds the lock when it disconnects, and this is accepted. Both clients have to leave
    // because stopping is refused while one remains.
    QCOMPARE(y.askAll("D"), std::string("1"));
    QCOMPARE(z.askAll("D"), std::string("1"));
    QTRY_COMPARE(form.findChildren<TClientFrame *>().size(), 0);
    form.stopServer();
    QTRY_VERIFY(!form.isServing());
}

void ServerFormTest::stopRefusedWhileClientsRemain()
{
    TServerForm form(labHost());
    const quint16 wirePort = startOnFreePort(form);
    QVERIFY(wirePort != 0);
    UdpTestClient client(wirePort);
    // The answer proves that the server has the client in its table before the stop is requested.
    QCOMPARE(client.askAll("C"), std::string("1"));

    form.findChild<QAction *>(QStringLiteral("StopAction"))->trigger();
    QTRY_VERIFY(hasMessage(form, QStringLiteral("Il y a encore des clients connectés !!!")));
    QVERIFY(form.isServing());
    QCOMPARE(statusOf(form), QStringLiteral("En attente de connection ..."));
    // Shows that the refused stop left the server working: the client can still become active,
    // take the lock and release it.
    QCOMPARE(client.askAll("ALE"), std::string("111"));

    QCOMPARE(client.askAll("D"), std::string("1"));
    // With the last client gone, the same request to stop is now accepted.
    form.stopServer();
    QTRY_VERIFY(!form.isServing());
    QCOMPARE(statusOf(form), QStringLiteral("Serveur arrêté"));
}

// Each row gives what is typed and the exact message expected. 70000 is above the highest port,
// 65535, and the bad address has only three parts.
void ServerFormTest::failuresAreShownAndLeaveItStopped_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("message");
    QTest::newRow("bad port") << QStringLiteral("127.0.0.1") << QStringLiteral("70000")
                              << QStringLiteral("Numéro de port invalide : 70000");
    QTest::newRow("bad address") << QStringLiteral("127.0.0") << QStringLiteral("1000")
                                 << QStringLiteral("Adresse IP invalide : 127.0.0");
    // The port is given by busyPort below.
    QTest::newRow("port in use") << QStringLiteral("127.0.0.1") << QString()
                                 << QStringLiteral("BIND - Impossible de créer le socket %1").arg(EADDRINUSE);
}

void ServerFormTest::failuresAreShownAndLeaveItStopped()
{
    QFETCH(QString, address);
    QFETCH(QString, port);
    QFETCH(QString, message);

    // Declared before the form and kept open to the end, so the port stays taken during the whole
    // attempt.
    tavilo::lockproto::UdpSocket occupant;
    // An empty port marks the row for a port in use. The system picks a free one for the occupant,
    // and its configured number is what the form is then given.
    if (port.isEmpty()) {
        QCOMPARE(occupant.open(), 0);
        QCOMPARE(occupant.bind({tavilo::lockserver::testing::Loopback, 0}), 0);
        port = QString::number(configuredPortFor(occupant.localEndpoint()->port));
    }

    TServerForm form(labHost());
    // Must exist before listenOn(), since a message shown during that call would otherwise not be
    // counted.
    QSignalSpy shown(&form, &TServerForm::messageShown);
    form.listenOn(address, port);
    QTRY_VERIFY(hasMessage(form, message));
    // Whichever step fails, the form must end up stopped and ready to be started again.
    QTRY_VERIFY(!form.isServing());
    QCOMPARE(statusOf(form), QStringLiteral("Serveur arrêté"));
    QVERIFY(form.findChild<QAction *>(QStringLiteral("StartAction"))->isEnabled());
    // One failure gives one message, not a second one when the server winds down.
    QCOMPARE(shown.size(), 1);
}

// Creates a full application object, which the widgets of the form require.
QTEST_MAIN(ServerFormTest)
#include "ServerFormTest.moc"
