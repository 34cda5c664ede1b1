// Function instances: creation, numbers, the channel menu and binding,
// deletion, reordering and moves between blocks, and their code.

#include "DescriptionFixture.h"

#include "codegen/FunctionNumber.h"
#include "description/Blocks.h"
#include "description/FunctionLibraries.h"
#include "description/Functions.h"
#include "description/MenuStates.h"
#include "description/Regeneration.h"
#include "description/TrialTypes.h"
#include "platform/Paths.h"

using namespace tavilo;
using namespace tavilo::description;
using namespace tavilo::document;

namespace {

// Each test works on one new trial type in a document holding the channels of kChannels. Blocks
// are addressed from 1 in the order newTrialType creates them: "1" begin, "2" normal, "3" end.
class Functions : public testsupport::DescriptionTest
{
protected:
    void SetUp() override
    {
        DescriptionTest::SetUp();
        m_protocol = testsupport::loadXml(testsupport::documentWith(testsupport::kChannels));
        m_trialType = newTrialType(m_protocol->root());
    }

    TXMLSTType trialType() const { return m_trialType; }
    TXMLBLOCType at(const QString &path) const { return blockAt(m_trialType, path); }

    // Builds a Transfert with one SORTIE per name, an empty name giving an empty slot. The names
    // are written directly and skip the checks of bindChannel, so a test can set up whatever state
    // it needs.
    TXMLFONCTIONType transfer(TXMLBLOCType block, const QStringList &outputs)
    {
        TXMLFONCTIONType function = addFunction(block, FunctionKind::Action);
        function.setFICHIER(TransferFunction);
        for (const QString &output : outputs)
            function.SORTIE().Add().setNOM(output);
        return function;
    }

    static QStringList titles(const TXMLBLOCType &block)
    {
        QStringList result;
        for (const TXMLFONCTIONType function : block.FONCTION())
            result << function.TITRE();
        return result;
    }

    hardware::TInfoCanaux table() { return channelTable(m_protocol->root(), configuration()); }

private:
    std::unique_ptr<ProtocolDocument> m_protocol;
    // A handle into the document owned by m_protocol, so it must not be used after that document
    // is replaced.
    TXMLSTType m_trialType;
};

TEST_F(Functions, ANewFunctionIsUntitledEmptyAndWithoutCode)
{
    const TXMLFONCTIONType function = addFunction(at("2"), FunctionKind::Traitement);
    EXPECT_EQ(function.GENRE(), "T");
    EXPECT_EQ(function.TITRE(), "Sans titre");
    EXPECT_EQ(function.DUREE(), 0.0);
    // The attribute has to be present though empty, and empty text alone would not show that it
    // was written.
    EXPECT_TRUE(function.hasAttribute("FICHIER") && function.FICHIER().isEmpty());
    EXPECT_EQ(function.ENTREE().Count() + function.SORTIE().Count() + function.PARAM().Count(), 0);
    EXPECT_EQ(function.ADBASIC().dom().first_child(), pugi::xml_node());
    EXPECT_EQ(function.PASCAL().dom().first_child(), pugi::xml_node());
    EXPECT_EQ(functionTooltip(function), "");
    EXPECT_EQ(selectorCaption(QString()), "    ");
}

TEST_F(Functions, NumbersCountEveryChildFromTheTrialTypeDown)
{
    // The begin block is the first child element of its trial type.
    const TXMLFONCTIONType first = addFunction(at("1"), FunctionKind::Action);
    // One digit per level: the begin block is child 1 of the trial type, and the function is child
    // 1 of that block.
    EXPECT_EQ(codegen::functionNumber(first), 11);
    TXMLBLOCType nested = at("1").BLOC().Insert(0); // the page would not nest one in a begin block
    setEmptyBlock(nested, "BLOC - NORMAL", "NORMAL");
    // Insert(0) puts the nested block ahead of the function added before, so it is child 1 of the
    // begin block and its own first function reads 1, 1, 1.
    EXPECT_EQ(codegen::functionNumber(addFunction(nested, FunctionKind::Action)), 111);
    // The lowest number not in use is given, counting from 0: with 0 and 2 taken it is 1, with 1
    // and 2 taken it is 0.
    EXPECT_EQ(nextPanelNumber({0, 2}), 1);
    EXPECT_EQ(nextPanelNumber({1, 2}), 0);
    EXPECT_EQ(nextPanelNumber({}), 0);
}

TEST_F(Functions, TheChannelMenuOfATransferFunctionDisablesWhatIsAlreadyTransferredAndTime)
{
    const TXMLFONCTIONType first = transfer(at("2"), {"Force"});
    const TXMLFONCTIONType nested = transfer(includeBlock(at("2")), {QString()});
    const TXMLFONCTIONType other = addFunction(at("2"), FunctionKind::Action);

    // Lists the menu with "-" after each disabled channel. The menu is computed again at each
    // call, so it reflects bindings made in between.
    auto enabled = [this](const TXMLFONCTIONType &function) {
        QStringList names;
        for (const ChannelMenuItem &item : channelMenu(table(), function))
            names << item.name + (item.enabled ? "" : "-");
        return names;
    };
    // Force is sent by a function of the enclosing block and is disabled here too, so the search
    // covers more than the function's own block.
    EXPECT_EQ(enabled(nested), QStringList({"Force-", "Led", "Seuil", "temps-"}));
    // A channel the function itself sends is disabled like those sent by others.
    EXPECT_EQ(enabled(first), QStringList({"Force-", "Led", "Seuil", "temps-"}));
    // This function is not a Transfert, so nothing is disabled for it, not even temps.
    EXPECT_EQ(enabled(other), QStringList({"Force", "Led", "Seuil", "temps"}));

    TXMLFONCTIONType target = nested;
    // The flag chooses the list, true for SORTIE and false for ENTREE, and the number is a slot
    // counted from 0. target is another handle on the same element as nested, so the binding shows
    // in the document.
    bindChannel(target, true, 0, "Led", table());
    EXPECT_EQ(target.SORTIE().Items(0).NOM(), "Led");
    EXPECT_EQ(enabled(first), QStringList({"Force-", "Led-", "Seuil", "temps-"}));
    // The refusals in turn: a channel already sent, temps, an unknown channel, an output slot that
    // does not exist, and an input of a function that has none.
    EXPECT_THROW(bindChannel(target, true, 0, "Force", table()), Error);
    EXPECT_THROW(bindChannel(target, true, 0, "temps", table()), Error);
    EXPECT_THROW(bindChannel(target, true, 0, "Inconnue", table()), Error);
    EXPECT_THROW(bindChannel(target, true, 1, "Seuil", table()), Error);
    EXPECT_THROW(bindChannel(target, false, 0, "Seuil", table()), Error);
    TXMLFONCTIONType stimulus = addFunction(at("2"), FunctionKind::Stimulus);
    // The slot exists and Led is a known channel, so the refusal comes from the function being a
    // Stimulus.
    stimulus.SORTIE().Add();
    EXPECT_THROW(bindChannel(stimulus, true, 0, "Led", table()), Error);
    EXPECT_EQ(target.SORTIE().Items(0).NOM(), "Led");
}

TEST_F(Functions, ABoundFunctionIsExpandedWithItsNumberAndTheTooltipShowsItsCode)
{
    TXMLFONCTIONType function = addFunction(at("2"), FunctionKind::Traitement);
    function.setFICHIER("GainOffset");
    // The slots are created empty first because bindChannel fills an existing slot and does not
    // add one.
    function.ENTREE().Add();
    function.SORTIE().Add();
    function.PARAM().Add().setNOM("2");
    function.PARAM().Add().setNOM("0");
    bindChannel(function, false, 0, "Force", table());
    bindChannel(function, true, 0, "Seuil", table());
    regenerateFunction(function, configuration());
    // The output and input names replace the template's channels, and the parameters follow their
    // order: "2" multiplies and "0" is added. Swapping the two PARAM elements would change the
    // code.
    EXPECT_EQ(function.ADBASIC().lines(CodeSection::CODE), QStringList({"Seuil = Force * (2) + (0)"}));
    EXPECT_EQ(functionTooltip(function), "GainOffset\nSeuil = Force * (2) + (0)");
}

TEST_F(Functions, DeletingAStimulusDeletesItsFileOnlyWhenAskedAndUnused)
{
    touch("a.dat");
    touch("b.dat");
    TXMLFONCTIONType first = addFunction(at("2"), FunctionKind::Stimulus);
    first.setFICHIER("a.dat");
    TXMLFONCTIONType kept = addFunction(at("2"), FunctionKind::Stimulus);
    kept.setFICHIER("a.dat");
    TXMLFONCTIONType alone = addFunction(at("2"), FunctionKind::Stimulus);
    alone.setFICHIER("b.dat");

    // With false the file stays on disk even though no function uses it any more.
    EXPECT_TRUE(deleteFunction(alone, false, manips()).isEmpty());
    EXPECT_TRUE(exists("b.dat"));
    EXPECT_EQ(at("2").FONCTION().Count(), 2);
    // The function is deleted all the same; the one message returned tells that its file was kept.
    EXPECT_EQ(deleteFunction(first, true, manips()).size(), 1); // the other one uses it
    EXPECT_TRUE(exists("a.dat"));
    // The last user of a.dat goes, so the file can go as well.
    EXPECT_TRUE(deleteFunction(kept, true, manips()).isEmpty());
    EXPECT_FALSE(exists("a.dat"));
}

TEST_F(Functions, ReorderingMovesACopyAndMovingBetweenBlocksRefusesStimuli)
{
    TXMLBLOCType block = at("2");
    for (const char *title : {"a", "b", "c"})
        addFunction(block, FunctionKind::Action).setTITRE(title);
    TXMLFONCTIONType c = block.FONCTION().Items(2);
    c.ENTREE().Add().setNOM("Force");

    // The element is copied to its new place, so the returned handle is used from here on instead
    // of c.
    const TXMLFONCTIONType moved = moveBefore(c, block.FONCTION().Items(0));
    EXPECT_EQ(titles(block), QStringList({"c", "a", "b"}));
    EXPECT_EQ(moved.ENTREE().Items(0).NOM(), "Force");
    EXPECT_EQ(moveBefore(moved, moved), moved);
    moveToEnd(block.FONCTION().Items(0));
    EXPECT_EQ(titles(block), QStringList({"a", "b", "c"}));

    TXMLBLOCType other = includeBlock(block);
    // The last argument asks for a copy. With true, "a" stays in its block, which is why "b" is
    // still at index 1 for the next call, where false takes it away.
    moveToBlock(block.FONCTION().Items(0), other, true);
    moveToBlock(block.FONCTION().Items(1), other, false);
    EXPECT_EQ(titles(block), QStringList({"a", "c"}));
    EXPECT_EQ(titles(other), QStringList({"a", "b"}));
    moveToBlock(block.FONCTION().Items(0), block, false); // its own block: to the end
    EXPECT_EQ(titles(block), QStringList({"c", "a"}));

    const TXMLFONCTIONType stimulus = addFunction(block, FunctionKind::Stimulus);
    EXPECT_THROW(moveToBlock(stimulus, other, false), Error);
    // The refused stimulus is still there beside "c" and "a".
    EXPECT_EQ(block.FONCTION().Count(), 3);
}

TEST_F(Functions, FunctionMenuStatesFollowThePanelUnderTheMouse)
{
    // Packs the four flags into digits in the order edit, assign, add, remove, so "1011" means
    // everything but assign.
    const auto state = [](const FunctionMenuState &s) {
        return QString::fromLatin1("%1%2%3%4").arg(s.edit).arg(s.assign).arg(s.addFunction).arg(s.remove);
    };
    EXPECT_EQ(state(functionMenuState(false, {})), "0000");
    EXPECT_EQ(state(functionMenuState(true, {})), "0010");
    EXPECT_EQ(state(functionMenuState(true, addFunction(at("2"), FunctionKind::Action))), "1111");
    EXPECT_EQ(state(functionMenuState(true, addFunction(at("2"), FunctionKind::Stimulus))), "1011");
}

TEST_F(Functions, LibrariesAreTheSharedLibrariesOfTheirDirectory)
{
    const QString suffix = platform::sharedLibrarySuffix();
    // One suffix is removed from each name, so the file with a doubled suffix keeps one. The text
    // file and the folder whose name ends like a library are left out.
    touch("Actions/Filtre" + suffix);
    touch("Actions/Seuil" + suffix + suffix);
    touch("Actions/notes.txt");
    QDir().mkpath(manips() + "Actions/Dossier" + suffix);
    EXPECT_EQ(libraryNames(manips() + "Actions/"), QStringList({"Filtre", "Seuil" + suffix}));
    EXPECT_EQ(assignCaption("Filtre"), "Affecter \"Filtre\"");
    // A missing directory gives an empty list and no error.
    EXPECT_TRUE(libraryNames(manips() + "absent/").isEmpty());
}

} // namespace
