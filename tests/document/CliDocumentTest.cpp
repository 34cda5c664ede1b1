// tavilo-cli check and resave, run as a user's script would run them.

#include "support/CliRunner.h"

using tavilo::test::CliRun;
using CliDocument = tavilo::test::CliTest;

TEST_F(CliDocument, CheckCountsTheExampleAndFindsNoError)
{
    const CliRun run = runCli({QStringLiteral("check"), exampleDocument});
    EXPECT_EQ(run.status, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith(
        QStringLiteral("EAN=2 SAN=1 ENUM=1 SNUM=1 CANINT=3 PSERIE=0 ST=2 SESSION=2 SUJET=2\n")));
    EXPECT_EQ(run.out.count(u'\n'), 1);
}

TEST_F(CliDocument, CheckListsEveryErrorWithItsPlace)
{
    const QString damaged = writeFile(QStringLiteral("abime.tvl"), R"(<?xml version="1.0"?>
<ROOT>
  <EXPERIENCE FEG="mille" NBSESSIONS="0" NOM="x"><DUMMYNODEEXPE /></EXPERIENCE>
  <CTRLEAN AMPLITUDE="-10-10V" SEDIFF="SE" />
  <CTRLESNUM FE="1000" />
  <EAN NOM="A" FE="1000" GAIN="1" UNITE="V" AMIN="0" AMAX="10" UMIN="0" UMAX="10" TAILLETAMPON="1000" />
  <ST NOM="T" FULLSCREEN="2" STATUSBAR="1"><DUMMYNODEST /></ST>
  <FORMATNOMFICHIERSSAVE UseNOMCANAL="1" UseNOMST="0" UseNOMSESSION="0" UseNUMSESSION="1" UseNUMESSAI="1" />
</ROOT>
)");
    const CliRun run = runCli({QStringLiteral("check"), damaged});
    EXPECT_EQ(run.status, 1);
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5) << run.out.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("EAN=1 SAN=0 ENUM=0 SNUM=0 CANINT=0 PSERIE=0 ST=1 SESSION=0 SUJET=0"));
    EXPECT_EQ(lines[1], QStringLiteral("ROOT/EXPERIENCE[1] : 'mille' n'est pas une valeur entière correcte (attribut FEG)"));
    EXPECT_EQ(lines[2], QStringLiteral("ROOT : Noeud \"CTRLSAN\" non trouvé"));
    EXPECT_EQ(lines[3], QStringLiteral("ROOT/EAN[1] : Noeud \"NUMERO\" non trouvé"));
    EXPECT_EQ(lines[4], QStringLiteral("ROOT/ST[1] : '2' n'est pas un drapeau (0 ou 1 attendu) (attribut FULLSCREEN)"));
}

TEST_F(CliDocument, CheckReportsAChannelNameCarriedTwiceButTheDocumentStillLoads)
{
    QByteArray text = readFile(exampleDocument);
    text.replace("<SNUM NOM=\"Led\"", "<SNUM NOM=\"Bouton\"");
    text.replace("<CANINT NOM=\"Seuil\"", "<CANINT NOM=\"Force\"");
    const CliRun run = runCli({QStringLiteral("check"), writeFile(QStringLiteral("doublons.tvl"), text)});
    EXPECT_EQ(run.status, 1);
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << run.out.toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("ROOT/SNUM[1] : Le nom de canal « Bouton » est déjà celui d'un autre canal : "
                                       "ce canal ne peut pas être atteint par son nom"));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("ROOT/CANINT[1] : Le nom de canal « Force »"))) << lines[2].toStdString();
}

TEST_F(CliDocument, CheckSaysWhyAFileCannotBeLoaded)
{
    CliRun run = runCli({QStringLiteral("check"), path(QStringLiteral("absent.tvl"))});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.err.contains(QStringLiteral("n'existe pas"))) << run.err.toStdString();

    const QString broken = writeFile(QStringLiteral("casse.tvl"), "<ROOT>\n  <EAN NOM=\"a\">\n</ROOT>\n");
    run = runCli({QStringLiteral("check"), broken});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.err.contains(QStringLiteral("n'est pas un document XML bien formé")));
    EXPECT_TRUE(run.err.contains(QStringLiteral("(ligne 3, colonne"))) << run.err.toStdString();
}

TEST_F(CliDocument, ResaveKeepsTheExampleByteForByteAndNeverWritesOnFailure)
{
    const QString out = path(QStringLiteral("copie.tvl"));
    CliRun run = runCli({QStringLiteral("resave"), exampleDocument, out});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(readFile(out), readFile(exampleDocument));

    const QString broken = writeFile(QStringLiteral("casse.tvl"), "<ROOT><EAN></ROOT>");
    const QString notWritten = path(QStringLiteral("jamais.tvl"));
    run = runCli({QStringLiteral("resave"), broken, notWritten});
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(QFile::exists(notWritten));
}
