// Which channels a trial type records and shows, their transfer buffers and
// the copy of a configuration onto other trial types.

#include "ExecOptionsDocument.h"
#include "support/TestDocument.h"

#include "execoptions/ChannelOptions.h"
#include "execoptions/Graphs.h"
#include "hardware/ChannelTable.h"
#include "hardware/edits/BufferSizeEdits.h"

using namespace tavilo;
using namespace tavilo::document;
using namespace tavilo::execoptions;

namespace {

// Gives each test a freshly loaded document, so a test may change it without affecting the next.
// The helpers look trial types up again by name on each call and therefore show the state after
// the latest operation.
class ChannelOptions : public testsupport::ConfiguredTest
{
protected:
    void SetUp() override
    {
        // The override hides the base version, which GoogleTest then no longer calls by itself.
        ConfiguredTest::SetUp();
        protocol = testsupport::loadXml(testsupport::kExecOptionsDocument);
    }

    TXMLROOTType root() const { return protocol->root(); }
    TXMLSTType trialType(const QString &name) const { return trialTypeNamed(root(), name); }

    static QStringList names(const TXMLListeCanauxEnregVisuTypeList &list)
    {
        QStringList result;
        for (const auto item : list)
            result << item.NOMCANAL();
        return result;
    }
    QList<ChannelRow> rows(const QString &trialTypeName)
    {
        // The channel table is rebuilt on each call, so a size written by SetBufferSize shows up
        // in the next rows().
        return channelRows(trialType(trialTypeName), hardware::BuildChannelTable(root(), configuration()));
    }
    // The ADbasic VAR lines of the first function of a trial type.
    QStringList transferDeclarations(const QString &trialTypeName) const
    {
        // Relies on Transfert being the first function of the first block. That fits trial types A
        // and B; it must not be asked of C, which transfers nothing.
        return trialType(trialTypeName).BLOC().Items(0).FONCTION().Items(0).ADBASIC().lines(CodeSection::VAR);
    }

    std::unique_ptr<ProtocolDocument> protocol;
};

} // namespace

TEST_F(ChannelOptions, TheGridListsTransferredAndStimulusChannelsSortedWithTheirMarksAndSizes)
{
    const QList<ChannelRow> grid = rows(QStringLiteral("A"));
    QStringList shown;
    for (const ChannelRow &row : grid)
        shown << row.name;
    // The sort ignores case: B2_X comes between b and s, whereas a plain character comparison
    // would put it first.
    EXPECT_EQ(shown, (QStringList{"a", "b", "B2_X", "s", "tab[2]"}));
    EXPECT_EQ(grid[0].bufferSize, 1000);
    EXPECT_EQ(grid[1].bufferSize, 2000);
    // The four rows cover the combinations that matter: a has both marks, b and s are displayed
    // but not recorded, and B2_X is recorded but not displayed.
    EXPECT_TRUE(grid[0].recorded && grid[0].displayed);
    EXPECT_TRUE(!grid[1].recorded && grid[1].displayed);
    EXPECT_TRUE(grid[2].recorded && !grid[2].displayed);
    EXPECT_TRUE(!grid[3].recorded && grid[3].displayed);

    // Without Transfert or stimulus there is nothing to record or show.
    EXPECT_TRUE(rows(QStringLiteral("C")).isEmpty());
    EXPECT_THROW(SetMembership(trialType(QStringLiteral("C")), {QStringLiteral("a")}, true, true,
                               MembershipLists::Both),
                 Error);
    // The refusal has to come before the write, so the record list is still empty after the
    // exception.
    EXPECT_TRUE(trialType(QStringLiteral("C")).LISTECANAUXENREG().isEmpty());
}

TEST_F(ChannelOptions, AnOutputMissingFromTheChannelTableHasNoSizeAndCannotBeSized)
{
    // Adds the name to the transfer outputs without declaring a channel of that name, so the
    // channel table has no row for it.
    trialType(QStringLiteral("B")).BLOC().Items(0).FONCTION().Items(0).SORTIE().Add().setNOM(QStringLiteral("old"));
    const QList<ChannelRow> grid = rows(QStringLiteral("B"));
    ASSERT_EQ(grid.size(), 3);
    EXPECT_EQ(grid[1].name, QStringLiteral("old"));
    // An unknown size is an empty optional, which keeps it distinct from a stored number such as
    // 0.
    EXPECT_FALSE(grid[1].bufferSize.has_value());

    // The valid channel a comes first in the selection. Comparing the whole serialized document
    // shows that the failure on "old" leaves no half-applied change behind.
    const QByteArray before = protocol->serialize();
    EXPECT_THROW(SetBufferSize(root(), trialType(QStringLiteral("B")), {QStringLiteral("a"), QStringLiteral("old")},
                               500, configuration()),
                 Error);
    EXPECT_EQ(protocol->serialize(), before) << "the size of a was not written either";
}

TEST_F(ChannelOptions, RecordingAddsEachChannelOnceAndUncheckingRemovesBoth)
{
    const QStringList selection{QStringLiteral("a"), QStringLiteral("b")};
    // "Enregistrer": a is already recorded, b is not.
    SetMembership(trialType(QStringLiteral("A")), selection, true, false, MembershipLists::Recorded);
    // a keeps its place and is not entered twice, while b is appended. The stored list follows the
    // order of addition, not the sorted order of the grid.
    EXPECT_EQ(names(trialType(QStringLiteral("A")).LISTECANAUXENREG()), (QStringList{"a", "B2_X", "b"}));
    EXPECT_EQ(names(trialType(QStringLiteral("A")).LISTECANAUXVISU()), (QStringList{"a", "b", "s", "tab[2]"}))
        << "the display list is not touched";

    // The options dialog with "Enregistrer" unchecked and "Visualiser" checked.
    SetMembership(trialType(QStringLiteral("A")), selection, false, true, MembershipLists::Both);
    // B2_X was not part of the selection, so it stays recorded when a and b are removed.
    EXPECT_EQ(names(trialType(QStringLiteral("A")).LISTECANAUXENREG()), QStringList{"B2_X"});
    // With Both, the display list is written too, but a and b were already in it and do not appear
    // a second time.
    EXPECT_EQ(names(trialType(QStringLiteral("A")).LISTECANAUXVISU()), (QStringList{"a", "b", "s", "tab[2]"}));
}

TEST_F(ChannelOptions, BufferSizesAreWholeNumbersFromOne)
{
    // Surrounding spaces are accepted and trimmed.
    EXPECT_EQ(edits::parseBufferSize(QStringLiteral(" 10000 ")), 10000);
    // The refused texts cover values below 1, fractions with either decimal separator, empty text,
    // letters, and a number above 2147483647, the largest 32-bit int.
    for (const char *text : {"0", "-5", "1.5", "1,5", "", "abc", "99999999999"})
        EXPECT_THROW(edits::parseBufferSize(QString::fromUtf8(text)), Error) << text;
    const QByteArray before = protocol->serialize();
    // The 0 is passed straight to the operation without going through parseBufferSize, so
    // SetBufferSize has to check the range itself.
    EXPECT_THROW(SetBufferSize(root(), trialType(QStringLiteral("A")), {QStringLiteral("a")}, 0, configuration()),
                 Error);
    EXPECT_EQ(protocol->serialize(), before);
}

TEST_F(ChannelOptions, ABufferSizeIsWrittenAndTheTransferCodeOfEveryTrialTypeFollows)
{
    // A graph the user has just created, without curves yet, survives the
    // clean-up that follows the new transfer code.
    addGraph(trialType(QStringLiteral("B")), GraphSettings{});

    // "Aplliquer 10000" on two rows.
    SetBufferSize(root(), trialType(QStringLiteral("A")), {QStringLiteral("a"), QStringLiteral("b")}, 10000,
                  configuration());
    // The size is stored on the channel, not on the trial type. That is why the declarations of B
    // change below although the call named A.
    EXPECT_EQ(root().EAN().Items(0).TAILLETAMPON(), 10000);
    EXPECT_EQ(root().EAN().Items(1).TAILLETAMPON(), 10000);
    EXPECT_EQ(rows(QStringLiteral("A"))[1].bufferSize, 10000);
    // Each transferred channel gets a FIFO array in the generated code, named after the channel
    // with _TAB and dimensioned with its buffer size.
    EXPECT_TRUE(transferDeclarations(QStringLiteral("A")).contains(QStringLiteral("DIM a_TAB[10000] AS FLOAT AS FIFO")));
    EXPECT_TRUE(transferDeclarations(QStringLiteral("A")).contains(QStringLiteral("DIM b_TAB[10000] AS FLOAT AS FIFO")));
    EXPECT_TRUE(transferDeclarations(QStringLiteral("B")).contains(QStringLiteral("DIM a_TAB[10000] AS FLOAT AS FIFO")));
    // This is the graph added at the top of the test. Having no curves must not be taken as a
    // reason to remove it.
    EXPECT_EQ(trialType(QStringLiteral("B")).GRAPHES().Count(), 1);
    // Only what uses the channel is expanded again.
    EXPECT_TRUE(trialType(QStringLiteral("A")).BLOC().Items(0).FONCTION().Items(1).ADBASIC().lines(CodeSection::VAR).isEmpty());
}

TEST_F(ChannelOptions, AnArrayElementSizesTheArrayAndEveryFunctionBoundToItOrItsElements)
{
    // tab[2] has no buffer size of its own; the size belongs to the array tab, so the CANINT entry
    // is the one that changes.
    SetBufferSize(root(), trialType(QStringLiteral("A")), {QStringLiteral("tab[2]")}, 64, configuration());
    EXPECT_EQ(root().CANINT().Items(0).TAILLETAMPON(), 64);
    // The brackets cannot be part of the generated name, so tab[2] becomes tab2_TAB. B transfers
    // the whole array and declares tab_TAB, and both must follow the new size of 64.
    EXPECT_TRUE(transferDeclarations(QStringLiteral("A")).contains(QStringLiteral("DIM tab2_TAB[64] AS FLOAT AS FIFO")));
    EXPECT_TRUE(transferDeclarations(QStringLiteral("B")).contains(QStringLiteral("DIM tab_TAB[64] AS FLOAT AS FIFO")));
}

TEST_F(ChannelOptions, ASerialValueSizesItsOwnPortOnlyAndItsFunctionsFollow)
{
    // B is a prefix of B2_X, but B2_X is a value of the sensor B2.
    SetBufferSize(root(), trialType(QStringLiteral("A")), {QStringLiteral("B2_X")}, 300, configuration());
    // The first port, B, keeps its 1000. Matching the channel by the prefix "B" alone would have
    // changed this one instead of the second.
    EXPECT_EQ(root().PSERIE().Items(0).TAILLETAMPON(), 1000);
    EXPECT_EQ(root().PSERIE().Items(1).TAILLETAMPON(), 300);
    EXPECT_TRUE(transferDeclarations(QStringLiteral("A")).contains(QStringLiteral("DIM B2_X_TAB[300] AS FLOAT AS FIFO")));
}

TEST_F(ChannelOptions, ApplyingToATrialTypeThatTransfersFewerChannelsKeepsGraphsAndBlanksForeignChannels)
{
    // The first argument is the source and the second the target: B takes over the settings of A.
    ApplyConfiguration(trialType(QStringLiteral("A")), trialType(QStringLiteral("B")));
    const TXMLSTType b = trialType(QStringLiteral("B"));
    EXPECT_EQ(b.FULLSCREEN(), 1);
    EXPECT_EQ(b.STATUSBAR(), 0);
    // A records a and B2_X, but B does not transfer B2_X, so that name is dropped from the copied
    // list.
    EXPECT_EQ(names(b.LISTECANAUXENREG()), QStringList{"a"});
    // tab[2] is dropped as well, although B transfers the whole array tab: the names have to match
    // exactly.
    EXPECT_EQ(names(b.LISTECANAUXVISU()), QStringList{"a"});

    const TXMLListeGraphesTypeList graphs = b.GRAPHES();
    // Graphs are copied even when their curves use channels that B lacks; the curves stay in place
    // and lose just those names.
    ASSERT_EQ(graphs.Count(), 3);
    EXPECT_EQ(readGraph(graphs.Items(0)), readGraph(trialType(QStringLiteral("A")).GRAPHES().Items(0)));
    const auto curve = [&](int graph) { return readCurve(graphs.Items(graph).COURBES().Items(0)); };
    // The fields are ordinate, abscissa and colour. A channel that B does not transfer becomes an
    // empty name, whereas "temps" and "fréquence" are not channels and survive, as do the colours.
    EXPECT_EQ(curve(0), (CurveSettings{"a", "", 255}));
    EXPECT_EQ(curve(1), (CurveSettings{"", "temps", 65280}));
    EXPECT_EQ(curve(2), (CurveSettings{"", "fréquence", 16711680}));

    // A trial type applied to itself stays as it was.
    const QByteArray before = protocol->serialize();
    // Source and target are the same element here, so clearing the target before reading the
    // source would wipe the configuration.
    ApplyConfiguration(trialType(QStringLiteral("A")), trialType(QStringLiteral("A")));
    EXPECT_EQ(protocol->serialize(), before);
}
