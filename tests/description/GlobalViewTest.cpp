// The global view of a trial type, byte for byte.

#include "DescriptionFixture.h"

#include "description/Blocks.h"
#include "description/GlobalView.h"
#include "description/TrialTypes.h"

using namespace tavilo;
using namespace tavilo::description;
using namespace tavilo::document;

namespace {

using GlobalView = testsupport::DescriptionTest;

// A fixed root keeps the page the same on every machine, which a comparison with the golden files
// needs.
const QString kRoot = QStringLiteral("/opt/tavilo/");

TEST_F(GlobalView, ANewTrialTypeShowsItsThreeBlocks)
{
    auto protocol = testsupport::loadXml(testsupport::documentWith({}));
    protocol->root().EXPERIENCE().setNOM("Réflexes");
    const TXMLSTType trialType = newTrialType(protocol->root());
    EXPECT_EQ(globalViewHtml(protocol->root(), trialType, kRoot), golden("new-trial-type.html"));
}

TEST_F(GlobalView, NestedBlocksShowTheKindsOfTheirFunctionsAndNamesAreEscaped)
{
    auto protocol = testsupport::loadXml(testsupport::documentWith({}));
    TXMLROOTType root = protocol->root();
    // The quotes here, the "&", "<" and ">" in the trial type's name and the "<led>" in a title
    // make unescaped text show up as a difference from the golden page.
    root.EXPERIENCE().setNOM("Sons \"purs\"");
    TXMLSTType trialType = newTrialType(root);
    trialType.setNOM("A & <B>");
    TXMLBLOCType condition = blockAt(trialType, "2");
    // The first string is the kind of block and the others are its parameters: here IF x > 0,
    // further down FOR i from 1 to 3.
    defineBlock(condition, {"IF", "x", ">", "0"});
    auto add = [](TXMLBLOCType block, const char *genre, const QString &title) {
        TXMLFONCTIONType function = block.FONCTION().Add();
        function.setGENRE(genre);
        function.setTITRE(title);
    };
    add(condition, "T", "Allumer <led>"); // top level: no kind icon
    // includeBlock nests a new block inside the condition, while insertBlockAfter below puts one
    // beside it, so the page shows both relations.
    TXMLBLOCType loop = includeBlock(condition);
    defineBlock(loop, {"FOR", "i", "1", "3"});
    add(loop, "A", QStringLiteral("Bip €"));
    add(loop, "S", "Son");
    add(loop, "T", "Filtre");
    // A third level, left without functions, covers an empty block inside a nested one.
    includeBlock(loop);
    defineBlock(insertBlockAfter(condition), {"DO", "y", "=", "1"});
    EXPECT_EQ(globalViewHtml(root, trialType, kRoot), golden("nested.html"));
}

TEST_F(GlobalView, WritingTwiceReplacesTheSameFileAndUnsafeNamesAreRefused)
{
    auto protocol = testsupport::loadXml(testsupport::documentWith({}));
    TXMLSTType trialType = newTrialType(protocol->root());
    trialType.setNOM("Vue");
    const QString path = writeGlobalView(protocol->root(), trialType, kRoot, manips());
    EXPECT_EQ(path, manips() + "Vue.html");
    // The block's name changes between the two writes, so finding it in the file proves that the
    // second write replaced the content.
    trialType.BLOC().Items(1).setNOM("BLOC - AUTRE");
    EXPECT_EQ(writeGlobalView(protocol->root(), trialType, kRoot, manips()), path);
    EXPECT_TRUE(platform::readFileBytes(path).contains("BLOC - AUTRE"));
    // Nothing else is left in the directory, neither a second version nor a temporary file.
    EXPECT_EQ(QDir(manips()).entryList(QDir::Files), QStringList({"Vue.html"}));

    trialType.setNOM("../dehors");
    // The file name comes straight from the trial type's name, so "../dehors" would put the page
    // outside manips().
    EXPECT_THROW(writeGlobalView(protocol->root(), trialType, kRoot, manips()), Error);
}

} // namespace
