// The `server` program started for an unattended lab and the `tavilo-lock`
// tool talking to it, as an operator would use them.

#include "ServerProgram.h"

#include <QProcess>
#include <QtTest>

using tavilo::lockserver::testing::configuredPortFor;
using tavilo::lockserver::testing::ServerProgram;

namespace {

// Longest wait for a program to end, in milliseconds.
constexpr int Generous = 20000;

// Returns the tool's standard output, or a marker no expected output matches when it does not
// finish. In that case exitCode is left untouched, which is why callers start it at -1.
QString runTool(const QStringList &arguments, int *exitCode = nullptr)
{
    QProcess tool;
    tool.start(QStringLiteral(TAVILO_LOCK_TOOL), arguments);
    if (!tool.waitForFinished(Generous))
        return QStringLiteral("<no end>");
    if (exitCode)
        *exitCode = tool.exitCode();
    return QString::fromUtf8(tool.readAllStandardOutput());
}

} // namespace

class LockProgramsTest : public QObject
{
    Q_OBJECT

private slots:
    void toolTalksToUnattendedServer();
    void badArgumentsAreRefused_data();
    void badArgumentsAreRefused();
    void toolWithoutServerTimesOut();
};

void LockProgramsTest::toolTalksToUnattendedServer()
{
    ServerProgram server(QStringLiteral(TAVILO_SERVER_PROGRAM));
    QVERIFY(server.start());
    const QString port = QString::number(server.configuredPort());

    const QStringList target{QStringLiteral("--server"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"), port};
    int exitCode = -1;
    QCOMPARE(runTool(target + QStringList{QStringLiteral("CALLELZID")}, &exitCode),
             QStringLiteral("1\n1\n1\n0\n1\n1\ntimeout\n1\n1\n"));
    // A refusal or a timeout is a result to print, not a failure of the tool.
    QCOMPARE(exitCode, 0);
    // A new socket is a new client: it was never connected, so it is not answered.
    QCOMPARE(runTool(target + QStringList{QStringLiteral("LC"), QStringLiteral("--timeout"), QStringLiteral("300")}),
             QStringLiteral("timeout\n1\n"));
}

// Each row has one thing wrong. The server rows also select the offscreen platform, so the program
// starts on a machine without a display.
void LockProgramsTest::badArgumentsAreRefused_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    const QString tool = QStringLiteral(TAVILO_LOCK_TOOL);
    const QString server = QStringLiteral(TAVILO_SERVER_PROGRAM);
    QTest::newRow("tool port 0") << tool << QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("C")};
    QTest::newRow("tool bad address") << tool << QStringList{QStringLiteral("--server"), QStringLiteral("ici"), QStringLiteral("C")};
    QTest::newRow("tool no sequence") << tool << QStringList{QStringLiteral("--port"), QStringLiteral("1000")};
    QTest::newRow("server bad port") << server << QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen"),
                                                            QStringLiteral("--port"), QStringLiteral("mille")};
    QTest::newRow("server bad address") << server << QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen"),
                                                               QStringLiteral("--listen"), QStringLiteral("1.2.3")};
}

void LockProgramsTest::badArgumentsAreRefused()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QProcess process;
    process.start(program, arguments);
    // A program that accepted the argument and kept running would fail here once the time is up.
    QVERIFY(process.waitForFinished(Generous));
    // Both programs share exit code 2 for bad arguments. The error text only has to be present;
    // its wording is not compared.
    QCOMPARE(process.exitCode(), 2);
    QVERIFY(!process.readAllStandardError().isEmpty());
}

void LockProgramsTest::toolWithoutServerTimesOut()
{
    // A port nobody listens on: each request is reported unanswered.
    tavilo::lockproto::UdpSocket probe;
    QCOMPARE(probe.open(), 0);
    QCOMPARE(probe.bind({tavilo::lockserver::testing::Loopback, 0}), 0);
    // Read while the socket is still bound; once it is closed there is no local endpoint to ask
    // for.
    const quint16 closedWirePort = probe.localEndpoint()->port;
    probe.shutdownAndClose();

    int exitCode = -1;
    // Three letters give three timeouts: the tool goes on with the sequence after an unanswered
    // request instead of stopping at the first.
    QCOMPARE(runTool({QStringLiteral("--port"), QString::number(configuredPortFor(closedWirePort)),
                      QStringLiteral("--timeout"), QStringLiteral("300"), QStringLiteral("CAD")},
                     &exitCode),
             QStringLiteral("timeout\ntimeout\ntimeout\n"));
    QCOMPARE(exitCode, 0);
}

// No widgets are created in this process, so a core application is enough and the test itself
// needs no display.
QTEST_GUILESS_MAIN(LockProgramsTest)
#include "LockProgramsTest.moc"
