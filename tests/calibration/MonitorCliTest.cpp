// tavilo-cli monitor end to end, alone and through a lock server.

#include "lockserver/ServerHarness.h"
#include "support/CliRunner.h"

#include <QRegularExpression>

namespace {

using tavilo::lockserver::testing::configuredPortFor;
using tavilo::lockserver::testing::ServerHarness;

// Each test runs the command on the example document and judges it by exit status, output and
// error text. The expected line names the inputs Force, Position and Bouton, so changing them in
// the example document breaks these tests.
class MonitorCli : public tavilo::test::CliTest
{
protected:
    // Every line is a refresh: its number, then each input of the example.
    static void expectRefreshLines(const QString &out, int count)
    {
        // Skipping empty parts drops the piece after the final newline, which would otherwise
        // count as a refresh.
        const QStringList lines = out.split(u'\n', Qt::SkipEmptyParts);
        // A fatal check returns from this helper only, not from the calling test; it keeps the
        // loop below from indexing past the lines received.
        ASSERT_EQ(lines.size(), count) << out.toStdString();
        for (int i = 0; i < count; ++i) {
            // Anchored at both ends, so extra text on a line fails too. Numbers count from 1, and
            // analog values need a point and exactly four decimals.
            const QRegularExpression line(QStringLiteral("^%1 Force=-?\\d+\\.\\d{4} Position=-?\\d+\\.\\d{4} Bouton=[01]$")
                                              .arg(i + 1));
            EXPECT_TRUE(line.match(lines[i]).hasMatch()) << lines[i].toStdString();
        }
    }
};

TEST_F(MonitorCli, PrintsOneLinePerRefresh)
{
    const auto run = runCli({QStringLiteral("monitor"), exampleDocument, QStringLiteral("--cycles"), QStringLiteral("3")});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    expectRefreshLines(run.out, 3);
    // Ten by default.
    expectRefreshLines(runCli({QStringLiteral("monitor"), exampleDocument}).out, 10);
}

TEST_F(MonitorCli, TakesTheLockInNetworkModeAndLeaves)
{
    ServerHarness server;
    ASSERT_TRUE(server.start());
    // The harness is started first because its port goes into the settings, in the form
    // configuredPortFor gives rather than as the wire port itself.
    const auto run = runCli({QStringLiteral("monitor"), exampleDocument, QStringLiteral("--cycles"), QStringLiteral("2")},
                            {QStringLiteral("TAVI2.EnReseau=1"), QStringLiteral("TAVI2.IPServeur=127.0.0.1"),
                             QStringLiteral("TAVI2.Port=%1").arg(configuredPortFor(server.wirePort()))});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    expectRefreshLines(run.out, 2);
    // It released the lock after its last turn, then left.
    ASSERT_TRUE(server.waitFor("removed"));
    const auto reports = server.reports();
    // Read from the end, so the number of turns taken before does not matter: the lamp must go
    // green before the workstation is removed.
    EXPECT_EQ(reports[reports.size() - 2], "lamp 0 green");
    EXPECT_EQ(reports.back(), "removed 0");
}

TEST_F(MonitorCli, RefusesWhatItCannotRun)
{
    struct Case
    {
        QStringList arguments;
        QStringList settings;
        int status;
        const char *error;
    };
    // Bad arguments end with status 2 and the usage text; settings that cannot be used end with
    // status 1 and a message quoting the refused value.
    const Case cases[] = {
        {{QStringLiteral("--cycles"), QStringLiteral("0")}, {}, 2, "usage"},
        {{QStringLiteral("--vite")}, {}, 2, "usage"},
        {{}, {QStringLiteral("ADBasic.Peripherique=ADwin")}, 1, "Périphérique d'acquisition inconnu : \"ADwin\""},
        {{}, {QStringLiteral("TAVI2.EnReseau=1"), QStringLiteral("TAVI2.Port=mille")}, 1,
         "Port du serveur de verrou invalide : \"mille\""},
    };
    for (const Case &c : cases) {
        const auto run = runCli(QStringList{QStringLiteral("monitor"), exampleDocument} + c.arguments, c.settings);
        EXPECT_EQ(run.status, c.status) << c.error;
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.error))) << run.err.toStdString();
        // The refusal comes before the first refresh, so nothing may reach the standard output.
        EXPECT_TRUE(run.out.isEmpty());
    }
}

} // namespace
