// The code the program writes itself: data transfer to the PC and the
// pruning it implies, transfer to an ICE unit, stimulus playback.

#include "CodeDump.h"
#include "support/TestDocument.h"

#include "codegen/FunctionCode.h"
#include "hardware/ChannelTable.h"

using namespace tavilo;
using namespace tavilo::document;
using testsupport::codeDump;
using testsupport::documentWith;
using testsupport::golden;
using testsupport::loadXml;

namespace {

// x, y, z: data indices 1 to 3; the array tab of 16 elements: 4, then its
// elements 5 to 20 (tab[3] is 7), every second event; an ICE unit on port 2
// at 100 Hz.
const QByteArray kChannels = R"xml(
  <EAN NOM="x" FE="1000" GAIN="1" NUMERO="1" UNITE="V" AMIN="0" AMAX="1" UMIN="0" UMAX="1" TAILLETAMPON="1000" />
  <EAN NOM="y" FE="1000" GAIN="1" NUMERO="2" UNITE="V" AMIN="0" AMAX="1" UMIN="0" UMAX="1" TAILLETAMPON="1000" />
  <EAN NOM="z" FE="1000" GAIN="1" NUMERO="3" UNITE="V" AMIN="0" AMAX="1" UMIN="0" UMAX="1" TAILLETAMPON="1000" />
  <CANINT NOM="tab" GENRE="PUR" FENUMPAR="500" TAILLE="16" FORMAT="Flottant" PROPAG="0" VALEUR="0" TAILLETAMPON="64" />
  <PSERIE NUMERO="1" NOM="P1" SYSTEME="ICE" FREQUENCE="50" />
  <PSERIE NUMERO="2" NOM="P2" SYSTEME="ICE" FREQUENCE="100" />
  <ST NOM="T">
    <BLOC NOM="b" GENRE="NORMAL">
      <FONCTION GENRE="A" TITRE="Transfert" FICHIER="Transfert" DUREE="0">
        <SORTIE NOM="tab[3]" /><SORTIE NOM="" /><SORTIE NOM="tab" /><SORTIE NOM="x" /><ADBASIC /><PASCAL />
      </FONCTION>
      <FONCTION GENRE="S" TITRE="Stim" FICHIER="s.dat" DUREE="1"><SORTIE NOM="Y" /><ADBASIC /><PASCAL /></FONCTION>
    </BLOC>
    <LISTECANAUXENREG NOMCANAL="X" /><LISTECANAUXENREG NOMCANAL="z" /><LISTECANAUXENREG NOMCANAL="tab" />
    <LISTECANAUXVISU NOMCANAL="y" /><LISTECANAUXVISU NOMCANAL="z" />
    <GRAPHES GENRE="Oscillo" TEMPSVISU="1" ECHELLEYAUTO="1" YMIN="0" YMAX="1" ECHELLEXAUTO="1" XMIN="0" XMAX="1">
      <COURBES NOMCANALORDO="x" NOMCANALABSC="z" COLOR="1" /><COURBES NOMCANALORDO="z" NOMCANALABSC="temps" COLOR="2" />
    </GRAPHES>
    <GRAPHES GENRE="Y=f(X)" TEMPSVISU="1" ECHELLEYAUTO="1" YMIN="0" YMAX="1" ECHELLEXAUTO="1" XMIN="0" XMAX="1">
      <COURBES NOMCANALORDO="x" NOMCANALABSC="z" COLOR="3" />
    </GRAPHES>
    <GRAPHES GENRE="Y=f(X)" TEMPSVISU="1" ECHELLEYAUTO="1" YMIN="0" YMAX="1" ECHELLEXAUTO="1" XMIN="0" XMAX="1">
      <COURBES NOMCANALORDO="tab" NOMCANALABSC="x" COLOR="4" />
    </GRAPHES>
  </ST>)xml";

// Each test starts from a fresh document and channel table, changes the document through the
// handles that trialType() and function() return, then calls expand() and reads the result back
// from the same document. The handles are returned by value, yet a change made through one, such
// as deleting an output, is seen by the next expansion.
class BuiltInCode : public testsupport::ConfiguredTest
{
protected:
    // The base SetUp() runs before configuration() is used here. The table is computed once from
    // the document and the configuration, so a test that loads other channels has to build it
    // again, as the stimulus playback test does.
    void SetUp() override
    {
        ConfiguredTest::SetUp();
        protocol = loadXml(documentWith(kChannels));
        table = hardware::BuildChannelTable(protocol->root(), configuration());
    }

    TXMLSTType trialType() const { return protocol->root().ST().Items(0); }
    // Looks only into the first block: index 0 is the transfer, index 1 the stimulus. A document
    // whose functions sit in a later block needs its own path to them.
    TXMLFONCTIONType function(int i) const { return trialType().BLOC().Items(0).FONCTION().Items(i); }
    // The system type is read from the configuration at each call, so a test may change it between
    // two expansions. The table stays the one SetUp() built.
    void expand(int i, qint64 number = 11)
    {
        // The test directory has no description file for these functions.
        codegen::ExpandFunctionCode(function(i), number,
                                    {testsupport::dataDirectory() + QStringLiteral("Inf/"), configuration().SystemType},
                                    table);
    }
    QStringList listNames(const TXMLListeCanauxEnregVisuTypeList &list) const
    {
        QStringList names;
        // Names come out in document order and with the document's spelling, so a comparison also
        // checks that pruning neither reorders nor rewrites the entries it keeps.
        for (const auto item : list)
            names << item.NOMCANAL();
        return names;
    }

    std::unique_ptr<ProtocolDocument> protocol;
    hardware::TInfoCanaux table;
};

} // namespace

TEST_F(BuiltInCode, TransferOfAnElementAnArrayAndAScalar)
{
    expand(0);
    // The dump omits empty sections, so code landing in an unexpected section shows up as an extra
    // header and fails the comparison.
    EXPECT_EQ(codeDump(function(0)), golden(QStringLiteral("transfer.txt")));
}

TEST_F(BuiltInCode, TransferPrunesWhatTheTrialTypeNoLongerSends)
{
    // Only the transfer is expanded, yet y survives because the stimulus, function 1, outputs Y:
    // pruning considers the outputs of the trial type's other functions too. z is output by none,
    // so it leaves both lists.
    expand(0);
    // Kept: the transferred x (any case), tab, and the stimulus output Y.
    EXPECT_EQ(listNames(trialType().LISTECANAUXENREG()), (QStringList{"X", "tab"}));
    EXPECT_EQ(listNames(trialType().LISTECANAUXVISU()), QStringList{"y"});
    const TXMLListeGraphesTypeList graphs = trialType().GRAPHES();
    // The count is asserted because Items(1) is read below. Three graphs go in: the oscilloscope
    // loses its z curve and keeps x, the graph of x against z is emptied and removed, and the
    // graph of tab against x moves up from index 2 to index 1.
    ASSERT_EQ(graphs.Count(), 2) << "the Y=f(X) graph on z has lost its only curve";
    // An oscilloscope only looks at the ordinate; a Y=f(X) graph at both.
    EXPECT_EQ(graphs.Items(0).COURBES().Count(), 1);
    // The surviving curve keeps z as its abscissa although z is no longer sent: pruning drops
    // whole curves and does not edit the ones it keeps.
    EXPECT_EQ(graphs.Items(0).COURBES().Items(0).NOMCANALABSC(), QStringLiteral("z"));
    EXPECT_EQ(graphs.Items(1).COURBES().Items(0).NOMCANALORDO(), QStringLiteral("tab"));

    // Removing x from the transfer takes the last Y=f(X) graph with it.
    function(0).SORTIE().Delete(3);
    // Output 3 was x, after tab[3], the empty name and tab. Pruning works on what the first
    // expansion left, so the oscilloscope loses its x curve and goes as well, which brings the
    // count to 0 rather than 1.
    expand(0);
    EXPECT_EQ(trialType().GRAPHES().Count(), 0);
}

TEST_F(BuiltInCode, TransferKeepsAGraphThatHadNoCurveYet)
{
    // A graph is removed when pruning takes its last curve, not merely because it has none. With
    // this one there are four graphs; one is emptied and removed, so the new graph ends at index
    // 2.
    TXMLListeGraphesType fresh = trialType().GRAPHES().Add();
    fresh.setGENRE(QStringLiteral("Fréquence"));
    expand(0);
    const TXMLListeGraphesTypeList graphs = trialType().GRAPHES();
    ASSERT_EQ(graphs.Count(), 3) << "the emptied Y=f(X) graph goes, the new one stays";
    EXPECT_EQ(graphs.Items(2).GENRE(), QStringLiteral("Fréquence"));
    EXPECT_TRUE(graphs.Items(2).COURBES().isEmpty());
}

TEST_F(BuiltInCode, AnUnknownOutputIsReportedAndNothingIsWritten)
{
    // The document already has four outputs, one of them with an empty name. The empty one still
    // counts for the position, so the message below speaks of output 5.
    function(0).SORTIE().Add().setNOM(QStringLiteral("ghost"));
    // Taken after ghost is added, so that the final comparison sees only what the expansion did.
    // The serialized text covers the code sections as well as the lists and graphs that a transfer
    // would prune.
    const QByteArray before = protocol->serialize();
    try {
        expand(0);
        // Reached only if the expansion does not throw; without it a silent success would pass the
        // test.
        ADD_FAILURE();
    } catch (const Error &error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("Le canal \"ghost\" de la sortie 5 de la fonction \"Transfert\" (Transfert) "
                                 "n'existe pas dans la table des canaux : son code ne peut pas être généré."));
    }
    EXPECT_EQ(protocol->serialize(), before);
}

TEST_F(BuiltInCode, IceTransferOnAProSystem)
{
    // The ICE transfer takes its port from the first parameter, here port 2. The handle stays
    // usable after the changes, but the dump is read through a new one.
    TXMLFONCTIONType f = function(0);
    f.setFICHIER(QStringLiteral("Transfert_Ice"));
    f.SORTIE().Delete(0); // tab[3]
    f.PARAM().Add().setNOM(QStringLiteral("2"));
    expand(0);
    EXPECT_EQ(codeDump(function(0)), golden(QStringLiteral("ice-pro.txt")));
    EXPECT_EQ(trialType().GRAPHES().Count(), 3) << "only a Transfert prunes";
}

TEST_F(BuiltInCode, IceTransferTerminatorOnAGoldSystem)
{
    // Set after SetUp(), which is early enough because expand() passes the current system type
    // along.
    configuration().SystemType = QStringLiteral("ADWINGOLD II");
    TXMLFONCTIONType f = function(0);
    f.setFICHIER(QStringLiteral("Transfert_Ice"));
    f.PARAM().Add().setNOM(QStringLiteral("1"));
    expand(0);
    const QStringList code = function(0).ADBASIC().lines(CodeSection::CODE);
    // The expected limit of 20 equals 1000 / 50, the sampling rate of x over the frequency of port
    // 1.
    EXPECT_TRUE(code.contains(QStringLiteral("IF(Envoie_PC_Ice_1 = 20) THEN")));
    // On this system write_fifo takes two arguments; on the Pro system the port test below expects
    // three, as in write_fifo(1,1,10). The terminator therefore has to be chosen by system type.
    EXPECT_TRUE(code.contains(QStringLiteral("   IF(write_fifo(1,10)=0) THEN")));
    EXPECT_TRUE(code.contains(QStringLiteral("   IF(write_fifo(1,13)=0) THEN")));
}

// The counter and the send calls carry the parameter's text as written; the
// terminator, the port's number.
TEST_F(BuiltInCode, IceTransferKeepsTheParametersTextInTheCode)
{
    TXMLFONCTIONType f = function(0);
    f.setFICHIER(QStringLiteral("Transfert_Ice"));
    f.PARAM().Add().setNOM(QStringLiteral("01"));
    expand(0);
    const TXMLADBASICType code = function(0).ADBASIC();
    // value() gives an empty string when the index is out of range, so a missing line fails the
    // comparison instead of stopping the program.
    EXPECT_EQ(code.lines(CodeSection::VAR).value(1), QStringLiteral("DIM Envoie_PC_Ice_01 AS SHORT"));
    EXPECT_EQ(code.lines(CodeSection::LOWINIT).value(0), QStringLiteral("Envoie_PC_Ice_01 = 20"));
    const QStringList lines = code.lines(CodeSection::CODE);
    EXPECT_TRUE(lines.contains(QStringLiteral("IF(Envoie_PC_Ice_01 = 20) THEN"))) << lines.join(u'|').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("INC(Envoie_PC_Ice_01)")));
    // filter() matches a part of the line, so only the first argument of the send call is fixed
    // here, not the ones that follow.
    EXPECT_TRUE(lines.filter(QStringLiteral("Call_ConvIEEE754SendICE(01,")).size() > 0) << lines.join(u'|').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("   IF(write_fifo(1,1,10)=0) THEN")));
    // These texts can be read as the number 1, but pasted into Envoie_PC_Ice_ they would not form
    // a valid name. Being convertible to a number is therefore not enough for the parameter to be
    // accepted.
    for (const char *notAnIdentifier : {" 1", "+1", "1 "}) {
        f.PARAM().Items(0).setNOM(QString::fromLatin1(notAnIdentifier));
        EXPECT_THROW(expand(0), Error) << notAnIdentifier;
    }
}

TEST_F(BuiltInCode, IceTransferNeedsAnIcePortAndAKnownSystem)
{
    TXMLFONCTIONType f = function(0);
    f.setFICHIER(QStringLiteral("Transfert_Ice"));
    TXMLPARAMType port = f.PARAM().Add();
    // An empty text, a word, and a number for which the document declares no port: only ports 1
    // and 2 exist.
    for (const char *value : {"", "deux", "3"}) {
        port.setNOM(QString::fromLatin1(value));
        EXPECT_THROW(expand(0), Error) << value;
    }
    // The port is valid again, so the error expected next can only come from the system type.
    port.setNOM(QStringLiteral("2"));
    configuration().SystemType = QStringLiteral("ADWINTEST");
    EXPECT_THROW(expand(0), Error);
}

TEST_F(BuiltInCode, StimulusPlaybackInBothLanguages)
{
    // Replaces the document that SetUp() loaded. The table still describes the former channels
    // until it is rebuilt below.
    protocol = loadXml(documentWith(R"xml(
      <EAN NOM="x" FE="1000" GAIN="1" NUMERO="1" UNITE="V" AMIN="0" AMAX="1" UMIN="0" UMAX="1" TAILLETAMPON="1000" />
      <SAN NOM="Son" FE="500" NUMERO="1" TAILLETAMPON="500" />
      <SNUM NOM="Led" NUMERO="1" TAILLETAMPON="1000" />
      <ST NOM="T"><BLOC NOM="d" GENRE="DEBUT" /><BLOC NOM="b" GENRE="NORMAL">
        <FONCTION GENRE="S" TITRE="Bip" FICHIER="Stimuli/l'appel.dat" DUREE="1">
          <SORTIE NOM="Son" /><SORTIE NOM="" /><SORTIE NOM="Led" /><ADBASIC /><PASCAL />
        </FONCTION>
      </BLOC></ST>)xml"));
    // Led carries no rate of its own in the XML. This rate is set on the document before the table
    // is built from it.
    protocol->root().CTRLESNUM().setFE(250);
    table = hardware::BuildChannelTable(protocol->root(), configuration());
    // Description files are not read for a stimulus, whatever its file name.
    TXMLFONCTIONType stimulus = trialType().BLOC().Items(1).FONCTION().Items(0);
    // The stimulus is in the second block, after the DEBUT block, so the fixture's function()
    // cannot reach it. Its file name holds an apostrophe, which a Pascal string literal has to
    // double, and its empty middle output must not disturb the two real ones.
    codegen::ExpandFunctionCode(stimulus, 21, codegen::expansionSettings(configuration()), table);
    EXPECT_EQ(codeDump(stimulus), golden(QStringLiteral("stimulus.txt")));
}
