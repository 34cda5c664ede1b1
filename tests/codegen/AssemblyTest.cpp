// The ADbasic program of a trial type: golden programs for every system
// type, each accepted by the stand-in compiler, and the rules of the
// assembly one by one.

#include "ProgramFixture.h"

#include "document/XMLClasses.h"
#include "platform/Error.h"

using namespace tavilo;
using namespace tavilo::document;
using namespace tavilo::testsupport;

namespace {

// Every kind of channel, and a trial type with a begin block, a plain block
// reading an input at once, a FOR block and an end block. The functions
// carry their code as the expansion stored it.
const QByteArray kChannels = R"xml(
  <EAN NOM="Force" FE="1000" GAIN="2" NUMERO="1" UNITE="N" AMIN="-10" AMAX="10" UMIN="-0.5" UMAX="2.25" TAILLETAMPON="1000" />
  <EAN NOM="Position" FE="500" GAIN="1" NUMERO="3" UNITE="V" AMIN="0" AMAX="5" UMIN="0" UMAX="100" TAILLETAMPON="1000" />
  <SAN NOM="Consigne" FE="250" NUMERO="2" TAILLETAMPON="100" />
  <ENUM NOM="Bouton" NUMERO="1" TAILLETAMPON="10" />
  <ENUM NOM="Pedale" NUMERO="2" TAILLETAMPON="10" />
  <SNUM NOM="Led" NUMERO="1" TAILLETAMPON="10" />
  <SNUM NOM="Buzzer" NUMERO="17" TAILLETAMPON="10" />
  <CANINT NOM="Seuil" GENRE="PARAMETRE" FENUMPAR="3" TAILLE="1" FORMAT="Flottant" PROPAG="0" VALEUR="0" TAILLETAMPON="10" />
  <CANINT NOM="Compte" GENRE="PARAMETRE" FENUMPAR="1" TAILLE="1" FORMAT="Entier" PROPAG="0" VALEUR="0" TAILLETAMPON="10" />
  <CANINT NOM="Filtre" GENRE="PUR" FENUMPAR="1000" TAILLE="1" FORMAT="Flottant" PROPAG="0" VALEUR="0" TAILLETAMPON="10" />
  <CANINT NOM="Historique" GENRE="PUR" FENUMPAR="100" TAILLE="8" FORMAT="Entier" PROPAG="0" VALEUR="0" TAILLETAMPON="10" />
  <ST NOM="Essai">
    <BLOC NOM="BLOC - DEBUT" GENRE="DEBUT" ADBASICCODE1="" ADBASICCODE2="">
      <FONCTION GENRE="A" TITRE="Remise" FICHIER="InitCanal">
        <SORTIE NOM="Compte" /><PARAM NOM="0" />
        <ADBASIC><CODE TEXT="Compte = 0" /></ADBASIC><PASCAL />
      </FONCTION>
    </BLOC>
    <BLOC NOM="BLOC - NORMAL" GENRE="NORMAL" ADBASICCODE1="" ADBASICCODE2="">
      <FONCTION GENRE="A" TITRE="Lecture" FICHIER="AnIn">
        <ENTREE NOM="Position" />
        <ADBASIC><CODE TEXT="Position = Call_AnIn(3,1,-10.0,10.0,-10.0,10.0)" /></ADBASIC><PASCAL />
      </FONCTION>
      <FONCTION GENRE="T" TITRE="Filtrage" FICHIER="Lisse">
        <ENTREE NOM="Force" /><SORTIE NOM="Filtre" />
        <ADBASIC>
          <INCLUDE TEXT="#include adwpdio.inc" />
          <VAR TEXT="DIM filtre AS FLOAT" />
          <VAR TEXT="DIM k AS LONG" />
          <LOWINIT TEXT="k = 0" />
          <CODE TEXT="Filtre = (Filtre + Force) / 2" />
          <FINISH TEXT="Filtre = 0" />
          <FCTSSP TEXT="SUB Remet(BYREF v AS FLOAT)" />
          <FCTSSP TEXT="  v = 0" />
          <FCTSSP TEXT="ENDSUB" />
        </ADBASIC><PASCAL />
      </FONCTION>
    </BLOC>
    <BLOC NOM="Pour k" GENRE="FOR" PARAM1="k" PARAM2="1" PARAM3="8" ADBASICCODE1="FOR k = 1 TO 8" ADBASICCODE2="NEXT k">
      <FONCTION GENRE="A" TITRE="Historique" FICHIER="Memo">
        <ADBASIC><VAR TEXT="DIM k AS LONG" /><CODE TEXT="Historique[k] = Bouton + Pedale" /></ADBASIC><PASCAL />
      </FONCTION>
      <BLOC NOM="Si" GENRE="IF" PARAM1="Seuil" PARAM2="&lt;" PARAM3="Filtre" ADBASICCODE1="IF (Seuil&lt;Filtre) THEN" ADBASICCODE2="ENDIF">
        <FONCTION GENRE="A" TITRE="Sorties" FICHIER="Allume">
          <ADBASIC><CODE TEXT="Led = 1" /><CODE TEXT="Consigne = 2.5" /></ADBASIC><PASCAL />
        </FONCTION>
      </BLOC>
    </BLOC>
    <BLOC NOM="BLOC - FIN" GENRE="FIN" ADBASICCODE1="" ADBASICCODE2="">
      <FONCTION GENRE="A" TITRE="Compte" FICHIER="Incremente">
        <ADBASIC><CODE TEXT="Compte = Compte + 1" /><FINISH TEXT="Remet(Filtre)" /></ADBASIC><PASCAL />
      </FONCTION>
    </BLOC>
  </ST>)xml";

// Base of the tests below: it sets a hostile decimal separator and supplies the document built
// from kChannels. Tests that need a particular channel or trial type build their own small
// document instead.
class Assembly : public ConfiguredTest
{
protected:
    // With a comma, a real written in the local style would turn "-1.5" into "-1,5" and add an
    // argument to a call such as Call_AnIn. The base set-up runs first, so the comma is what the
    // test body finds.
    void SetUp() override
    {
        ConfiguredTest::SetUp();
        // Reals go into the program with "." whatever the workstation's separator.
        platform::setDecimalSeparator(u',');
    }

    // Each call loads a new document. This matters because assembling can rewrite code lines in
    // the document it is given, so sharing one would let a test affect the next.
    static std::unique_ptr<ProtocolDocument> channels() { return loadXml(documentWith(kChannels)); }
};

// One row of the table: a system type, an ADbasic version and the reference program they must
// produce.
struct SystemCase
{
    const char *system;
    // Chooses the form of the header, as TheHeaderFollowsTheAdbasicVersion shows: 4 gives the
    // starred lines, 5 the ADbasic header, 3 none.
    int version;
    // File name of the reference program. It is tied to both other fields, so changing the version
    // of a row means a new reference too.
    const char *golden;
};

// Assembly is a plain fixture, so the parameter interface is added beside it; this keeps its SetUp
// and channels() for the parametrised test.
class AssemblyPerSystem : public Assembly, public ::testing::WithParamInterface<SystemCase>
{
};

} // namespace

TEST_P(AssemblyPerSystem, MatchesItsGoldenAndCompiles)
{
    const SystemCase &c = GetParam();
    const auto protocol = channels();
    const QStringList program = assemble(protocol->root(), 0, configurationFor(QLatin1String(c.system), c.version));
    // The golden file catches any change in the text, while compiling catches a reference that was
    // recorded with a faulty program. Neither check replaces the other.
    expectGolden(program, QLatin1String(c.golden));
    const adbasic::Diagnostics diagnostics = compileProgram(program);
    EXPECT_TRUE(diagnostics.isEmpty()) << describe(diagnostics);
}

// The rows cover the three header forms as well as the system types: versions 4, 5 and 3 all
// occur.
INSTANTIATE_TEST_SUITE_P(Systems, AssemblyPerSystem,
                         ::testing::Values(SystemCase{"ADWINPRO", 4, "program-channels-pro.bas"},
                                           SystemCase{"ADWINGOLD", 5, "program-channels-gold.bas"},
                                           SystemCase{"ADWINPRO II", 5, "program-channels-pro2.bas"},
                                           SystemCase{"ADWINGOLD II", 5, "program-channels-gold2.bas"},
                                           SystemCase{"ADWINPRO II Old Cards", 3, "program-channels-pro2-old.bas"}));

// With no channel and no block, what remains is the fixed frame of the program, which must compile
// by itself.
TEST_F(Assembly, AnEmptyTrialTypeStillGetsTheWholeSkeleton)
{
    const auto protocol = loadXml(documentWith("<ST NOM=\"Vide\" />"));
    const QStringList program = assemble(protocol->root(), 0, configurationFor(QStringLiteral("ADWINPRO"), 4));
    expectGolden(program, QStringLiteral("program-empty.bas"));
    EXPECT_TRUE(compileProgram(program).isEmpty());
}

TEST_F(Assembly, TheHeaderFollowsTheAdbasicVersion)
{
    const auto protocol = loadXml(documentWith("<ST NOM=\"Vide\" />"));
    // Keeps the first two lines of the program. The last argument sets process number 2, which the
    // expected headers must repeat.
    const auto first = [&](int version) {
        return assemble(protocol->root(), 0, configurationFor(QStringLiteral("ADWINPRO"), version, 2)).mid(0, 2);
    };
    EXPECT_EQ(first(4), (QStringList{QString(40, u'*'), QStringLiteral("*\t Prozeßnummer = 2")}));
    EXPECT_EQ(first(5), (QStringList{QStringLiteral("'<ADbasic Header, Headerversion 001.001>"),
                                     QStringLiteral("' Process_Number                 = 2")}));
    // Without a header the includes move up to the first line.
    EXPECT_TRUE(first(3).front().startsWith(QStringLiteral("#INCLUDE "))) << "no header";
}

// "ADWINGOLD" has no system include of its own, nor has a system type the
// program does not know: no line is written for it, not an empty one.
TEST_F(Assembly, NoSystemIncludeMeansNoLine)
{
    const auto protocol = loadXml(documentWith("<ST NOM=\"Vide\" />"));
    for (const QString &system : {QStringLiteral("ADWINGOLD"), QStringLiteral("ADWINPRO III")}) {
        // Version 3 writes no header, so the first line is an include and a blank line left for
        // the absent system include would show up there.
        const QStringList program = assemble(protocol->root(), 0, configurationFor(system, 3));
        ASSERT_FALSE(program.isEmpty());
        // portable() puts $RACINE in place of the local root folder, so the expected line holds on
        // any machine.
        EXPECT_EQ(portable(program).front(), QStringLiteral("#INCLUDE $RACINE/Fonctions/Inf/TAVILIB.INC"))
            << system.toStdString();
    }
}

TEST_F(Assembly, DigitalOutputMasksSetOneBitPerLine)
{
    // Lines 1 and 17; a second output on line 1 must not carry into bit 2.
    const auto protocol = loadXml(documentWith(R"(<SNUM NOM="A" NUMERO="1" TAILLETAMPON="1" />
        <SNUM NOM="B" NUMERO="17" TAILLETAMPON="1" /><SNUM NOM="C" NUMERO="1" TAILLETAMPON="1" /><ST NOM="T" />)"));
    const QStringList pro = assemble(protocol->root(), 0, configurationFor(QStringLiteral("ADWINPRO"), 4));
    EXPECT_TRUE(pro.contains(QStringLiteral("DIGPROG1(1,1)")));
    EXPECT_TRUE(pro.contains(QStringLiteral("DIGPROG2(1,1)")));
    const QStringList pro2 = assemble(protocol->root(), 0, configurationFor(QStringLiteral("ADWINPRO II"), 5));
    EXPECT_TRUE(pro2.contains(QStringLiteral("P2_DIGPROG(1,5)")));
}

TEST_F(Assembly, ProgressLinesNameEveryBlockAndFunction)
{
    const auto protocol = channels();
    // Filled through the optional last argument of assemble(); the other tests that call it leave
    // that out.
    codegen::MessageLines messages;
    assemble(protocol->root(), 0, configurationFor(QStringLiteral("ADWINPRO"), 4), &messages);
    QStringList texts;
    for (const auto &m : messages)
        texts << m.text;
    // Block numbers start at 0 and start again inside a parent: the IF block within block 2 is
    // again block 0, only indented further. A function line gives TITRE, GENRE and FICHIER in that
    // order. The blank entries are messages too, so dropping one breaks the comparison.
    EXPECT_EQ(texts, (QStringList{
                         "Traitement de la séquence type : \"Essai\"", "", "   Traitement du bloc : 0",
                         "        Traitement de la fonction : Remise - A - InitCanal", "   Traitement du bloc : 1",
                         "        Traitement de la fonction : Lecture - A - AnIn",
                         "        Traitement de la fonction : Filtrage - T - Lisse", "   Traitement du bloc : 2",
                         "        Traitement de la fonction : Historique - A - Memo",
                         "           Traitement du bloc : 0",
                         "           Traitement de la fonction : Sorties - A - Allume",
                         "   Traitement du bloc : 3", "        Traitement de la fonction : Compte - A - Incremente", ""}));
    EXPECT_EQ(messages.front().style, codegen::MessageStyle::TrialType);
}

TEST_F(Assembly, TheAnalogReadIsRewrittenInTheDocumentOnlyWhenItChanges)
{
    const auto protocol = channels();
    // Walks down from the root at each call, so it reads the code as it stands after the latest
    // assembly.
    const auto code = [&] {
        return protocol->root().ST().Items(0).BLOC().Items(1).FONCTION().Items(0).ADBASIC().CODE();
    };
    // The flag is cleared first, so that what is seen afterwards comes from the assembly alone.
    protocol->setModified(false);
    assemble(protocol->root(), 0, configurationFor(QStringLiteral("ADWINPRO"), 4));
    // The stored line had -10.0 and 10.0 as bounds. They are replaced from the channel Position:
    // number 3, gain 1, AMIN 0, AMAX 5, UMIN 0, UMAX 100.
    EXPECT_EQ(code().Items(0).TEXT(), QStringLiteral("Position = Call_AnIn(3,1,0,5,0,100)"));
    EXPECT_TRUE(protocol->isModified());
    // The second run works out the same line. Storing it again regardless would mark the document
    // as modified and make a mere assembly look like an edit.
    protocol->setModified(false);
    assemble(protocol->root(), 0, configurationFor(QStringLiteral("ADWINPRO"), 4));
    EXPECT_FALSE(protocol->isModified());
}

TEST_F(Assembly, AnalogWaitGetsItsConditionOnLineThree)
{
    // The function needs three code lines because the condition goes into the third; "UNTIL x" is
    // only a placeholder for it. RefusedDocument covers the case where that line is absent.
    const auto protocol = loadXml(documentWith(R"(
      <EAN NOM="F" FE="1000" GAIN="4" NUMERO="2" UNITE="V" AMIN="-1.5" AMAX="1.5" UMIN="0" UMAX="3" TAILLETAMPON="1" />
      <ST NOM="T"><BLOC GENRE="NORMAL" ADBASICCODE1="" ADBASICCODE2="">
        <FONCTION GENRE="A" TITRE="Attente" FICHIER="AnalogWait"><ENTREE NOM="F" /><PARAM NOM="&gt;" /><PARAM NOM="1.5" />
          <ADBASIC><CODE TEXT="REM Attente" /><CODE TEXT="DO" /><CODE TEXT="UNTIL x" /></ADBASIC><PASCAL />
        </FONCTION></BLOC></ST>)"));
    const QStringList program = assemble(protocol->root(), 0, configurationFor(QStringLiteral("ADWINPRO"), 4));
    // The read is built from channel F: number 2, gain 4, then its four bounds. The two parameters
    // follow as operator and threshold, giving ">1.5". The reals keep their point although the
    // separator is a comma.
    EXPECT_TRUE(program.contains(QStringLiteral("UNTIL (Call_AnIn(2,4,-1.5,1.5,0,3)>1.5)")));
    EXPECT_TRUE(compileProgram(program).isEmpty()) << describe(compileProgram(program));
}

// One document that must not be assembled, with the words expected in the error.
struct Refused
{
    // Becomes part of the test's name, so it has to be unique in the table and made of letters and
    // digits only.
    const char *name;
    // Only the channels and the trial type; documentWith() puts the rest around them.
    const char *document;
    // A fragment of the message, read as UTF-8 because of its accents. It should quote the channel
    // or function at fault where the message does.
    const char *message;
};

class RefusedDocument : public Assembly, public ::testing::WithParamInterface<Refused>
{
};

TEST_P(RefusedDocument, StopsWithAMessageNamingTheCulprit)
{
    const auto protocol = loadXml(documentWith(GetParam().document));
    try {
        // One system type serves the whole table, as these refusals concern the document and not
        // the hardware.
        assemble(protocol->root(), 0, configurationFor(QStringLiteral("ADWINPRO"), 4));
        // Reached only if assembling succeeds; without this line an accepted document would pass
        // unnoticed. An exception of another type is not caught here, and the test framework
        // reports it as a failure.
        ADD_FAILURE() << "no error";
    } catch (const Error &error) {
        EXPECT_TRUE(error.message().contains(QString::fromUtf8(GetParam().message))) << error.message().toStdString();
    }
}

// The first two rows concern code that the assembly rewrites, the next four the names, the last
// two the numbers. Names clash even when they differ only by case, and also when one equals a
// variable derived from another channel: the input "Bouton" already takes "Nouveau_Bouton".
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedDocument,
    ::testing::Values(
        Refused{"AnInWithoutAnalogInput",
                R"(<CANINT NOM="c" GENRE="PUR" FENUMPAR="1000" TAILLE="1" FORMAT="Flottant" PROPAG="0" VALEUR="0" TAILLETAMPON="1" />
                   <ST NOM="T"><BLOC GENRE="NORMAL" ADBASICCODE1="" ADBASICCODE2=""><FONCTION GENRE="A" TITRE="Lire" FICHIER="AnIn"><ENTREE NOM="c" />
                   <ADBASIC><CODE TEXT="c = 0" /></ADBASIC></FONCTION></BLOC></ST>)",
                "La fonction \"Lire\" (AnIn) de la séquence type \"T\" lit l'entrée \"c\", qui n'est pas une entrée analogique"},
        Refused{"AnalogWaitWithoutItsLine",
                R"(<EAN NOM="F" FE="1000" GAIN="1" NUMERO="2" UNITE="V" AMIN="0" AMAX="1" UMIN="0" UMAX="1" TAILLETAMPON="1" />
                   <ST NOM="T"><BLOC GENRE="NORMAL" ADBASICCODE1="" ADBASICCODE2=""><FONCTION GENRE="A" TITRE="Att" FICHIER="AnalogWait"><ENTREE NOM="F" />
                   <PARAM NOM="&gt;" /><PARAM NOM="1" /><ADBASIC><CODE TEXT="DO" /></ADBASIC></FONCTION></BLOC></ST>)",
                "n'a pas de ligne 3 dans son code ADbasic"},
        Refused{"ChannelNameWithAPoint",
                R"(<ENUM NOM="Bouton.1" NUMERO="1" TAILLETAMPON="1" /><ST NOM="T" />)",
                "Le nom \"Bouton.1\" de l'entrée numérique n'est pas un identificateur valide"},
        Refused{"ChannelNamedLikeTheTime",
                R"(<CANINT NOM="TEMPS" GENRE="PUR" FENUMPAR="1000" TAILLE="1" FORMAT="Flottant" PROPAG="0" VALEUR="0" TAILLETAMPON="1" /><ST NOM="T" />)",
                "est un nom réservé du programme"},
        Refused{"ChannelsDifferingByCase",
                R"(<SNUM NOM="led" NUMERO="2" TAILLETAMPON="1" /><SNUM NOM="Led" NUMERO="1" TAILLETAMPON="1" /><ST NOM="T" />)",
                "ne diffère de celui de la sortie numérique (\"led\") que par les majuscules"},
        Refused{"ChannelNamedLikeAGeneratedVariable",
                R"(<ENUM NOM="Bouton" NUMERO="1" TAILLETAMPON="1" /><SNUM NOM="Nouveau_Bouton" NUMERO="1" TAILLETAMPON="1" /><ST NOM="T" />)",
                "est aussi le nom que le programme donne à une variable de l'entrée numérique \"Bouton\""},
        Refused{"TwoParametersWithOneNumber",
                R"(<CANINT NOM="a" GENRE="PARAMETRE" FENUMPAR="2" TAILLE="1" FORMAT="Flottant" PROPAG="0" VALEUR="0" TAILLETAMPON="1" />
                   <CANINT NOM="b" GENRE="PARAMETRE" FENUMPAR="2" TAILLE="1" FORMAT="Flottant" PROPAG="0" VALEUR="0" TAILLETAMPON="1" /><ST NOM="T" />)",
                "Les paramètres \"a\" et \"b\" ont le même numéro 2"},
        Refused{"DigitalLineOutOfRange", R"(<SNUM NOM="s" NUMERO="40" TAILLETAMPON="1" /><ST NOM="T" />)",
                "La sortie numérique \"s\" est sur la ligne 40"}),
    [](const ::testing::TestParamInfo<Refused> &info) { return std::string(info.param.name); });

TEST_F(Assembly, TheParameterTableIsSizedByTheLargestNumber)
{
    const auto protocol = loadXml(documentWith(R"(
      <CANINT NOM="a" GENRE="PARAMETRE" FENUMPAR="7" TAILLE="1" FORMAT="Flottant" PROPAG="0" VALEUR="0" TAILLETAMPON="1" />
      <CANINT NOM="b" GENRE="PARAMETRE" FENUMPAR="2" TAILLE="1" FORMAT="Entier" PROPAG="0" VALEUR="0" TAILLETAMPON="1" />
      <ST NOM="T" />)"));
    const QStringList program = assemble(protocol->root(), 0, configurationFor(QStringLiteral("ADWINPRO"), 4));
    // Two parameters, yet seven places: the parameter number is the index, so the size must reach
    // the largest number and not the count. A table of 2 would leave TAB_PARAM[7] outside it. The
    // table is FLOAT although b is declared "Entier".
    EXPECT_TRUE(program.contains(QStringLiteral("DIM TAB_PARAM[7] AS FLOAT")));
    // Both directions of the exchange use the same index: a is loaded from place 7, and b is
    // copied back to place 2.
    EXPECT_TRUE(program.contains(QStringLiteral("a = TAB_PARAM[7] '******** init param a")));
    EXPECT_TRUE(program.contains(QStringLiteral("TAB_PARAM[2] = b'******** maj param b")));
}

TEST_F(Assembly, TheSourceIsWrittenAsAnsiWithCrLfAndAnUnsafeNameIsRefused)
{
    QTemporaryDir dir;
    // The first name has an accent, to test the file name; the second would climb out of the
    // target folder if used as a path.
    const auto protocol = loadXml(documentWith("<ST NOM=\"Essai é\" /><ST NOM=\"../x\" />"));
    const settings::Configuration c = configurationFor(QStringLiteral("ADWINPRO"), 4);
    codegen::MessageLines messages;
    const QString path = codegen::AssembleTrialType(protocol->root(), 0, c, messages, dir.path());
    // The trial type's name becomes the file name, accent and space kept, with .BAS added.
    EXPECT_EQ(path, dir.filePath(QStringLiteral("Essai é.BAS")));
    QFile file(path);
    // Opened without the Text flag, which on some platforms would turn CR LF into LF and hide the
    // line ends under test.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // In ANSI the ß is the single byte DF, where UTF-8 would use two. The escape ends by itself
    // before "nummer", as n is no hexadecimal digit.
    EXPECT_TRUE(bytes.startsWith(QByteArray(40, '*') + "\r\n*\t Proze\xDFnummer = 1\r\n"));
    // The last line is closed by CR LF as well.
    EXPECT_TRUE(bytes.endsWith("FINISH :\r\n"));

    // Index 1 selects "../x". The refusal has to be an Error, and the count below shows that the
    // folder still holds only the first program.
    EXPECT_THROW(codegen::AssembleTrialType(protocol->root(), 1, c, messages, dir.path()), Error);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}
