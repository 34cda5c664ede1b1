// A block's label and code lines from its kind and parameters, and the
// function number that keeps the names of function instances apart.

#include "support/TestDocument.h"

#include "codegen/BlockCode.h"
#include "codegen/FunctionNumber.h"
#include "document/XmlFragment.h"

using namespace tavilo;
using namespace tavilo::document;

namespace {

struct BlockCase
{
    const char *kind;
    const char *p1, *p2, *p3;
    const char *label, *adbasic1, *adbasic2, *delphi1, *delphi2;
};

void PrintTo(const BlockCase &c, std::ostream *out)
{
    *out << c.kind;
}

class BlockCode : public ::testing::TestWithParam<BlockCase>
{
};

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

TEST_P(BlockCode, FollowsTheKindAndParameters)
{
    const BlockCase &c = GetParam();
    auto protocol = testsupport::loadXml(R"(<ROOT><ST><BLOC NOM="old" ADBASICCODE1="a1" ADBASICCODE2="a2"
        DELPHICODE1="d1" DELPHICODE2="d2" /></ST></ROOT>)");
    TXMLBLOCType block = protocol->root().ST().Items(0).BLOC().Items(0);
    block.setGENRE(text(c.kind));
    block.setPARAM1(text(c.p1));
    block.setPARAM2(text(c.p2));
    block.setPARAM3(text(c.p3));
    protocol->setModified(false);

    codegen::ExpandBlockCode(block);
    EXPECT_EQ(block.NOM(), text(c.label));
    EXPECT_EQ(block.ADBASICCODE1(), text(c.adbasic1));
    EXPECT_EQ(block.ADBASICCODE2(), text(c.adbasic2));
    EXPECT_EQ(block.DELPHICODE1(), text(c.delphi1));
    EXPECT_EQ(block.DELPHICODE2(), text(c.delphi2));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BlockCode,
    ::testing::Values(
        BlockCase{"FOR", "i", "1", "10", "Pour i allant de 1 à 10", "FOR i = 1 TO 10", "NEXT i",
                  "i:=1;\rWHILE i <= 10 DO BEGIN", "i := SUCC(i);\rEND;"},
        BlockCase{"IF", "x", ">", "0", "Si x est > à 0", "IF (x>0) THEN", "ENDIF", "IF (x>0) THEN BEGIN", "END;"},
        BlockCase{"DO", "n", "<", "5", "Faire ... tant que  n est < à 5", "DO", "UNTIL (n<5)", "REPEAT",
                  "UNTIL (n<5);"},
        BlockCase{"NORMAL", "x", "", "", "BLOC - NORMAL", "", "", "", ""},
        // The begin and end blocks hold the procedure frames: untouched.
        BlockCase{"DEBUT", "x", "", "", "old", "a1", "a2", "d1", "d2"},
        BlockCase{"FIN", "", "", "", "old", "a1", "a2", "d1", "d2"}));

TEST(FunctionNumber, EachLevelAddsADecimalPosition)
{
    auto protocol = testsupport::loadXml(R"(<ROOT><ST>
      <BLOC><FONCTION /></BLOC>
      <BLOC><FONCTION /><BLOC><DUMMYNODEBLOC /><FONCTION /><FONCTION /></BLOC></BLOC>
      <BLOC><FONCTION /><FONCTION /></BLOC>
      <DUMMYNODEST />
    </ST></ROOT>)");
    const TXMLSTType st = protocol->root().ST().Items(0);
    const auto number = [&](const TXMLFONCTIONType &f) { return codegen::functionNumber(f); };
    EXPECT_EQ(number(st.BLOC().Items(0).FONCTION().Items(0)), 11);
    EXPECT_EQ(number(st.BLOC().Items(2).FONCTION().Items(1)), 32);
    // Indices count every child element: the nested block is the second
    // child of its parent, the function the third of the nested block.
    EXPECT_EQ(number(st.BLOC().Items(1).BLOC().Items(0).FONCTION().Items(1)), 3 + 20 + 200);
}

TEST(FunctionNumber, FirstChildOfTheFirstSubBlockIs111)
{
    auto protocol = testsupport::loadXml(R"(<ROOT><ST><BLOC><BLOC><FONCTION /></BLOC></BLOC></ST></ROOT>)");
    const TXMLFONCTIONType f = protocol->root().ST().Items(0).BLOC().Items(0).BLOC().Items(0).FONCTION().Items(0);
    EXPECT_EQ(codegen::functionNumber(f), 111);

    // A copy kept outside the document counts what it has above it.
    const XmlFragment copy(protocol->root().ST().Items(0).BLOC().Items(0));
    EXPECT_EQ(codegen::functionNumber(copy.as<TXMLBLOCType>().BLOC().Items(0).FONCTION().Items(0)), 11);
}
