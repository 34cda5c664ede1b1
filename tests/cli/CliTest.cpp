// tavilo-cli end to end: channels, expand, rename-channel and set-feg, run as
// a separate program with a configuration of the test's own.

#include "document/ProtocolDocument.h"
#include "platform/TextFile.h"

#include "support/CliRunner.h"
#include "support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace tavilo;
using namespace tavilo::document;

namespace {

// Commands get this file as input and write to a path of their own, because one test compares its
// bytes with a fresh expansion.
const QString Demo = QStringLiteral(TAVILO_RESOURCE_DIR "/Exemples/Reaction.tvl");

class Cli : public tavilo::test::CliTest
{
protected:
    // Settings are "Section.Key=value" strings, such as "ADBasic.NbProcess=2"; by default none is
    // passed.
    tavilo::test::CliRun run(const QStringList &arguments, const QStringList &settings = {}) const
    {
        return runCli(arguments, settings);
    }

    // This overload hides the base one, hence the qualified call. The name is read as Latin-1, so
    // keep it plain ASCII: an accented UTF-8 name would come out garbled.
    QString path(const char *name) const { return CliTest::path(QString::fromLatin1(name)); }

    // The caller owns the document. In `open(...)->root()` the temporary lives until the end of
    // the full expression, which is long enough for a nested call to bindings().
    static std::unique_ptr<ProtocolDocument> open(const QString &file)
    {
        auto protocol = std::make_unique<ProtocolDocument>();
        protocol->load(file);
        return protocol;
    }

    // Collects the channel names bound to function inputs and outputs, in document order.
    // Duplicates are kept so that a test can count references. Only functions in blocks directly
    // under a trial type are visited, not those in nested blocks.
    static QStringList bindings(const TXMLROOTType &root)
    {
        QStringList names;
        for (const TXMLSTType st : root.ST()) {
            for (const TXMLBLOCType block : st.BLOC()) {
                for (const TXMLFONCTIONType f : block.FONCTION()) {
                    for (const auto slot : f.ENTREE())
                        names << slot.NOM();
                    for (const auto slot : f.SORTIE())
                        names << slot.NOM();
                }
            }
        }
        return names;
    }
};

} // namespace

TEST_F(Cli, ChannelsPrintsTheTableWithTwelveTabSeparatedColumns)
{
    const tavilo::test::CliRun result = run({QStringLiteral("channels"), Demo});
    ASSERT_EQ(result.status, 0) << result.err.toStdString();
    const QStringList expected =
        platform::readTextFileLines(QStringLiteral(TAVILO_TEST_DATA_DIR "/hardware/reaction-channels.tsv"));
    // Skipping empty parts drops the empty string after the final line break, which would
    // otherwise count as one row too many.
    EXPECT_EQ(result.out.split(u'\n', Qt::SkipEmptyParts), expected);

    const tavilo::test::CliRun second = run({QStringLiteral("channels"), Demo},
                           {QStringLiteral("ADBasic.NbProcess=2"), QStringLiteral("ADBasic.NumProcess=2")});
    // The prefix pins the first row: under these two settings Force comes first and its second
    // column is 41.
    EXPECT_TRUE(second.out.startsWith(QStringLiteral("Force\t41\t"))) << second.out.toStdString();
}

TEST_F(Cli, ExpandWritesTheCodeAndIsStable)
{
    const tavilo::test::CliRun first = run({QStringLiteral("expand"), Demo, path("once.tvl")});
    ASSERT_EQ(first.status, 0) << first.err.toStdString();
    // The whole of standard output is compared, final line break included, so any extra message
    // there fails the test.
    EXPECT_EQ(first.out, QStringLiteral("8 bloc(s) et 10 fonction(s) développés\n"));

    auto protocol = open(path("once.tvl"));
    const TXMLFONCTIONType duration = protocol->root().ST().Items(0).BLOC().Items(1).FONCTION().Items(2);
    // The suffix 23 agrees with the function number checked in BlockCodeTest: the third function
    // gives 3, the second block gives 20. Moving the function or its block in the demo changes
    // this name.
    EXPECT_EQ(duration.ADBASIC().lines(CodeSection::VAR), QStringList{"DIM Duree_Fin_23 AS LONG"});
    EXPECT_EQ(duration.PASCAL().lines(CodeSection::CODE),
              (QStringList{"IF (Index > Duree_Fin_23) THEN", "   REALTIME_LOOP_STATE := RLS_FINISH;"}));
    EXPECT_EQ(run({QStringLiteral("check"), path("once.tvl")}).status, 0);

    // Expanding an expanded document changes nothing; the committed demo
    // carries exactly what the function library gives.
    ASSERT_EQ(run({QStringLiteral("expand"), path("once.tvl"), path("twice.tvl")}).status, 0);
    // Bytes are compared rather than parsed documents, so a change in layout, attribute order or
    // encoding shows up too.
    const QByteArray once = platform::readFileBytes(path("once.tvl"));
    EXPECT_EQ(platform::readFileBytes(path("twice.tvl")), once);
    EXPECT_EQ(platform::readFileBytes(Demo), once)
        << "the demo is out of date: run tavilo-cli expand on resources/Exemples/Reaction.tvl";
}

TEST_F(Cli, RenameChannelFollowsEveryReference)
{
    ASSERT_EQ(run({QStringLiteral("rename-channel"), Demo, QStringLiteral("Force"), QStringLiteral("Effort"),
                   path("renamed.tvl")})
                  .status,
              0);
    auto renamed = open(path("renamed.tvl"));
    EXPECT_FALSE(bindings(renamed->root()).contains(QStringLiteral("Force")));
    // The count relies on bindings() keeping duplicates: the four slots that held Force must all
    // carry the new name.
    EXPECT_EQ(bindings(renamed->root()).count(QStringLiteral("Effort")), 4);
    // The list of recorded channels refers to channels by name as well, outside any function, so
    // bindings() does not see it.
    EXPECT_EQ(renamed->root().ST().Items(1).LISTECANAUXENREG().Items(0).NOMCANAL(), QStringLiteral("Effort"));

    // A null new name means removal: references are cleared instead of renamed. A name made of one
    // space is not taken this way; a later test expects it to be refused.
    ASSERT_EQ(run({QStringLiteral("rename-channel"), Demo, QStringLiteral("Detection"), QString(),
                   path("removed.tvl")})
                  .status,
              0);
    auto removed = open(path("removed.tvl"));
    EXPECT_FALSE(bindings(removed->root()).contains(QStringLiteral("Detection")));
    // The IF block on Detection keeps its place, now without its operand.
    EXPECT_EQ(removed->root().ST().Items(1).BLOC().Items(2).ADBASICCODE1(), QStringLiteral("IF (=1) THEN"));
}

TEST_F(Cli, RenameChannelWithADeviceTypeRenamesTheDerivedNames)
{
    const tavilo::test::CliRun result = run({QStringLiteral("rename-channel"), Demo, QStringLiteral("Force"), QStringLiteral("F"),
                            path("out.tvl"), QStringLiteral("--device"), QStringLiteral("Bird")});
    // Finding nothing to rename is no error: the status is 0 and the output file is still written,
    // since it is loaded just below.
    ASSERT_EQ(result.status, 0) << result.err.toStdString();
    // Force is no sensor: none of its derived names is used.
    EXPECT_TRUE(bindings(open(path("out.tvl"))->root()).contains(QStringLiteral("Force")));
}

TEST_F(Cli, SetFegRescalesTheChannels)
{
    const tavilo::test::CliRun result = run({QStringLiteral("set-feg"), Demo, QStringLiteral("2000"), path("fast.tvl")});
    ASSERT_EQ(result.status, 0) << result.err.toStdString();
    auto fast = open(path("fast.tvl"));
    EXPECT_EQ(fast->root().EXPERIENCE().FEG(), 2000);
    // Channel frequencies follow the general one, so this value has to be worked out again
    // whenever the demo's frequencies change.
    EXPECT_EQ(fast->root().EAN().Items(1).FE(), 1000);
    // FENUMPAR holds a frequency or a parameter number depending on the channel's GENRE. Scaling a
    // parameter number would point the channel at another parameter.
    EXPECT_EQ(fast->root().CANINT().Items(0).FENUMPAR(), 1) << "a parameter number stays";
}

TEST_F(Cli, FailuresGoToStandardErrorAndWriteNothing)
{
    QFile broken(path("broken.tvl"));
    // The damage is done to a copy, so the demo stays usable for the other cases.
    ASSERT_TRUE(QFile::copy(Demo, broken.fileName()));
    {
        // The inner scope destroys the document once it is saved, before the program opens the
        // same file.
        auto protocol = open(broken.fileName());
        // Binds an extra output to "Fantome", which the commands must then name in their message.
        // The indices pick the fourth function of the second block, so the demo has to keep at
        // least that many.
        protocol->root().ST().Items(0).BLOC().Items(1).FONCTION().Items(3).SORTIE().Add().setNOM(
            QStringLiteral("Fantome"));
        protocol->save();
    }
    const struct
    {
        QStringList arguments;
        QStringList settings;
        // A fragment looked for in standard error, not the full message.
        const char *message;
    } cases[] = {
        {{QStringLiteral("set-feg"), Demo, QStringLiteral("0"), path("out.tvl")}, {}, "strictement positif"},
        {{QStringLiteral("set-feg"), Demo, QStringLiteral("mille"), path("out.tvl")}, {}, "strictement positif"},
        {{QStringLiteral("expand"), broken.fileName(), path("out.tvl")}, {}, "\"Fantome\""},
        {{QStringLiteral("expand"), Demo, path("out.tvl")},
         {QStringLiteral("Repertoires.RepFichiersInf=") + path("nowhere/")},
         "RepFichiersInf"},
        {{QStringLiteral("channels"), path("missing.tvl")}, {}, ""},
        {{QStringLiteral("rename-channel"), broken.fileName(), QStringLiteral("Force"), QStringLiteral("F"),
          path("out.tvl")},
         {},
         "\"Fantome\""},
    };
    // The cases share one output path. None may create it, so a case that does write it also makes
    // the following ones fail.
    for (const auto &c : cases) {
        const tavilo::test::CliRun result = run(c.arguments, c.settings);
        // Status 1 stands for a command that failed; an unreadable configuration gives 2, as the
        // last two tests check.
        EXPECT_EQ(result.status, 1) << c.arguments.join(u' ').toStdString();
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.message))) << result.err.toStdString();
        EXPECT_FALSE(QFile::exists(path("out.tvl")));
    }

    // A setting out of its range is refused when read: the command runs on
    // its default and says so.
    const tavilo::test::CliRun defaulted = run({QStringLiteral("channels"), Demo}, {QStringLiteral("ADBasic.NbProcess=0")});
    // Text on standard error does not imply failure here: a script has to look at the status.
    EXPECT_EQ(defaulted.status, 0);
    EXPECT_TRUE(defaulted.err.contains(QStringLiteral("NbProcess"))) << defaulted.err.toStdString();
}

// The names the channel dialog refuses are refused here too, for a declared
// channel as for references only, and nothing is written.
TEST_F(Cli, RenameChannelAppliesTheRulesOfTheChannelDialog)
{
    const QString out = path("jamais.tvl");
    // In order: a leading digit, a lone space, a space inside, a semicolon, a tab, and 33 letters.
    // The tab and the line structure matter because channels are also printed as tab-separated
    // rows.
    for (const QString &name : {QStringLiteral("1Force"), QStringLiteral(" "), QStringLiteral("Force 2"),
                                QStringLiteral("a;b"), QStringLiteral("a\tb"), QString(33, u'F')}) {
        // "Force" is declared in the demo, "Inconnu" stands for a name that is not. The new name
        // must be refused either way.
        for (const QString &old : {QStringLiteral("Force"), QStringLiteral("Inconnu")}) {
            const tavilo::test::CliRun result = run({QStringLiteral("rename-channel"), Demo, old, name, out});
            EXPECT_EQ(result.status, 1) << name.toStdString();
            EXPECT_TRUE(result.err.contains(QStringLiteral("n'est pas valide"))) << result.err.toStdString();
            EXPECT_FALSE(QFile::exists(out));
        }
    }
}

// A configuration file that exists but cannot be read: a script must not
// run on other settings than its own.
TEST_F(Cli, UnreadableConfigurationStopsWithStatusTwo)
{
    const QString folder = path("conf");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString config = folder + QStringLiteral("/Tavilo2.ini");
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[ADBasic]\nSystemType=ADWINGOLD\n");
    file.close();
    // An empty set of permissions takes reading away from the owner too.
    ASSERT_TRUE(QFile::setPermissions(config, QFileDevice::Permissions()));
    // Other users may list and cross the folders. Without this the program could be stopped by a
    // closed folder and the test would not reach the unreadable file itself.
    const auto everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                          | QFileDevice::ReadOther | QFileDevice::ExeOther;
    // Climbs from the folder to the root but changes only what lies below the temporary directory.
    // With /tmp/a/conf, it opens /tmp/a/conf and /tmp/a, and leaves /tmp alone. The size test ends
    // the loop at "/".
    for (QString dir = folder; dir.size() > 1; dir = QFileInfo(dir).path()) {
        if (dir.startsWith(QDir::tempPath() + u'/'))
            QFile::setPermissions(dir, everyone);
    }

    QProcess process;
    // Must come before start(). A superuser reads files whatever their permissions, so the refusal
    // could not be seen under such an account.
    tavilo::test::runUnprivileged(process);
    process.start(QStringLiteral(TAVILO_CLI_PATH), {QStringLiteral("--config"), config, QStringLiteral("check"), Demo});
    ASSERT_TRUE(process.waitForFinished(60000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // An exit code means something only after a normal exit, so a crash is told apart first.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 2) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("configuration illisible"))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("Tavilo2.ini")));
    // Reading is given back to the owner so that the next line can check the file was not replaced
    // by default settings.
    QFile::setPermissions(config, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_TRUE(readFile(config).contains("ADWINGOLD"));
}

// A folder given as the configuration is unreadable in the same way, said
// in French, with nothing created in it.
TEST_F(Cli, AFolderAsConfigurationStopsWithStatusTwo)
{
    const QString folder = path("dossier");
    ASSERT_TRUE(QDir().mkpath(folder));
    QProcess process;
    process.start(QStringLiteral(TAVILO_CLI_PATH), {QStringLiteral("--config"), folder, QStringLiteral("check"), Demo});
    ASSERT_TRUE(process.waitForFinished(60000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    EXPECT_EQ(process.exitCode(), 2) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("configuration illisible"))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("le chemin désigne un dossier"))) << err.toStdString();
    // The system's own English text for this error must not leak into the French message.
    EXPECT_FALSE(err.contains(QStringLiteral("directory"))) << err.toStdString();
    // An empty folder shows that no default configuration file was created inside it.
    EXPECT_TRUE(QDir(folder).isEmpty());
}
