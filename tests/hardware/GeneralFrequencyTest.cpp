// A new general sampling frequency rescales the channel frequencies.

#include "support/TestDocument.h"

#include "hardware/GeneralFrequency.h"

using namespace tavilo;
using namespace tavilo::document;
using namespace tavilo::hardware;
using testsupport::documentWith;
using testsupport::loadXml;

namespace {

// At a general frequency of 1000 the channels have the ratios 3, 7, 2 and 4. The parameter and the
// port are there to show what must stay untouched.
const QByteArray kChannels = R"xml(
  <EAN NOM="E3" FE="333.333333333333" GAIN="1" NUMERO="1" UNITE="V" AMIN="0" AMAX="1" UMIN="0" UMAX="1" TAILLETAMPON="1" />
  <EAN NOM="E7" FE="142.857142857143" GAIN="1" NUMERO="2" UNITE="V" AMIN="0" AMAX="1" UMIN="0" UMAX="1" TAILLETAMPON="1" />
  <SAN NOM="S" FE="500" NUMERO="1" TAILLETAMPON="1" />
  <CANINT NOM="P" GENRE="PARAMETRE" FENUMPAR="5" TAILLE="1" FORMAT="Entier" PROPAG="0" VALEUR="0" TAILLETAMPON="1" />
  <CANINT NOM="C" GENRE="PUR" FENUMPAR="250" TAILLE="2" FORMAT="Entier" PROPAG="0" VALEUR="0" TAILLETAMPON="1" />
  <PSERIE NUMERO="1" NOM="PS1" SYSTEME="Polhemus" FREQUENCE="120" />)xml";

class GeneralFrequency : public testsupport::ConfiguredTest
{
protected:
    void SetUp() override
    {
        ConfiguredTest::SetUp();
        protocol = loadXml(documentWith(kChannels));
        // Gives the digital channels the ratio 1000/200 = 5.
        protocol->root().CTRLESNUM().setFE(200);
        // Clears the flag after the preparation, so that a later isModified reports only what the
        // tested call did.
        protocol->setModified(false);
    }

    TXMLROOTType root() const { return protocol->root(); }
    QString attribute(const XmlNode &node, const char *name) const { return node.attributeText(name); }

    // Owns the document that root() reads from; SetUp loads a new one for each test.
    std::unique_ptr<ProtocolDocument> protocol;
};

} // namespace

TEST_F(GeneralFrequency, EveryChannelKeepsItsRatio)
{
    EXPECT_TRUE(applyGeneralFrequency(root(), 2000));
    EXPECT_EQ(root().EXPERIENCE().FEG(), 2000);
    // The ratio is rounded to the whole number 3 before dividing, 2000/3. Doubling the stored
    // 333.333333333333 would end in 6 instead of 7.
    EXPECT_EQ(attribute(root().EAN().Items(0), "FE"), QStringLiteral("666.666666666667"));
    EXPECT_EQ(attribute(root().SAN().Items(0), "FE"), QStringLiteral("1000"));
    EXPECT_EQ(attribute(root().CTRLESNUM(), "FE"), QStringLiteral("400"));
    EXPECT_EQ(attribute(root().CANINT().Items(1), "FENUMPAR"), QStringLiteral("500"));
    // A parameter number and a sensor's own frequency are not frequencies of FEG.
    EXPECT_EQ(attribute(root().CANINT().Items(0), "FENUMPAR"), QStringLiteral("5"));
    EXPECT_EQ(attribute(root().PSERIE().Items(0), "FREQUENCE"), QStringLiteral("120"));
}

TEST_F(GeneralFrequency, RatioSevenAtSevenHundredGivesOneHundred)
{
    applyGeneralFrequency(root(), 700);
    // 1000/142.857142857143 is taken as 7, and 700/7 gives 100.
    EXPECT_EQ(attribute(root().EAN().Items(1), "FE"), QStringLiteral("100"));
}

TEST_F(GeneralFrequency, TheSameFrequencyChangesNothing)
{
    // The return value tells whether anything changed; an equal frequency returns false and leaves
    // the modified flag alone.
    EXPECT_FALSE(applyGeneralFrequency(root(), 1000));
    EXPECT_FALSE(protocol->isModified());
}

TEST_F(GeneralFrequency, AnEmptyZeroOrTextFrequencyIsRefused)
{
    // Only a whole number above zero passes, so 12.5 is refused rather than rounded.
    for (const char *text : {"", "0", "-5", "mille", "12.5"})
        EXPECT_THROW(parseGeneralFrequency(QString::fromLatin1(text)), Error) << text;
    EXPECT_EQ(parseGeneralFrequency(QStringLiteral("2000")), 2000);
    // The change itself checks the value again and does not rely on the caller having parsed it.
    EXPECT_THROW(applyGeneralFrequency(root(), 0), Error);
    EXPECT_FALSE(protocol->isModified());
}

TEST_F(GeneralFrequency, AChannelWithoutARatioStopsBeforeAnythingIsWritten)
{
    // A frequency of zero has no ratio to the general one. The two EAN channels before it do have
    // one, so the unchanged document below shows that nothing is written until every ratio is
    // known.
    root().SAN().Items(0).setFE(0);
    protocol->setModified(false);
    // Taken after the zero was set, so the comparison at the end covers the failed call alone.
    const QByteArray before = protocol->serialize();
    try {
        applyGeneralFrequency(root(), 2000);
        ADD_FAILURE();
    } catch (const Error &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("\"S\"")));
    }
    EXPECT_EQ(protocol->serialize(), before);
}
