// Graphs and curves of a trial type, and the data-file naming.

#include "ExecOptionsDocument.h"
#include "support/TestDocument.h"

#include "execoptions/ChannelOptions.h"
#include "execoptions/FileNaming.h"
#include "execoptions/Graphs.h"

using namespace tavilo;
using namespace tavilo::document;
using namespace tavilo::execoptions;

namespace {

// Loads the document anew for each test, which leaves the tests free to delete graphs and curves.
class Graphs : public ::testing::Test
{
protected:
    void SetUp() override { protocol = testsupport::loadXml(testsupport::kExecOptionsDocument); }

    // Looks the trial type up again on each call instead of keeping it in a field.
    TXMLSTType a() const { return trialTypeNamed(protocol->root(), QStringLiteral("A")); }

    std::unique_ptr<ProtocolDocument> protocol;
};

} // namespace

TEST_F(Graphs, DuplicatingAGraphCopiesItsSettingsWithoutCurves)
{
    const TXMLListeGraphesType source = a().GRAPHES().Items(0);
    // The names x and y are no channels of the document. They just give the source additional
    // curves that the copy must not take over.
    source.COURBES().Add().setNOMCANALORDO(QStringLiteral("x"));
    source.COURBES().Add().setNOMCANALORDO(QStringLiteral("y"));
    ASSERT_EQ(source.COURBES().Count(), 3);

    const int copy = duplicateGraph(a(), 0);
    // The copy is appended behind the three existing graphs, so its index is 3 and the earlier
    // indexes stay valid.
    EXPECT_EQ(copy, 3);
    EXPECT_EQ(readGraph(a().GRAPHES().Items(copy)), readGraph(source));
    EXPECT_TRUE(a().GRAPHES().Items(copy).COURBES().isEmpty());

    // The fields are the kind, the time or number of points, then an automatic flag with minimum
    // and maximum for the Y axis and the same for the X axis.
    updateGraph(a(), copy, GraphSettings{graphkind::Frequency, 512, true, 0, 1, false, 0, 50});
    EXPECT_EQ(readGraph(a().GRAPHES().Items(copy)),
              (GraphSettings{graphkind::Frequency, 512, true, 0, 1, false, 0, 50}));
    deleteGraph(a(), 0);
    EXPECT_EQ(a().GRAPHES().Count(), 3);

    const QByteArray before = protocol->serialize();
    GraphSettings unknown;
    unknown.kind = QStringLiteral("Camembert");
    // The kind is checked before a graph is added, so the refused call leaves the serialized
    // document unchanged.
    EXPECT_THROW(addGraph(a(), unknown), Error);
    EXPECT_EQ(protocol->serialize(), before);
}

TEST_F(Graphs, AChannelOnceOnACurveIsNoLongerOffered)
{
    // Deleting index 0 moves the others down, so the loop ends once the list is empty. With no
    // curves left, each displayed channel is available again.
    while (!a().GRAPHES().isEmpty())
        deleteGraph(a(), 0);
    const int xy = addGraph(a(), GraphSettings{graphkind::XY});
    const int oscillo = addGraph(a(), GraphSettings{graphkind::Oscillo});

    CurveChoices choices = curveChoices(a(), xy);
    // B2_X is transferred but not displayed, so it is not among the choices.
    EXPECT_EQ(choices.ordinates, (QStringList{"a", "b", "s", "tab[2]"}));
    EXPECT_EQ(choices.abscissas, (QStringList{"a", "b", "s", "tab[2]"}));
    EXPECT_FALSE(choices.abscissaFixed);

    ASSERT_EQ(addCurve(a(), xy, {QStringLiteral("a"), QStringLiteral("b"), 255}), CurveCheck::Valid);
    choices = curveChoices(a(), oscillo);
    // The curve sits on the other graph, yet it uses up a as ordinate and b as abscissa here too:
    // a channel counts as used across the whole trial type.
    EXPECT_EQ(choices.ordinates, (QStringList{"s", "tab[2]"}));
    EXPECT_EQ(choices.abscissas, QStringList{"temps"}) << "an oscilloscope always plots against time";
    EXPECT_TRUE(choices.abscissaFixed);

    // The curve being edited does not count against itself.
    EXPECT_EQ(curveChoices(a(), xy, 0).ordinates, (QStringList{"a", "b", "s", "tab[2]"}));
}

TEST_F(Graphs, IdenticalOrMissingChannelsAddAndChangeNothing)
{
    const QByteArray before = protocol->serialize();
    EXPECT_EQ(addCurve(a(), 0, {QStringLiteral("a"), QStringLiteral("a"), 0}), CurveCheck::Identical);
    // The missing name is the ordinate here and the abscissa in the update below; either one makes
    // the curve incomplete.
    EXPECT_EQ(addCurve(a(), 0, {QString(), QStringLiteral("b"), 0}), CurveCheck::Incomplete);
    // "b" and "B" count as the same channel, because names are compared without regard to case.
    EXPECT_EQ(updateCurve(a(), 0, 0, {QStringLiteral("b"), QStringLiteral("B"), 0}), CurveCheck::Identical);
    EXPECT_EQ(updateCurve(a(), 0, 0, {QStringLiteral("b"), QString(), 0}), CurveCheck::Incomplete);
    // One comparison covers all four refused calls.
    EXPECT_EQ(protocol->serialize(), before);
    EXPECT_EQ(identicalChannelsMessage(), QStringLiteral("Les canaux en abscisse et ordonnée sont identiques !"));

    EXPECT_EQ(updateCurve(a(), 0, 0, {QStringLiteral("b"), QStringLiteral("a"), 42}), CurveCheck::Valid);
    EXPECT_EQ(readCurve(a().GRAPHES().Items(0).COURBES().Items(0)), (CurveSettings{"b", "a", 42}));
    deleteCurve(a(), 0, 0);
    EXPECT_TRUE(a().GRAPHES().Items(0).COURBES().isEmpty());
}

TEST(FileNaming, ExampleNames)
{
    const auto protocol = testsupport::loadXml(testsupport::kExecOptionsDocument);
    const TXMLROOTType root = protocol->root();
    EXPECT_TRUE(isDefaultNaming(readFileNaming(root)));
    // The channel name is passed in and need not exist in the document. The default naming adds
    // the session and trial numbers, giving S1 and E1.
    EXPECT_EQ(exampleFileName(root, FileNaming{}, QStringLiteral("ai1")), QStringLiteral("ai1_S1_E1.sau"));

    // "Personnalisé": session name, trial type name, no trial number.
    const FileNaming custom{true, true, true, false, false};
    // The settings pass through the document and back, so a flag stored under the wrong attribute
    // would show in the next comparison.
    writeFileNaming(root, custom);
    EXPECT_EQ(readFileNaming(root), custom);
    EXPECT_EQ(root.FORMATNOMFICHIERSSAVE().UseNOMSESSION(), 1);
    EXPECT_EQ(exampleFileName(root, custom, QStringLiteral("a")), QStringLiteral("a_A_Matin.sau"));

    // Without channels, trial types or sessions those parts are left out.
    const auto empty = testsupport::loadXml(testsupport::documentWith(
        R"(<FORMATNOMFICHIERSSAVE UseNOMCANAL="1" UseNOMST="1" UseNOMSESSION="1" UseNUMSESSION="0" UseNUMESSAI="1" />)"));
    // The trial type and session names are requested but have nothing to show, so they vanish
    // together with their separators. The empty channel name still leaves the underscore in front
    // of E1.
    EXPECT_EQ(exampleFileName(empty->root(), readFileNaming(empty->root()), QString()), QStringLiteral("_E1.sau"));
}
