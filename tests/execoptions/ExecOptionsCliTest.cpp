// tavilo-cli exec-options, set-buffer, set-membership, apply-config and
// example-name on the example experiment.

#include "support/CliRunner.h"

#include <QFileInfo>

using tavilo::test::CliRun;

namespace {

// Adds nothing to CliTest; the subclass gives these tests a suite name of their own.
class ExecOptionsCli : public tavilo::test::CliTest
{
};

} // namespace

TEST_F(ExecOptionsCli, ShowsTheChannelsGraphsAndCurvesOfATrialType)
{
    // The output is tab-separated. A channel line holds name, recorded, displayed and buffer size;
    // a COURBE line holds ordinate, abscissa and colour.
    const CliRun run = runCli({QStringLiteral("exec-options"), exampleDocument, QStringLiteral("Entrainement")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // Consigne is the output of the Stimulus function: configurable, neither
    // recorded nor displayed.
    EXPECT_EQ(run.out, QStringLiteral("Consigne\t0\t0\t1000\n"
                                      "Detection\t1\t1\t1000\n"
                                      "Force\t1\t1\t1000\n"
                                      "Force_filtre\t1\t1\t1000\n"
                                      "GRAPHE\tDéfilement\t5\t1\t-10\t10\t1\t-10\t10\n"
                                      "COURBE\tForce\ttemps\t255\n"
                                      "COURBE\tForce_filtre\ttemps\t32768\n"));
    // The example name is made of a channel, the session number and the trial number, as in S1 and
    // E1.
    EXPECT_EQ(runCli({QStringLiteral("example-name"), exampleDocument}).out, QStringLiteral("Force_S1_E1.sau\n"));
}

TEST_F(ExecOptionsCli, WritingCommandsSaveTheirChangeAndRefuseBadInputWithoutWriting)
{
    // The commands form a chain: each one reads the file the previous one wrote and saves to a new
    // path, so sized, recorded and applied must be produced in this order.
    const QString sized = path(QStringLiteral("sized.tvl"));
    ASSERT_EQ(runCli({QStringLiteral("set-buffer"), exampleDocument, QStringLiteral("Test"), QStringLiteral("Force"),
                      QStringLiteral("5000"), sized})
                  .status,
              0);
    // Both trial types transfer Force: both FIFO declarations follow.
    EXPECT_EQ(readFile(sized).count("DIM Force_TAB[5000] AS FLOAT AS FIFO"), 2);

    const QString recorded = path(QStringLiteral("recorded.tvl"));
    // Changes the display mark alone. The record mark of Detection in the final listing comes from
    // what Test already had.
    ASSERT_EQ(runCli({QStringLiteral("set-membership"), sized, QStringLiteral("Test"), QStringLiteral("Detection"),
                      QStringLiteral("display"), QStringLiteral("on"), recorded})
                  .status,
              0);
    const QString applied = path(QStringLiteral("applied.tvl"));
    // The "*" stands in the place of a target name and reaches Entrainement without naming it.
    ASSERT_EQ(runCli({QStringLiteral("apply-config"), recorded, QStringLiteral("Test"), QStringLiteral("*"), applied})
                  .status,
              0);
    // All three steps show here. Force has the 5000 from set-buffer, Detection is displayed, and
    // the graph of Test has replaced Défilement. Force_filtre is still listed because Entrainement
    // transfers it, but it lost both marks since Test does not transfer it.
    EXPECT_EQ(runCli({QStringLiteral("exec-options"), applied, QStringLiteral("Entrainement")}).out,
              QStringLiteral("Consigne\t0\t0\t1000\n"
                             "Detection\t1\t1\t1000\n"
                             "Force\t1\t1\t5000\n"
                             "Force_filtre\t0\t0\t1000\n"
                             "GRAPHE\tOscillo\t3\t1\t-10\t10\t1\t-10\t10\n"
                             "COURBE\tForce\ttemps\t255\n"));

    // The failing commands share this output path, so a file left by one of them would be noticed
    // at once.
    const QString refused = path(QStringLiteral("refused.tvl"));
    const struct { QStringList arguments; const char *message; } failures[] = {
        {{QStringLiteral("set-buffer"), exampleDocument, QStringLiteral("Test"), QStringLiteral("Force"),
          QStringLiteral("2.5"), refused},
         "nombre entier"},
        {{QStringLiteral("set-membership"), exampleDocument, QStringLiteral("Test"), QStringLiteral("Force_filtre"),
          QStringLiteral("record"), QStringLiteral("on"), refused},
         "ne transfère pas le canal \"Force_filtre\""},
        {{QStringLiteral("apply-config"), exampleDocument, QStringLiteral("Test"), QStringLiteral("Nulle"), refused},
         "pas de séquence type \"Nulle\""},
    };
    for (const auto &failure : failures) {
        const CliRun run = runCli(failure.arguments);
        // Status 1 means that the arguments were understood but the operation refused them, with
        // the reason on the error output.
        EXPECT_EQ(run.status, 1) << failure.message;
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(failure.message))) << run.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(refused));
    }
    // "tout" is not an accepted name for a list, so the command line itself is wrong. That gives
    // status 2 instead of the 1 of a refused operation.
    EXPECT_EQ(runCli({QStringLiteral("set-membership"), exampleDocument, QStringLiteral("Test"),
                      QStringLiteral("Force"), QStringLiteral("tout"), QStringLiteral("on"), refused})
                  .status,
              2);
}
