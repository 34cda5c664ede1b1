// The typed model: values and their conversions, lists, copies, the modified
// flag.

#include "document/ProtocolDocument.h"
#include "document/XmlFragment.h"
#include "platform/Numbers.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>

using namespace tavilo;
using namespace tavilo::document;

namespace {

// Several tests rest on the oddities of this sample: a decimal comma in FE, a word in GAIN, blanks
// around NUMERO, no UNITE, no CTRLEAN, an empty DUMMYNODEEXPE, and other nodes between the two
// BLOC elements. Check them all before changing a value.
const QByteArray kDocument = R"(<ROOT>
  <EXPERIENCE FEG="1000" NBSESSIONS="0" NOM="x"><DUMMYNODEEXPE /></EXPERIENCE>
  <EAN NOM="A" FE="0,5" GAIN="deux" NUMERO=" 3 " />
  <ST NOM="T1">
    <BLOC NOM="B1" />
    <LISTECANAUXENREG NOMCANAL="A" />
    <!-- between the items -->
    <BLOC NOM="B2" />
  </ST>
</ROOT>)";

// Each test gets a new fixture with a freshly loaded document, so edits in one cannot reach
// another.
class DocumentModel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The separator is set through a free function and outlives the fixture, which is why
        // TearDown puts it back for the tests that follow.
        platform::setDecimalSeparator(u',');
        document.loadFromBytes(kDocument);
    }
    void TearDown() override { platform::resetDecimalSeparator(); }

    ProtocolDocument document;
};

} // namespace

struct RealCase
{
    double value;
    QChar separator;
    // Serves twice: as the exact attribute text expected, and as the source of the test name.
    const char *text;
};

class RealFormat : public ::testing::TestWithParam<RealCase>
{
};

// Writing 1000/3 with fifteen digits loses about 3.3E-13, within the tolerance of about 3.3E-12.
// For 0 the tolerance is itself 0, so the value must come back exactly.
TEST_P(RealFormat, WritesShortestFormAndReadsBack)
{
    const RealCase &c = GetParam();
    platform::setDecimalSeparator(c.separator);
    ProtocolDocument document;
    document.loadFromBytes("<ROOT><CTRLESNUM /></ROOT>");
    auto ctrl = document.root().CTRLESNUM();
    ctrl.setFE(c.value);
    EXPECT_EQ(ctrl.dom().attribute("FE").value(), std::string(c.text));
    // Fifteen significant digits: equal to the written value, close to the original.
    EXPECT_NEAR(ctrl.FE(), c.value, std::abs(c.value) * 1e-14);
    // Reached even when a check fails, since the EXPECT macros do not leave the function.
    platform::resetDecimalSeparator();
}

INSTANTIATE_TEST_SUITE_P(
    Values, RealFormat,
    ::testing::Values(RealCase{0.5, u',', "0,5"}, RealCase{0.5, u'.', "0.5"},
                      RealCase{1000.0 / 3.0, u',', "333,333333333333"},
                      RealCase{1000.0 / 11.0, u'.', "90.9090909090909"},
                      RealCase{1000, u',', "1000"}, RealCase{-10, u',', "-10"},
                      RealCase{0, u',', "0"}, RealCase{1e-5, u',', "1E-5"},
                      RealCase{2.5e20, u'.', "2.5E20"}),
    [](const auto &info) {
        // Turns the text into a legal test name: "0,5" becomes "0c5", "0.5" becomes "0p5" and
        // "1E-5" becomes "1E_5". Comma and point get different letters because names must be
        // unique within the suite.
        std::string name = info.param.text;
        for (char &c : name) {
            if (c == ',')
                c = 'c';
            else if (c == '.')
                c = 'p';
            else if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        }
        return name;
    });

TEST_F(DocumentModel, RealsAreReadWithEitherSeparator)
{
    EXPECT_DOUBLE_EQ(document.root().EAN().Items(0).FE(), 0.5);
    // The fixture has set the comma, yet the point must be read as well. The texts are put
    // straight into the DOM because setFE would rewrite them in its own format.
    for (const char *text : {"0.5", "0,5", " 0.5 ", "5e-1", "+0.5"}) {
        document.root().EAN().Items(0).dom().attribute("FE").set_value(text);
        EXPECT_DOUBLE_EQ(document.root().EAN().Items(0).FE(), 0.5) << text;
    }
}

TEST_F(DocumentModel, MissingAttributeGivesTheExactMessage)
{
    try {
        document.root().EAN().Items(0).UNITE();
        FAIL();
    } catch (const DocumentError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Noeud \"UNITE\" non trouvé"));
        // The path counts from 1 as XPath does, so Items(0) appears as EAN[1]. It names the
        // element that lacks the attribute, not the attribute.
        EXPECT_EQ(error.path(), QStringLiteral("ROOT/EAN[1]"));
    }
    try {
        // A missing single child throws just as a missing attribute does; only lists accept that
        // nothing is there.
        document.root().CTRLEAN();
        FAIL();
    } catch (const DocumentError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Noeud \"CTRLEAN\" non trouvé"));
    }
}

TEST_F(DocumentModel, ConversionErrorsSayWhatAndWhere)
{
    const TXMLEANType channel = document.root().EAN().Items(0);
    EXPECT_EQ(channel.NUMERO(), 3); // surrounding blanks are tolerated
    try {
        // GAIN is read as an integer, so the text "deux" loads without complaint and fails only
        // when the value is asked for.
        channel.GAIN();
        FAIL();
    } catch (const DocumentError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("'deux' n'est pas une valeur entière correcte (attribut GAIN)"));
        EXPECT_EQ(error.located(), QStringLiteral("ROOT/EAN[1] : ") + error.message());
    }
}

TEST(Numbers, StrictConversions)
{
    // Nothing is cut short or wrapped: "1.5" does not become 1, "12a" does not become 12, and
    // 99999999999, beyond a 32-bit integer, gives no value.
    for (const char *bad : {"", "1.5", "12a", "0x10", "- 1", "+-1", "99999999999", "1 2"})
        EXPECT_FALSE(platform::parseInt(QString::fromLatin1(bad)).has_value()) << bad;
    // Comparing the optional with a number also checks that it holds one, since an empty optional
    // equals no number.
    EXPECT_EQ(platform::parseInt(QStringLiteral("-42")), -42);
    EXPECT_EQ(platform::parseInt(QStringLiteral("+7")), 7);
    // Either separator may mark the decimals, but the two together are refused and not read as
    // thousands. "inf", "nan" and "0x1p3" are forms that strtod would accept.
    for (const char *bad : {"", "1.2.3", "1,000.5", "abc", "inf", "nan", "1e", "--1", "0x1p3"})
        EXPECT_FALSE(platform::parseReal(QString::fromLatin1(bad)).has_value()) << bad;
    // A tie goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4; std::lround would give 3
    // for the first. 2.4999 is no tie and goes to the nearest.
    EXPECT_EQ(platform::roundHalfEven(2.5), 2);
    EXPECT_EQ(platform::roundHalfEven(3.5), 4);
    EXPECT_EQ(platform::roundHalfEven(-2.5), -2);
    EXPECT_EQ(platform::roundHalfEven(2.4999), 2);
}

TEST_F(DocumentModel, ListsFindTheirItemsAmongOtherChildren)
{
    const TXMLSTType trialType = document.root().ST().Items(0);
    // The list is kept through all the changes below and must reflect each of them, so it cannot
    // be a snapshot of the items.
    TXMLBLOCTypeList blocks = trialType.BLOC();
    EXPECT_EQ(blocks.Count(), 2);
    EXPECT_EQ(blocks.Items(1).NOM(), QStringLiteral("B2"));
    EXPECT_THROW(blocks.Items(2), DocumentError);

    // Insert counts every child of the parent: BLOC, LISTECANAUXENREG, the
    // comment, BLOC. Position 1 lands between the first block and the list.
    blocks.Insert(1).setNOM(QStringLiteral("N"));
    QStringList names;
    for (const TXMLBLOCType block : blocks)
        names << block.NOM();
    EXPECT_EQ(names, (QStringList{QStringLiteral("B1"), QStringLiteral("N"), QStringLiteral("B2")}));
    // Looks at the DOM itself: the new block must be the second child of the parent, not merely
    // the second BLOC.
    EXPECT_STREQ(trialType.dom().first_child().next_sibling().attribute("NOM").value(), "N");

    // At the position after the last child, Insert appends.
    blocks.Insert(5).setNOM(QStringLiteral("Z"));
    // The earlier insertion left five children, so position 5 was the end. The new block is the
    // sixth child but the fourth BLOC, hence index 3. Position 9 is past the end and is refused.
    EXPECT_EQ(blocks.Items(3).NOM(), QStringLiteral("Z"));
    EXPECT_THROW(blocks.Insert(9), DocumentError);

    const TXMLBLOCType b2 = blocks.Items(2);
    // Remove returns the index the item had among the BLOC elements, not among all children, and
    // -1 once it is no longer in the list.
    EXPECT_EQ(blocks.Remove(b2), 2);
    EXPECT_EQ(blocks.Remove(b2), -1);
    blocks.Delete(0);
    EXPECT_EQ(blocks.Items(0).NOM(), QStringLiteral("N"));
    blocks.Clear();
    EXPECT_EQ(blocks.Count(), 0);
    // Clear takes away only the elements of its own kind; the other children of the parent stay.
    EXPECT_EQ(trialType.LISTECANAUXENREG().Count(), 1);
}

TEST_F(DocumentModel, AddAppendsAfterTheLastChild)
{
    TXMLROOTType root = document.root();
    TXMLEANType added = root.EAN().Add();
    EXPECT_FALSE(added.hasAttribute("NOM"));
    // The new EAN lands after ST, at the very end of ROOT, and not beside the existing EAN.
    EXPECT_EQ(root.dom().last_child(), added.dom());
    EXPECT_EQ(root.EAN().Count(), 2);
}

TEST_F(DocumentModel, ModifiedFlagFollowsChangesLoadAndSave)
{
    EXPECT_FALSE(document.isModified());
    document.root().EAN().Items(0).NOM(); // reading changes nothing
    EXPECT_FALSE(document.isModified());
    document.root().ST().Items(0).LISTECANAUXVISU().Add();
    EXPECT_TRUE(document.isModified());
    document.loadFromBytes(kDocument);
    EXPECT_FALSE(document.isModified());
    // The flag follows real changes: clearing a list that is already empty must leave it unset.
    document.root().EXPERIENCE().DESCRIPTIF().Clear(); // nothing to remove
    EXPECT_FALSE(document.isModified());
    document.root().EXPERIENCE().setFEG(2000);
    EXPECT_TRUE(document.isModified());
}

TEST_F(DocumentModel, TextChildren)
{
    TXMLEXPERIENCEType experience = document.root().EXPERIENCE();
    // An element that is present but empty gives an empty string, while an absent one, as in the
    // last check, throws.
    EXPECT_EQ(experience.DUMMYNODEEXPE(), QString());
    experience.setDUMMYNODEEXPE(QStringLiteral("t"));
    EXPECT_EQ(experience.DUMMYNODEEXPE(), QStringLiteral("t"));
    EXPECT_THROW(document.root().ST().Items(0).DUMMYNODEST(), DocumentError);
}

TEST_F(DocumentModel, DeepCopiesAreIndependent)
{
    const TXMLSTType original = document.root().ST().Items(0);
    const XmlFragment copy(original);
    // The handle refers to the fragment's own nodes, so the change of name below must reach
    // neither the source element nor the document's modified flag.
    TXMLSTType held = copy.as<TXMLSTType>();
    held.setNOM(QStringLiteral("copie"));
    EXPECT_EQ(original.NOM(), QStringLiteral("T1"));
    EXPECT_FALSE(document.isModified());

    // AddCopy returns the new element inside the document, complete with its children; only at
    // this point does the document count as modified.
    TXMLSTType pasted = document.root().ST().AddCopy(held);
    EXPECT_EQ(pasted.NOM(), QStringLiteral("copie"));
    EXPECT_EQ(pasted.BLOC().Count(), 2);
    EXPECT_TRUE(document.isModified());
    EXPECT_EQ(document.root().ST().Count(), 2);
}
