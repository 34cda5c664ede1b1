// Blocks: the menu rules, insertion, definition, deletion, copy and paste,
// and the addresses scripts name them by.

#include "DescriptionFixture.h"

#include "description/Blocks.h"
#include "description/MenuStates.h"
#include "description/TrialTypes.h"

#include <functional>

using namespace tavilo;
using namespace tavilo::description;
using namespace tavilo::document;

namespace {

// Each test starts with a new document and one new trial type, whose three blocks are begin at 1,
// a plain one at 2 and end at 3. Addresses are positions, so inserting or deleting a block
// renumbers those after it.
class Blocks : public testsupport::DescriptionTest
{
protected:
    void SetUp() override
    {
        DescriptionTest::SetUp();
        m_protocol = testsupport::loadXml(testsupport::documentWith(testsupport::kChannels));
        m_trialType = newTrialType(m_protocol->root());
    }

    TXMLROOTType root() const { return m_protocol->root(); }
    TXMLSTType trialType() const { return m_trialType; }
    // Looked up at each call, so the same address can give another block once something has been
    // inserted before it.
    TXMLBLOCType at(const QString &path) const { return blockAt(m_trialType, path); }

    // Adds only the function, with the file name stored exactly as given. A test that needs the
    // file on disk creates it with touch().
    TXMLFONCTIONType stimulusIn(TXMLBLOCType block, const QString &file)
    {
        TXMLFONCTIONType function = block.FONCTION().Add();
        function.setGENRE("S");
        function.setTITRE(file);
        function.setFICHIER(file);
        return function;
    }

private:
    // Declared before m_trialType, so the document is destroyed after the trial type taken from
    // it.
    std::unique_ptr<ProtocolDocument> m_protocol;
    TXMLSTType m_trialType;
};

// One digit per flag, in the order of the list below, so that one comparison checks the whole menu
// and a failure shows every flag.
QString states(const BlockMenuState &s)
{
    QString text;
    for (bool on : {s.define, s.insertBefore, s.insertAfter, s.include, s.addFunction, s.copy, s.paste, s.remove})
        text += on ? u'1' : u'0';
    return text;
}

TEST_F(Blocks, MenuStatesFollowTheKindThePlaceAndTheNumberOfSiblings)
{
    // define, before, after, include, add, copy, paste, delete
    EXPECT_EQ(states(blockMenuState({}, true)), "00000000");
    // Reads as insert after, add function and copy: nothing may come before the begin block, and
    // it can be neither defined nor deleted.
    EXPECT_EQ(states(blockMenuState(at("1"), false)), "00101100");
    // Paste is on here because the second argument is true. With no block at all, above, the same
    // argument enables nothing.
    EXPECT_EQ(states(blockMenuState(at("2"), true)), "11111110"); // the only block between begin and end
    EXPECT_EQ(states(blockMenuState(at("3"), false)), "01001100");

    insertBlockAfter(at("2"));
    EXPECT_EQ(states(blockMenuState(at("2"), false)), "11111101"); // four top-level blocks now
    // Both calls include into block 2. The first block keeps address 2.1, so the second one was
    // added behind it.
    const TXMLBLOCType first = includeBlock(at("2"));
    const TXMLBLOCType last = includeBlock(at("2"));
    EXPECT_EQ(blockPath(first), "2.1");
    EXPECT_EQ(states(blockMenuState(first, false)), "11111101");
    EXPECT_EQ(states(blockMenuState(last, false)), "11011101"); // no next sibling in the tree

    // The commands refuse by themselves what the menu shows as unavailable, so a caller that never
    // asks for the menu state meets the same rules.
    EXPECT_THROW(insertBlockBefore(at("1")), Error);
    EXPECT_THROW(insertBlockAfter(at("4")), Error);
    EXPECT_THROW(insertBlockAfter(last), Error);
    EXPECT_THROW(includeBlock(at("4")), Error);
    // The refusals in French, elided before a vowel.
    const auto message = [](const std::function<void()> &command) {
        try {
            command();
        } catch (const Error &error) {
            return error.message();
        }
        // Reached only when the command threw nothing. The empty text then fails the comparisons
        // below.
        return QString();
    };
    EXPECT_EQ(message([&] { insertBlockBefore(at("1")); }),
              QStringLiteral("Impossible d'insérer un bloc avant : la commande n'est pas disponible pour le bloc "
                             "\"BLOC - DEBUT\"."));
    EXPECT_TRUE(message([&] { includeBlock(at("4")); }).startsWith(QStringLiteral("Impossible d'inclure un bloc :")));
    EXPECT_TRUE(message([&] { defineBlock(at("1"), {"NORMAL", {}, {}, {}}); })
                    .startsWith(QStringLiteral("Impossible de définir le bloc :")));
}

TEST_F(Blocks, InsertedBlocksArePlainAndStandWhereAsked)
{
    // The new block takes address 2 and pushes the first plain one to 3. Inserting after 3 then
    // gives 4, and the end block moves to 5.
    const TXMLBLOCType before = insertBlockBefore(at("2"));
    EXPECT_EQ(blockPath(before), "2");
    const TXMLBLOCType after = insertBlockAfter(at("3"));
    EXPECT_EQ(blockPath(after), "4");
    includeBlock(at("3"));
    EXPECT_EQ(outline(trialType()), QStringList({"DEBUT BLOC - DEBUT", "NORMAL BLOC - NORMAL", "NORMAL BLOC - NORMAL",
                                                 "  NORMAL BLOC - NORMAL", "NORMAL BLOC - NORMAL", "FIN BLOC - FIN"}));
    // hasAttribute() tells an attribute that is present but empty from one that is missing; a new
    // block must have the former.
    for (const char *attribute : {"PARAM1", "PARAM2", "PARAM3", "ADBASICCODE1", "ADBASICCODE2", "DELPHICODE1", "DELPHICODE2"})
        EXPECT_TRUE(after.hasAttribute(attribute) && after.attributeText(attribute).isEmpty()) << attribute;
}

TEST_F(Blocks, DefiningGivesTheKindParametersNameAndCode)
{
    TXMLBLOCType block = at("2");
    // The braces hold the kind, then its three parameters: here the variable, the first value and
    // the last.
    defineBlock(block, {"FOR", "V", "1", "10"});
    EXPECT_EQ(block.NOM(), "Pour V allant de 1 à 10");
    EXPECT_EQ(block.ADBASICCODE1(), "FOR V = 1 TO 10");

    defineBlock(block, {"DO", "Force", ">=", "2"});
    // The two spaces before Force are part of the expected name.
    EXPECT_EQ(block.NOM(), "Faire ... tant que  Force est >= à 2");
    defineBlock(block, {"IF", "temps", "<>", "5"});
    EXPECT_EQ(block.NOM(), "Si temps est <> à 5");
    // The operator is stored as typed, not as the wording used in the name.
    EXPECT_EQ(definitionOf(block).param2, "<>");

    // Refused without a change: an operator of another kind, an unknown kind,
    // the begin and end blocks.
    EXPECT_THROW(defineBlock(block, {"DO", "Force", "<>", "2"}), Error);
    EXPECT_THROW(defineBlock(block, {"WHILE", "a", "b", "c"}), Error);
    EXPECT_THROW(defineBlock(at("1"), {"NORMAL", {}, {}, {}}), Error);
    // Still the name from the last accepted definition. The operator "<>" suits IF but was refused
    // for DO.
    EXPECT_EQ(block.NOM(), "Si temps est <> à 5");

    // A plain block has no parameters, so x, y and z are dropped and the code of the former IF is
    // cleared.
    defineBlock(block, {"NORMAL", "x", "y", "z"});
    EXPECT_EQ(block.NOM(), "BLOC - NORMAL");
    EXPECT_TRUE(block.PARAM1().isEmpty() && block.ADBASICCODE1().isEmpty());
}

TEST_F(Blocks, PastingABeginBlockOnlyAppendsItsContent)
{
    TXMLBLOCType begin = at("1");
    begin.FONCTION().Add().setTITRE("init");
    setEmptyBlock(begin.BLOC().Add(), "BLOC - NORMAL", "NORMAL");
    // Taken once the begin block has its function and nested block, so the copy carries both.
    const XmlFragment copy(begin);
    TXMLBLOCType normal = at("2");
    normal.FONCTION().Add().setTITRE("déjà là");

    pasteBlock(normal, copy.as<TXMLBLOCType>());
    // Pasted functions go behind those already there, and the target keeps its own kind and name.
    EXPECT_EQ(outline(trialType())[2], "NORMAL BLOC - NORMAL [déjà là] [init]");
    EXPECT_EQ(outline(trialType())[3], "  NORMAL BLOC - NORMAL");
    EXPECT_TRUE(normal.DELPHICODE1().isEmpty());
}

TEST_F(Blocks, PastingIntoABeginOrEndBlockNeverChangesItsKindNameOrFrame)
{
    TXMLBLOCType loop = at("2");
    defineBlock(loop, {"FOR", "i", "1", "3"});
    loop.FONCTION().Add().setTITRE("f");
    const XmlFragment copy(loop);
    // Kept to show that the paste leaves the begin block's own code as it was.
    const QString frame = at("1").DELPHICODE1();

    pasteBlock(at("1"), copy.as<TXMLBLOCType>());
    EXPECT_EQ(outline(trialType())[0], "DEBUT BLOC - DEBUT [f]");
    EXPECT_EQ(at("1").DELPHICODE1(), frame);

    // Into a plain block the copy's kind, name, parameters and code come too.
    const TXMLBLOCType plain = insertBlockAfter(at("2"));
    // The same copy is pasted a second time, so the first paste did not use it up.
    pasteBlock(plain, copy.as<TXMLBLOCType>());
    EXPECT_EQ(plain.GENRE(), "FOR");
    EXPECT_EQ(plain.NOM(), "Pour i allant de 1 à 3");
    EXPECT_EQ(plain.DELPHICODE2(), loop.DELPHICODE2());
    EXPECT_EQ(plain.PARAM3(), "3");
}

TEST_F(Blocks, DeletingABlockDeletesItsStimulusFilesUnlessAnotherFunctionUsesThem)
{
    // The doomed block stands at 3 and its nested one at 3.1, so the deletion has to look for
    // files at both levels.
    TXMLBLOCType doomed = insertBlockAfter(at("2"));
    TXMLBLOCType nested = includeBlock(doomed);
    stimulusIn(doomed, "seul.dat");
    // Block 2 names this file relative to the experiments directory. Both spellings must be seen
    // as one file, or it would be deleted while still in use.
    stimulusIn(nested, manips() + "partage.dat"); // the same file, named absolutely here
    stimulusIn(at("2"), "partage.dat");
    touch("seul.dat");
    touch("partage.dat");

    const QStringList messages = deleteBlock(doomed, manips());
    // The outline also lists nested blocks, so three lines mean that the nested one went too.
    EXPECT_EQ(outline(trialType()).size(), 3);
    EXPECT_FALSE(exists("seul.dat"));
    EXPECT_TRUE(exists("partage.dat"));
    // The single message is about the file that was kept; the one that was deleted gives none.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("partage.dat")) << messages[0].toStdString();

    // Block 2 is alone between begin and end again, so it can no longer be deleted.
    EXPECT_THROW(deleteBlock(at("2"), manips()), Error); // the last block between begin and end
    EXPECT_THROW(deleteBlock(at("1"), manips()), Error);
}

TEST_F(Blocks, AddressesNameBlocksAndFunctionsFromOne)
{
    const TXMLBLOCType nested = includeBlock(at("2"));
    nested.FONCTION().Add().setTITRE("a");
    const TXMLFONCTIONType second = nested.FONCTION().Add();
    EXPECT_EQ(blockAt(trialType(), "2.1"), nested);
    EXPECT_EQ(functionAt(trialType(), "2.1:2"), second);
    EXPECT_EQ(functionAddress(second), "2.1:2");
    // Some are out of range, such as 0, 4 or 2.1:3, and some are malformed, such as "2." or "+2".
    // "2.1" is a good block address but names no function.
    for (const char *bad : {"", "0", "4", "2.2", "2.", ".2", "x", "+2", "2.1:3", "2.1:0", "2.1", "2:1:1"}) {
        EXPECT_THROW(functionAt(trialType(), QString::fromLatin1(bad)), Error) << bad;
    }
    // Block 3 exists, but as the end block it has nothing nested.
    EXPECT_THROW(blockAt(trialType(), "3.1"), Error);
}

} // namespace
