// What the hardware editor does to the document: adding, modifying and
// deleting channels, the shared digital frequency, and the trial types kept
// in step.

#include "support/TestDocument.h"

#include "hardware/ChannelOperations.h"
#include "hardware/edits/ChannelEdits.h"

#include <functional>

using namespace tavilo;
using namespace tavilo::document;
using namespace tavilo::edits;
using namespace tavilo::hardware;
using testsupport::documentWith;
using testsupport::loadXml;

namespace {

// One channel of each kind, then two trial types that use them. In table order the channels are
// Force, Son, Led, A and B. T1 binds Led to its function 0, Force and A to function 1, and B to
// function 2, and it also records B. T2 plays Son and Led in one stimulus. The stored code
// elements are empty, so any code a test reads comes from an expansion that the test itself
// caused.
const QByteArray kChannels = R"xml(
  <EAN NOM="Force" FE="1000" GAIN="1" NUMERO="1" UNITE="N" AMIN="-10" AMAX="10" UMIN="-50" UMAX="50" TAILLETAMPON="1000" />
  <SAN NOM="Son" FE="1000" NUMERO="1" TAILLETAMPON="1000" />
  <SNUM NOM="Led" NUMERO="17" TAILLETAMPON="1000" />
  <CANINT NOM="A" GENRE="PUR" FENUMPAR="1000" TAILLE="1" FORMAT="Flottant" PROPAG="0" VALEUR="2.5" TAILLETAMPON="1000" />
  <CANINT NOM="B" GENRE="PUR" FENUMPAR="1000" TAILLE="1" FORMAT="Flottant" PROPAG="0" VALEUR="0" TAILLETAMPON="1000" />
  <ST NOM="T1">
    <BLOC NOM="BLOC - NORMAL" GENRE="NORMAL" PARAM1="" PARAM2="" PARAM3="" ADBASICCODE1="" ADBASICCODE2="" DELPHICODE1="" DELPHICODE2="">
      <FONCTION GENRE="A" TITRE="Led" FICHIER="SortieNum" DUREE="0"><SORTIE NOM="Led" /><PARAM NOM="1" /><ADBASIC /><PASCAL /></FONCTION>
      <FONCTION GENRE="T" TITRE="Filtre" FICHIER="GainOffset" DUREE="0">
        <ENTREE NOM="Force" /><SORTIE NOM="A" /><PARAM NOM="1" /><PARAM NOM="0" /><ADBASIC /><PASCAL />
      </FONCTION>
      <FONCTION GENRE="A" TITRE="Transfert" FICHIER="Transfert" DUREE="0"><SORTIE NOM="B" /><ADBASIC /><PASCAL /></FONCTION>
    </BLOC>
    <LISTECANAUXENREG NOMCANAL="B" />
  </ST>
  <ST NOM="T2">
    <BLOC NOM="BLOC - NORMAL" GENRE="NORMAL" PARAM1="" PARAM2="" PARAM3="" ADBASICCODE1="" ADBASICCODE2="" DELPHICODE1="" DELPHICODE2="">
      <FONCTION GENRE="S" TITRE="Bip" FICHIER="bip.dat" DUREE="1"><SORTIE NOM="Son" /><SORTIE NOM="Led" /><ADBASIC /><PASCAL /></FONCTION>
    </BLOC>
  </ST>)xml";

class ChannelOperations : public testsupport::ConfiguredTest
{
protected:
    // The base SetUp runs first, then a fresh document is loaded, so no test sees the edits of
    // another.
    void SetUp() override
    {
        ConfiguredTest::SetUp();
        protocol = loadXml(documentWith(kChannels));
        // Starts every test from an unmodified document, so that isModified() later reports only
        // what the tested operation did.
        protocol->setModified(false);
    }

    // The returned element is a handle on the document: an edit made through one root() call is
    // seen by the next, so tests fetch it again instead of keeping it.
    TXMLROOTType root() const { return protocol->root(); }
    // Looks only at the first top-level block of the trial type, which is enough here because the
    // test document nests no blocks.
    TXMLFONCTIONType function(int st, int i) const
    {
        return root().ST().Items(st).BLOC().Items(0).FONCTION().Items(i);
    }
    // Joins the stored lines of one section with '|' so that a whole section compares as one
    // string. Both branches are converted to TXMLCodeVariantType to give the conditional a single
    // type.
    QString lines(int st, int i, bool pascal, CodeSection section) const
    {
        const TXMLFONCTIONType f = function(st, i);
        return (pascal ? TXMLCodeVariantType(f.PASCAL()) : TXMLCodeVariantType(f.ADBASIC()))
            .lines(section)
            .join(u'|');
    }

    std::unique_ptr<ProtocolDocument> protocol;
};

} // namespace

TEST_F(ChannelOperations, ANewAnalogInputTakesTheRangeOfTheMoment)
{
    // The range is not part of AnalogInputSettings. It is set on the document first, and the new
    // channel copies its limits from there.
    setAnalogInputRange(root(), QStringLiteral("0-10V"));
    const int index = addChannel(root(), AnalogInputSettings{QStringLiteral("EAN2"), 500, 4, 2, QStringLiteral("Volt")}, configuration());
    // Force holds index 0, so the appended input gets index 1.
    EXPECT_EQ(index, 1);
    // Changing the range after the channel exists must not reach it: the limits below are still 0
    // and 10, not -5 and 5.
    setAnalogInputRange(root(), QStringLiteral("-5-5V"));

    const TXMLEANType c = root().EAN().Items(1);
    EXPECT_EQ(c.NOM(), QStringLiteral("EAN2"));
    EXPECT_EQ(c.FE(), 500);
    EXPECT_EQ(c.GAIN(), 4);
    EXPECT_EQ(c.NUMERO(), 2);
    EXPECT_EQ(c.UNITE(), QStringLiteral("Volt"));
    EXPECT_EQ(c.AMIN(), 0);
    EXPECT_EQ(c.AMAX(), 10);
    EXPECT_EQ(c.UMIN(), 0);
    EXPECT_EQ(c.UMAX(), 10);
    EXPECT_EQ(c.TAILLETAMPON(), 1000);
}

TEST_F(ChannelOperations, ANewParameterChannelHasSizeOneAndNoValue)
{
    // The size of 3 is wrong for a parameter on purpose: TAILLE must come out as 1. The 5 is
    // stored in FENUMPAR, which holds a frequency for PUR and a parameter number for PARAMETRE.
    InternalChannelSettings settings{QStringLiteral("Gain"), QStringLiteral("PARAMETRE"), 5, 3,
                                     QStringLiteral("Entier"), true};
    addChannel(root(), settings, configuration());
    const TXMLCANINTType c = root().CANINT().Items(2);
    EXPECT_EQ(c.GENRE(), QStringLiteral("PARAMETRE"));
    EXPECT_EQ(c.FENUMPAR(), 5);
    EXPECT_EQ(c.TAILLE(), 1);
    EXPECT_EQ(c.PROPAG(), 1);
    EXPECT_EQ(c.VALEUR(), 0);
    EXPECT_EQ(c.TAILLETAMPON(), 1000);

    // A zero size typed for a computed channel becomes 1.
    addChannel(root(), InternalChannelSettings{QStringLiteral("Pur"), QStringLiteral("PUR"), 500, 0,
                                               QStringLiteral("Flottant"), true}, configuration());
    EXPECT_EQ(root().CANINT().Items(3).TAILLE(), 1);
    // Propagation was asked for here as well, but it is kept only for PARAMETRE channels, so a PUR
    // channel stores 0.
    EXPECT_EQ(root().CANINT().Items(3).PROPAG(), 0);
}

TEST_F(ChannelOperations, InvalidSettingsLeaveTheDocumentUntouched)
{
    // The system type decides which digital numbers are valid: this one takes inputs 1 to 16 and
    // outputs 17 to 32, so output 16 and input 17 below each miss by one. It must be set before
    // the attempts are called.
    configuration().SystemType = QStringLiteral("ADWINGOLD");
    // Wrapped in functions so that nothing runs until the loop calls it, after the reference copy
    // of the document has been taken. Among the bad values are an empty name, a frequency of 0 or
    // -1, parameter number 65 where 64 is the last one, and a format other than those used
    // elsewhere.
    const std::function<void()> attempts[] = {
        [&] { addChannel(root(), AnalogOutputSettings{QStringLiteral("SAN5"), 1000, 5}, configuration()); },
        [&] { addChannel(root(), AnalogInputSettings{QStringLiteral("E"), 1000, 3, 1, QStringLiteral("V")}, configuration()); },
        [&] { addChannel(root(), AnalogInputSettings{QString(), 1000, 1, 1, QStringLiteral("V")}, configuration()); },
        [&] { addChannel(root(), AnalogInputSettings{QStringLiteral("E"), 0, 1, 1, QStringLiteral("V")}, configuration()); },
        [&] { addChannel(root(), DigitalOutputSettings{{QStringLiteral("S"), 16}}, configuration()); },
        [&] { addChannel(root(), DigitalInputSettings{{QStringLiteral("S"), 17}}, configuration()); },
        [&] {
            addChannel(root(), InternalChannelSettings{QStringLiteral("P"), QStringLiteral("PARAMETRE"), 65, 1,
                                                       QStringLiteral("Entier"), false}, configuration());
        },
        [&] {
            addChannel(root(), InternalChannelSettings{QStringLiteral("P"), QStringLiteral("PUR"), 100, 1,
                                                       QStringLiteral("Double"), false}, configuration());
        },
        [&] { modifyChannel(root(), 0, AnalogOutputSettings{QStringLiteral("Son"), -1, 1}, configuration()); },
    };
    const QByteArray before = protocol->serialize();
    for (const auto &attempt : attempts) {
        EXPECT_THROW(attempt(), Error);
        // Comparing the whole serialized text after each attempt shows that settings are checked
        // before anything is written. A check made halfway through an edit would leave a
        // difference here.
        EXPECT_EQ(protocol->serialize(), before);
    }
    EXPECT_FALSE(protocol->isModified());
}

TEST_F(ChannelOperations, AddingAChannelExpandsEveryFunctionWithTheNewTable)
{
    // An analog output goes before the digital and internal rows: their data
    // indices move by one.
    addChannel(root(), AnalogOutputSettings{QStringLiteral("SAN2"), 1000, 2}, configuration());
    // With SAN2 added the rows are Force 1, Son 2, SAN2 3, Led 4, A 5 and B 6, which gives the 4
    // here and DATA_6 for B below. The value 1 is the function's parameter.
    EXPECT_EQ(lines(0, 0, true, CodeSection::CODE), QStringLiteral("{ Sortie numerique Led : TAB_DATA[4] }|Led := 1;"));
    // The ADbasic text names Led by its digital number 17, which does not depend on the table, so
    // this line carries no data index.
    EXPECT_EQ(lines(0, 0, false, CodeSection::CODE), QStringLiteral("REM Sortie numérique Led (bit 17)|Led = 1"));
    EXPECT_TRUE(lines(0, 2, false, CodeSection::VAR).contains(QStringLiteral("#DEFINE B_TAB DATA_6")));
}

TEST_F(ChannelOperations, ModifyingRenamesEverywhereAndKeepsWhatTheDialogDoesNotShow)
{
    modifyChannel(root(), 0, AnalogInputSettings{QStringLiteral("Effort"), 500, 2, 3, QStringLiteral("kg")}, configuration());
    const TXMLEANType c = root().EAN().Items(0);
    EXPECT_EQ(c.NOM(), QStringLiteral("Effort"));
    // The voltage limits are not among the dialog's settings, so the 50 of the loaded channel has
    // to survive the change.
    EXPECT_EQ(c.UMAX(), 50);
    EXPECT_EQ(function(0, 1).ENTREE().Items(0).NOM(), QStringLiteral("Effort"));
    // The code is rebuilt from the renamed binding: output A, input Effort, then the two
    // parameters 1 and 0.
    EXPECT_EQ(lines(0, 1, false, CodeSection::CODE), QStringLiteral("A = Effort * (1) + (0)"));

    modifyChannel(root(), 0, InternalChannelSettings{QStringLiteral("A"), QStringLiteral("PUR"), 250, 1,
                                                     QStringLiteral("Flottant"), false}, configuration());
    // The name stays A and only the frequency changes. The stored value is not in the settings
    // either, and must not fall back to 0.
    EXPECT_EQ(root().CANINT().Items(0).VALEUR(), 2.5);
}

TEST_F(ChannelOperations, AnArrayThatGrowsMovesTheNextChannelInEveryStoredCode)
{
    // The loaded code elements are empty, so there would be no former index to compare with
    // without this first expansion.
    addChannel(root(), AnalogOutputSettings{QStringLiteral("SAN2"), 1000, 2}, configuration()); // expands everything once
    ASSERT_TRUE(lines(0, 2, false, CodeSection::VAR).contains(QStringLiteral("#DEFINE B_TAB DATA_6")));

    // A grows to three elements: B moves from 6 to 9 although the rename
    // only touches the functions bound to A.
    modifyChannel(root(), 0, InternalChannelSettings{QStringLiteral("A"), QStringLiteral("PUR"), 1000, 3,
                                                     QStringLiteral("Flottant"), false}, configuration());
    EXPECT_TRUE(lines(0, 2, false, CodeSection::VAR).contains(QStringLiteral("#DEFINE B_TAB DATA_9")))
        << lines(0, 2, false, CodeSection::VAR).toStdString();
}

TEST_F(ChannelOperations, AChannelPlayedByAStimulusIsNotDeleted)
{
    // Son is played by the stimulus of T2, so the deletion is refused, with messages for the user,
    // and the document must stay unmodified. This is checked before the second deletion, which
    // does modify it.
    const DeletionResult refused = deleteChannel(root(), ChannelKind::AnalogOutput, 0, configuration());
    EXPECT_FALSE(refused.deleted);
    EXPECT_EQ(refused.messages.size(), 2);
    EXPECT_EQ(root().SAN().Count(), 1);
    EXPECT_FALSE(protocol->isModified());

    // Digital outputs are deleted without the check, even when played.
    const DeletionResult deleted = deleteChannel(root(), ChannelKind::DigitalOutput, 0, configuration());
    EXPECT_TRUE(deleted.deleted);
    EXPECT_EQ(root().SNUM().Count(), 0);
    // The binding disappears with the channel instead of staying with an empty name. In T2 the
    // same stimulus goes from two outputs to one, leaving Son.
    EXPECT_EQ(function(0, 0).SORTIE().Count(), 0);
    EXPECT_EQ(function(1, 0).SORTIE().Count(), 1);
}

TEST_F(ChannelOperations, DeletingAnInputRemovesItsBindingsAndListEntries)
{
    deleteChannel(root(), ChannelKind::Internal, 1, configuration()); // B, transferred and recorded
    EXPECT_EQ(root().CANINT().Count(), 1);
    // Function 2 itself stays in the block and loses only its output. The recording entry for B
    // goes as well, so no list still names the deleted channel.
    EXPECT_EQ(function(0, 2).SORTIE().Count(), 0);
    EXPECT_EQ(root().ST().Items(0).LISTECANAUXENREG().Count(), 0);
}

TEST_F(ChannelOperations, TheDigitalFrequencyReachesTheCodeOfDigitalChannels)
{
    // Digital channels have no FE of their own: they share the one in CTRLESNUM, so changing it
    // has to expand the code of the functions that use them. Son, in the same stimulus, stays at
    // 1000, and 1000 / 500 gives the 2 expected below.
    setDigitalFrequency(root(), 500, configuration());
    EXPECT_EQ(root().CTRLESNUM().FE(), 500);
    // The stimulus plays Led every 2 events now.
    EXPECT_TRUE(lines(1, 0, false, CodeSection::LOWINIT).contains(QStringLiteral("Transfert_Led = 2")))
        << lines(1, 0, false, CodeSection::LOWINIT).toStdString();
    // Zero is refused with an exception, as it is for the frequency of a single channel.
    EXPECT_THROW(setDigitalFrequency(root(), 0, configuration()), Error);
}

TEST_F(ChannelOperations, DialogSettingsReadBack)
{
    const AnalogInputSettings input = analogInputSettings(root(), 0);
    EXPECT_EQ(input.name, QStringLiteral("Force"));
    EXPECT_EQ(input.unit, QStringLiteral("N"));
    const InternalChannelSettings internal = internalChannelSettings(root(), 0);
    EXPECT_EQ(internal.kind, QStringLiteral("PUR"));
    // For a PUR channel the shared field is read as a frequency. For a PARAMETRE channel the same
    // field would hold the parameter number.
    EXPECT_EQ(internal.frequencyOrParameter, 1000);
    EXPECT_EQ(digitalOutputSettings(root(), 0).number, 17);
}

TEST(AnalogRanges, OfferedAndStoredTexts)
{
    EXPECT_EQ(offeredAnalogRanges(), (QStringList{"±10V", "±5V", "0-10V"}));
    // Limits are read from the stored spelling, "-5-5V", and not from the "±5V" shown to the user,
    // for which the result is empty. A caller must convert an offered text before asking for its
    // limits. "0-10V" is spelled the same in both.
    EXPECT_EQ(analogRangeLimits(QStringLiteral("-5-5V")), std::pair(-5.0, 5.0));
    EXPECT_FALSE(analogRangeLimits(QStringLiteral("±5V")));
}
