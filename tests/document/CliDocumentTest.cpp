// tavilo-cli check and resave, run as a user's script would run them.

#include "support/CliRunner.h"

using tavilo::test::CliRun;
using CliDocument = tavilo::test::CliTest;

// With no error, check prints the line of counts and nothing else, and returns 0.
TEST_F(CliDocument, CheckCountsTheExampleAndFindsNoError)
{
    const CliRun run = runCli({QStringLiteral("check"), exampleDocument});
    EXPECT_EQ(run.status, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith(
        QStringLiteral("EAN=2 SAN=1 ENUM=1 SNUM=1 CANINT=3 PSERIE=0 ST=2 SESSION=2 SUJET=2\n")));
    // Every error would add a line, so a single line break proves that none was listed.
    EXPECT_EQ(run.out.count(u'\n'), 1);
}

// The program writes no placeholder child (DUMMYNODEST, DUMMYNODEBLOC) in
// what it creates: a trial type and blocks it made are clean.
TEST_F(CliDocument, CheckAcceptsWhatTheProgramCreates)
{
    // The commands form a chain: new-trial-type writes this file, insert-block reads it and writes
    // the next one. Each step is asserted because the following one needs its output.
    const QString created = path(QStringLiteral("nouvelle.tvl"));
    CliRun run = runCli({QStringLiteral("new-trial-type"), exampleDocument, QStringLiteral("Nouvelle"), created});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QString included = path(QStringLiteral("incluse.tvl"));
    run = runCli({QStringLiteral("insert-block"), created, QStringLiteral("Nouvelle"), QStringLiteral("2"),
                  QStringLiteral("inside"), included});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    QByteArray text = readFile(included);
    // Nor does a document without the experiment's placeholder need one.
    text.replace("<DUMMYNODEEXPE />", "");
    run = runCli({QStringLiteral("check"), writeFile(QStringLiteral("sans.tvl"), text)});
    EXPECT_EQ(run.status, 0) << run.out.toStdString();
    EXPECT_EQ(run.out.count(u'\n'), 1) << run.out.toStdString();
}

// Status 1 means that the document could be read but has errors, each listed after the line of
// counts.
TEST_F(CliDocument, CheckListsEveryErrorWithItsPlace)
{
    // Four faults are planted: FEG is not a number, CTRLSAN is missing, the EAN has no NUMERO, and
    // FULLSCREEN is 2.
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
    // One line of counts and four errors.
    ASSERT_EQ(lines.size(), 5) << run.out.toStdString();
    // Damaged elements are still counted: the EAN without NUMERO and the ST with a bad flag each
    // give 1.
    EXPECT_EQ(lines[0], QStringLiteral("EAN=1 SAN=0 ENUM=0 SNUM=0 CANINT=0 PSERIE=0 ST=1 SESSION=0 SUJET=0"));
    EXPECT_EQ(lines[1], QStringLiteral("ROOT/EXPERIENCE[1] : 'mille' n'est pas une valeur entière correcte (attribut FEG)"));
    EXPECT_EQ(lines[2], QStringLiteral("ROOT : Noeud \"CTRLSAN\" non trouvé"));
    EXPECT_EQ(lines[3], QStringLiteral("ROOT/EAN[1] : Noeud \"NUMERO\" non trouvé"));
    EXPECT_EQ(lines[4], QStringLiteral("ROOT/ST[1] : '2' n'est pas un drapeau (0 ou 1 attendu) (attribut FULLSCREEN)"));
}

TEST_F(CliDocument, CheckReportsAChannelNameCarriedTwiceButTheDocumentStillLoads)
{
    QByteArray text = readFile(exampleDocument);
    // The new names already belong to other channels of the example, so each replacement creates
    // one duplicate.
    text.replace("<SNUM NOM=\"Led\"", "<SNUM NOM=\"Bouton\"");
    text.replace("<CANINT NOM=\"Seuil\"", "<CANINT NOM=\"Force\"");
    const CliRun run = runCli({QStringLiteral("check"), writeFile(QStringLiteral("doublons.tvl"), text)});
    // Status 1, not 2: duplicate names are errors, but they do not stop the document from loading.
    EXPECT_EQ(run.status, 1);
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    // The counts and one error for each duplicate. The error is placed on the element that repeats
    // the name.
    ASSERT_EQ(lines.size(), 3) << run.out.toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("ROOT/SNUM[1] : Le nom de canal « Bouton » est déjà celui d'un autre canal : "
                                       "ce canal ne peut pas être atteint par son nom"));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("ROOT/CANINT[1] : Le nom de canal « Force »"))) << lines[2].toStdString();
}

TEST_F(CliDocument, CheckSaysWhyAFileCannotBeLoaded)
{
    CliRun run = runCli({QStringLiteral("check"), path(QStringLiteral("absent.tvl"))});
    // Status 2 is kept for a file that cannot be loaded at all; the reason goes to the error
    // output.
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.err.contains(QStringLiteral("n'existe pas"))) << run.err.toStdString();

    // The EAN is never closed, so the parser only trips over </ROOT>, on the third line, and that
    // is the line the message must give.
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
    // Comparing raw bytes also covers spacing, attribute order and encoding, which a comparison of
    // the parsed documents would miss.
    EXPECT_EQ(readFile(out), readFile(exampleDocument));

    const QString broken = writeFile(QStringLiteral("casse.tvl"), "<ROOT><EAN></ROOT>");
    const QString notWritten = path(QStringLiteral("jamais.tvl"));
    run = runCli({QStringLiteral("resave"), broken, notWritten});
    // For a file that cannot be loaded, resave returns 1 where check returns 2.
    EXPECT_EQ(run.status, 1);
    // The output must not even be created when the input cannot be read.
    EXPECT_FALSE(QFile::exists(notWritten));
}

namespace {

// A trial type whose blocks nest until the document reaches `depth` levels
// (ROOT, ST, the blocks, and the DUMMYNODEBLOC of the innermost one). Every
// block takes the channel Force as its first parameter; the outer ten hold a
// function reading it (a function number has room for 18 levels only).
QByteArray nestedDocument(int depth)
{
    // Three levels are not blocks: ROOT, ST and the innermost placeholder. A depth of 1000 thus
    // gives 997 blocks.
    const int blocks = depth - 3;
    QByteArray text = R"(<?xml version="1.0"?>
<ROOT><EXPERIENCE FEG="1000" NBSESSIONS="0" NOM="x"><DUMMYNODEEXPE /></EXPERIENCE>
<CTRLEAN AMPLITUDE="-10-10V" SEDIFF="SE" /><CTRLSAN AMPLITUDE="-10-10V" /><CTRLESNUM FE="1000" />
<FORMATNOMFICHIERSSAVE UseNOMCANAL="1" UseNOMST="0" UseNOMSESSION="0" UseNUMSESSION="1" UseNUMESSAI="1" />
<EAN NOM="Force" FE="1000" GAIN="1" NUMERO="1" UNITE="N" AMIN="-10" AMAX="10" UMIN="-10" UMAX="10" TAILLETAMPON="1000" />
<CANINT NOM="Sortie" GENRE="PUR" FENUMPAR="1000" TAILLE="1" FORMAT="Flottant" PROPAG="0" VALEUR="0" TAILLETAMPON="1000" />
<ST NOM="T" FULLSCREEN="0" STATUSBAR="1"><DUMMYNODEST />)";
    // Reads Force and writes Sortie, so a renamed channel has to be followed into the functions as
    // well as into the blocks' parameters.
    const QByteArray function = R"(<FONCTION GENRE="T" TITRE="f" FICHIER="GainOffset" DUREE="0"><ENTREE NOM="Force" /><SORTIE NOM="Sortie" /><PARAM NOM="1" /><PARAM NOM="0" /><ADBASIC /><PASCAL /></FONCTION>)";
    for (int level = 0; level < blocks; ++level) {
        text += R"(<BLOC NOM="b" GENRE="NORMAL" PARAM1="Force" PARAM2="" PARAM3="" ADBASICCODE1="" ADBASICCODE2="" DELPHICODE1="" DELPHICODE2=""><DUMMYNODEBLOC />)";
        // Levels 0 to 9 get a function, which makes the ten counted by the test below.
        if (level < 10)
            text += function;
    }
    // The blocks were left open so that each contains the next; all are closed here together.
    for (int level = 0; level < blocks; ++level)
        text += "</BLOC>";
    return text + "</ST></ROOT>\n";
}

} // namespace

// Every command that walks the blocks recursively runs through a document
// nested as deep as a document may be; one level more is refused at load.
TEST_F(CliDocument, DeepestAllowedDocumentIsWalkedAndDeeperRefused)
{
    const QString deepest = writeFile(QStringLiteral("profond.tvl"), nestedDocument(1000));
    CliRun run = runCli({QStringLiteral("check"), deepest});
    // Only the start of the output is shown on failure, as a document this deep could produce a
    // very long list.
    EXPECT_EQ(run.status, 0) << run.out.left(500).toStdString() << run.err.toStdString();
    run = runCli({QStringLiteral("summary"), deepest});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    const QString renamed = path(QStringLiteral("renomme.tvl"));
    run = runCli({QStringLiteral("rename-channel"), deepest, QStringLiteral("Force"), QStringLiteral("Appui"), renamed});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    // One parameter for each of the 997 blocks: the rename must reach the innermost one.
    EXPECT_EQ(readFile(renamed).count("PARAM1=\"Appui\""), 997);
    // One input for each of the ten functions.
    EXPECT_EQ(readFile(renamed).count("<ENTREE NOM=\"Appui\" />"), 10);
    run = runCli({QStringLiteral("expand"), deepest, path(QStringLiteral("developpe.tvl"))});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("997 bloc(s) et 10 fonction(s)"))) << run.out.toStdString();

    // One level more means 998 blocks. Every command must now fail: check with 2, the others with
    // 1.
    const QString tooDeep = writeFile(QStringLiteral("trop.tvl"), nestedDocument(1001));
    run = runCli({QStringLiteral("check"), tooDeep});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.err.contains(QStringLiteral("plus de 1000 niveaux"))) << run.err.toStdString();
    run = runCli({QStringLiteral("summary"), tooDeep});
    EXPECT_EQ(run.status, 1);
    run = runCli({QStringLiteral("expand"), tooDeep, path(QStringLiteral("jamais.tvl"))});
    EXPECT_EQ(run.status, 1);
    // A refused document leaves no output file behind.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("jamais.tvl"))));
}

// The errors of one element come together: its place is printed once.
TEST_F(CliDocument, CheckPrintsEachPlaceOnce)
{
    // The two nested blocks carry no attributes at all, so each lacks all nine: NOM, GENRE, three
    // PARAM, two ADBASICCODE and two DELPHICODE.
    const QString damaged = writeFile(QStringLiteral("abime.tvl"), R"(<ROOT>
  <EXPERIENCE FEG="1000" NBSESSIONS="0" NOM="x"><DUMMYNODEEXPE /></EXPERIENCE>
  <CTRLEAN AMPLITUDE="-10-10V" SEDIFF="SE" /><CTRLSAN AMPLITUDE="-10-10V" /><CTRLESNUM FE="1000" />
  <FORMATNOMFICHIERSSAVE UseNOMCANAL="1" UseNOMST="0" UseNOMSESSION="0" UseNUMSESSION="1" UseNUMESSAI="1" />
  <ST NOM="T" FULLSCREEN="0" STATUSBAR="1"><DUMMYNODEST /><BLOC><BLOC><DUMMYNODEBLOC /></BLOC></BLOC></ST>
</ROOT>
)");
    const CliRun run = runCli({QStringLiteral("check"), damaged});
    EXPECT_EQ(run.status, 1);
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1 + 9 + 9) << run.out.toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("ROOT/ST[1]/BLOC[1] : Noeud \"NOM\" non trouvé"));
    // Further errors of the same element are indented by four spaces in place of the path.
    EXPECT_EQ(lines[2], QStringLiteral("    Noeud \"GENRE\" non trouvé"));
    EXPECT_EQ(lines[10], QStringLiteral("ROOT/ST[1]/BLOC[1]/BLOC[1] : Noeud \"NOM\" non trouvé"));
    // The path appears once for each block, although there are eighteen errors.
    EXPECT_EQ(run.out.count(QStringLiteral("ROOT/")), 2);
}
