// Spreading trial types over a session: the position list, the list order,
// the random modes under their quota, packets, and the statistics.
// Random properties are checked over many seeds.

#include "OrganisationFixture.h"

#include "organisation/Distribution.h"
#include "platform/Numbers.h"

#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

using namespace tavilo;
using namespace tavilo::document;
using namespace tavilo::organisation;
using platform::RandomGenerator;
using tavilo::test::addSessionOf;
using tavilo::test::loadDocument;
using tavilo::test::trialsOf;
using tavilo::test::trialTypesOf;

namespace {

// An int compared with the quint32 loop counters below; the conversion to unsigned is harmless
// only while it stays non-negative.
constexpr int kSeeds = 500;

// Both ends are included, so range(9, 14) holds six values; a first greater than last gives an
// empty list.
QList<int> range(int first, int last)
{
    QList<int> result;
    for (int i = first; i <= last; ++i)
        result << i;
    return result;
}

// A type that was never drawn has no entry: value(type) reads it as 0, and a loop over the hash
// visits only the types in use.
QHash<int, int> countsOf(const QList<int> &assignment)
{
    QHash<int, int> counts;
    for (const int type : assignment)
        ++counts[type];
    return counts;
}

QStringList repeated(const QString &name, int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << name;
    return names;
}

} // namespace

TEST(PositionList, NamesTheListedTrialsInsideTheSession)
{
    struct Case
    {
        const char *text;
        int trialCount;
        QList<int> positions; // 0-based
    };
    // Texts count trials from 1, expected positions from 0. Numbers outside the session are
    // dropped without an error: with 15 trials "10-20" is cut to 10-15, which is range(9, 14), and
    // "0;16;3" keeps only the 3. An interval whose end lies before its start is empty, including
    // "3--1" with its negative end. Order and duplicates are kept, as "4;2;4" shows, because later
    // steps assign types entry by entry.
    const Case cases[] = {
        {"1;3;5;7;10-20", 15, QList<int>{0, 2, 4, 6} + range(9, 14)},
        {"20-25", 15, {}},
        {"0;16;3", 15, {2}},
        {"5-3", 15, {}},
        {"4;2;4", 15, {3, 1, 3}},
        {" 2 - 3 ", 15, {1, 2}},
        {"3--1", 15, {}},
        {"1-2000000000", 15, range(0, 14)},
        {"1", 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parsePositionList(QString::fromUtf8(c.text), c.trialCount), c.positions);
    }
}

TEST(PositionList, RejectsItemsThatAreNotNumbersAndListsLongerThanTheSession)
{
    struct Case
    {
        const char *text;
        QString message;
    };
    const QString tooMany =
        QStringLiteral("La liste des essais désigne plus d'essais que la session n'en contient (5).");
    // An empty item is an error, whether it comes from a trailing separator, a double one or an
    // empty text. "-3" is split at its dash, so the part reported is the empty one before it. The
    // length limit counts entries, not distinct trials: "1-5;2" makes 5 + 1 = 6 entries for 5
    // trials, and six times the same trial is also too many.
    const Case cases[] = {
        {"1;3;", platform::notAnIntegerMessage(u"")},
        {"", platform::notAnIntegerMessage(u"")},
        {"1;;3", platform::notAnIntegerMessage(u"")},
        {"1;trois", platform::notAnIntegerMessage(u"trois")},
        {"1-x", platform::notAnIntegerMessage(u"x")},
        {"-3", platform::notAnIntegerMessage(u"")},
        {"1.5", platform::notAnIntegerMessage(u"1.5")},
        {"1-5;2", tooMany},
        {"1;1;1;1;1;1", tooMany},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        try {
            parsePositionList(QString::fromUtf8(c.text), 5);
            // Reached only when nothing was thrown; the failure is recorded and the loop goes on
            // to the next case.
            ADD_FAILURE() << "accepted";
        } catch (const Error &error) {
            EXPECT_EQ(error.message(), c.message);
        }
    }
}

TEST(Distribution, ListOrderCyclesThroughTheSelectedTypesAndTouchesOnlyTheTrialType)
{
    auto protocol = loadDocument();
    TXMLSESSIONType session = addSessionOf(protocol->root(), QStringLiteral("S"), repeated("?", 7));
    // Items() counts from 0, so these are trials 4 and 6, both in the list given below. Their
    // state and mode are moved off the values the other trials have, so that a distribution
    // resetting either field would show.
    session.ESSAI().Items(3).setETAT(QStringLiteral("EFFECTUE"));
    session.ESSAI().Items(5).setMODEDEM(QStringLiteral("Automatique"));
    RandomGenerator random(1);

    // Three entries for two types: trials 2, 4 and 6 receive A, B, then A again.
    distributeBySelection(session, {"A", "B"}, QStringLiteral("2;4;6"), SelectionOrder::List, random);
    EXPECT_EQ(trialsOf(session),
              (QStringList{"?|Manuel|NON EFFECTUE", "A|Manuel|NON EFFECTUE", "?|Manuel|NON EFFECTUE",
                           "B|Manuel|EFFECTUE", "?|Manuel|NON EFFECTUE", "A|Automatique|NON EFFECTUE",
                           "?|Manuel|NON EFFECTUE"}));

    // A trial listed twice keeps the last type it received.
    distributeBySelection(session, {"A", "B", "C"}, QStringLiteral("1;1;1"), SelectionOrder::List,
                          random);
    EXPECT_EQ(session.ESSAI().Items(0).NOMST(), QStringLiteral("C"));
}

TEST(Distribution, RandomSelectionNeverPassesTheQuota)
{
    // A type can be chosen while its counter is below count / K: with 10
    // trials and 3 types, up to 4 times each; with 9, exactly 3 times each.
    for (quint32 seed = 0; seed < kSeeds; ++seed) {
        RandomGenerator random(seed);
        const QHash<int, int> ten = countsOf(randomAssignment(10, 3, random));
        for (int type = 0; type < 3; ++type)
            ASSERT_LE(ten.value(type), 4) << "seed " << seed;
        // No type can pass 3, and 9 trials have to be filled, so the upper bound alone forces
        // exactly 3 each.
        const QHash<int, int> nine = countsOf(randomAssignment(9, 3, random));
        for (int type = 0; type < 3; ++type)
            ASSERT_EQ(nine.value(type), 3) << "seed " << seed;
    }
}

TEST(Distribution, NoRepeatModeAlternatesTwoTypesOverFourTrials)
{
    // Only ABAB and BABA avoid a repeat with two types. Collecting the results shows that both
    // starts occur over the seeds, so the first type is not fixed.
    QSet<QString> seen;
    for (quint32 seed = 0; seed < kSeeds; ++seed) {
        auto protocol = loadDocument();
        TXMLSESSIONType session = addSessionOf(protocol->root(), QStringLiteral("S"), repeated("?", 4));
        RandomGenerator random(seed);
        distributeBySelection(session, {"A", "B"}, QStringLiteral("1-4"),
                              SelectionOrder::RandomNoRepeat, random);
        const QString result = trialTypesOf(session).join(QString());
        ASSERT_TRUE(result == QLatin1String("ABAB") || result == QLatin1String("BABA"))
            << "seed " << seed << ": " << result.toStdString();
        seen.insert(result);
    }
    EXPECT_EQ(seen.size(), 2);
}

TEST(Distribution, NoRepeatModeNeverRepeatsAndKeepsTheQuota)
{
    for (quint32 seed = 0; seed < kSeeds; ++seed) {
        RandomGenerator random(seed);
        for (const int typeCount : {2, 3, 5}) {
            // Runs through 2 to 24 entries; 500 seeds visit each length at least 21 times for each
            // number of types.
            const int count = 2 + int(seed % 23);
            QStringList types;
            for (int t = 0; t < typeCount; ++t)
                types << QStringLiteral("T%1").arg(t);
            const QList<int> result = noRepeatAssignment(types, count, random);
            ASSERT_EQ(result.size(), count);
            for (int j = 1; j < count; ++j)
                ASSERT_NE(result[j], result[j - 1]) << "seed " << seed << ", entry " << j;
            // The quota written without division: the last draw of a type was made while its
            // counter, used - 1, was below count / typeCount. With 10 entries and 3 types, 4 uses
            // pass (3 * 3 = 9 < 10) and 5 do not (4 * 3 = 12).
            for (const int used : countsOf(result))
                ASSERT_LT(qint64(used - 1) * typeCount, count) << "seed " << seed;
        }
    }
}

TEST(Distribution, NoRepeatModeRefusesWhatCannotBeArranged)
{
    RandomGenerator random(7);
    EXPECT_THROW(noRepeatAssignment({"A"}, 2, random), Error);
    // Neighbours are compared by name, not by index: two types both called A cannot separate each
    // other.
    EXPECT_THROW(noRepeatAssignment({"A", "A"}, 3, random), Error);
    // The quota is kept per index: 6 / 3 = 2 uses each, so the name A would fill 4 of the 6
    // entries, and the two B can keep only 3 of them apart.
    EXPECT_THROW(noRepeatAssignment({"A", "B", "A"}, 6, random), Error);
    // A single entry has no neighbour, so one type is enough.
    EXPECT_EQ(noRepeatAssignment({"A"}, 1, random), QList<int>{0});
    EXPECT_EQ(noRepeatAssignment({"A"}, 0, random), QList<int>{});

    auto protocol = loadDocument();
    TXMLSESSIONType session = addSessionOf(protocol->root(), QStringLiteral("S"), repeated("?", 4));
    // Cleared once the session is in place, so that the flag checked at the end tells only about
    // the refused distribution.
    protocol->setModified(false);
    try {
        distributeBySelection(session, {"A"}, QStringLiteral("1-4"), SelectionOrder::RandomNoRepeat,
                              random);
        ADD_FAILURE() << "accepted";
    } catch (const Error &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("au moins deux")));
    }
    // The refusal has to come before the first write: neither the trials nor the modified flag may
    // change.
    EXPECT_EQ(trialTypesOf(session), repeated("?", 4));
    EXPECT_FALSE(protocol->isModified());
}

TEST(Distribution, NoRepeatModeEndsWhenTheLastTrialIsListedTwice)
{
    // The last two entries name the same trial: compared trial by trial
    // they would always hold the same type and the redraw would never end.
    for (quint32 seed = 0; seed < 50; ++seed) {
        auto protocol = loadDocument();
        TXMLSESSIONType session = addSessionOf(protocol->root(), QStringLiteral("S"), repeated("?", 4));
        RandomGenerator random(seed);
        distributeBySelection(session, {"A", "B"}, QStringLiteral("1;2;3;3"),
                              SelectionOrder::RandomNoRepeat, random);
        const QStringList types = trialTypesOf(session);
        // Only the first two trials are compared. Trial 3 takes the last of its two entries, so
        // entries A, B, A, B leave it with B, the same as trial 2.
        EXPECT_NE(types[0], types[1]);
        EXPECT_EQ(types[3], QStringLiteral("?"));
    }
}

TEST(Distribution, ASeedReproducesADistributionExactly)
{
    for (const SelectionOrder order : {SelectionOrder::Random, SelectionOrder::RandomNoRepeat}) {
        QList<QStringList> results;
        for (int run = 0; run < 2; ++run) {
            // Each run gets a new document and a new generator, so that the seed is the only
            // source of randomness they share.
            auto protocol = loadDocument();
            TXMLSESSIONType session =
                addSessionOf(protocol->root(), QStringLiteral("S"), repeated("?", 30));
            RandomGenerator random(1234);
            distributeBySelection(session, {"A", "B", "C"}, QStringLiteral("1-30"), order, random);
            results << trialTypesOf(session);
        }
        EXPECT_EQ(results[0], results[1]);
    }
}

TEST(Distribution, PacketsInListOrder)
{
    struct Case
    {
        int trialCount;
        QStringList types;
        int packetSize;
        const char *expected;
    };
    // The last packet is cut at the end of the session: 7 trials in packets of 3 give AAA, BBB and
    // a lone A. The huge size checks that a packet far longer than the session neither overruns it
    // nor overflows.
    const Case cases[] = {
        {7, {"A", "B"}, 3, "AAABBBA"},
        {10, {"A", "B", "C"}, 2, "AABBCCAABB"},
        {5, {"A", "B"}, 1, "ABABA"},
        {4, {"A", "B", "C"}, 2000000000, "AAAA"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        auto protocol = loadDocument();
        TXMLSESSIONType session =
            addSessionOf(protocol->root(), QStringLiteral("S"), repeated("?", c.trialCount));
        RandomGenerator random(1);
        distributeByPackets(session, c.types, QString::number(c.packetSize), PacketOrder::List,
                            random);
        EXPECT_EQ(trialTypesOf(session).join(QString()), QString::fromUtf8(c.expected));
    }
}

TEST(Distribution, RandomPacketsAreRunsOfOneTypeUnderTheQuota)
{
    for (quint32 seed = 0; seed < kSeeds; ++seed) {
        RandomGenerator random(seed);
        // The two sizes form 40 pairs, each visited at least 12 times by the 500 seeds.
        const int trialCount = 1 + int(seed % 40);
        const int packetSize = 1 + int(seed % 5);
        const QList<int> result = packetRandomAssignment(trialCount, 3, packetSize, random);
        ASSERT_EQ(result.size(), trialCount);
        // The quota counts trials, not packets, so a packet stops early when its type reaches it.
        for (const int used : countsOf(result))
            ASSERT_LT(qint64(used - 1) * 3, trialCount) << "seed " << seed;
        // Packets are never interleaved: a run of one type is made of whole
        // packets, unless it ends the session or its type then reached the
        // quota and never comes back.
        int start = 0;
        // Goes one past the last trial to close the final run; the bound is tested before
        // result[i] is read. Each run covers start to i - 1.
        for (int i = 1; i <= trialCount; ++i) {
            if (i < trialCount && result[i] == result[start])
                continue;
            const int type = result[start];
            // With 10 trials and packets of 5, a type stops after 4 trials: 4 is not a whole
            // packet, but 4 * 3 = 12 >= 10 shows the quota was reached. The type must then be
            // absent from the rest. A longer run may also be several packets of one type in a row.
            if ((i - start) % packetSize != 0 && i < trialCount) {
                ASSERT_GE(qint64(countsOf(result).value(type)) * 3, trialCount) << "seed " << seed;
                ASSERT_FALSE(result.mid(i).contains(type)) << "seed " << seed;
            }
            start = i;
        }
    }
    // A packet larger than the session is cut at its end.
    RandomGenerator random(3);
    // QList<int>(5, 0) is five zeros. With one type the quota is 5 / 1, so the type fills the
    // whole session.
    EXPECT_EQ(packetRandomAssignment(5, 1, 2000000000, random), QList<int>(5, 0));
}

TEST(Distribution, NothingHappensWithoutTypesOrWithoutAPacketSize)
{
    auto protocol = loadDocument();
    TXMLSESSIONType session = addSessionOf(protocol->root(), QStringLiteral("S"), repeated("?", 3));
    TXMLSESSIONType empty = addSessionOf(protocol->root(), QStringLiteral("Vide"), {});
    protocol->setModified(false);
    RandomGenerator random(5);

    // With no types the text is not even parsed: this list and the "x" below would otherwise be
    // reported as not being numbers.
    distributeBySelection(session, {}, QStringLiteral("pas une liste"), SelectionOrder::List, random);
    distributeByPackets(session, {}, QStringLiteral("x"), PacketOrder::List, random);
    distributeByPackets(session, {"A"}, QStringLiteral("0"), PacketOrder::Random, random);
    distributeByPackets(session, {"A"}, QStringLiteral("-2"), PacketOrder::List, random);
    distributeByPackets(empty, {"A"}, QStringLiteral("2"), PacketOrder::Random, random);
    // The interval is cut to the empty session and names no trial, which is not an error.
    distributeBySelection(empty, {"A"}, QStringLiteral("1-3"), SelectionOrder::Random, random);
    EXPECT_FALSE(protocol->isModified());

    try {
        // Once there are types and trials, a packet size that is not a number is refused, unlike 0
        // or a negative one, which do nothing.
        distributeByPackets(session, {"A"}, QStringLiteral("deux"), PacketOrder::List, random);
        ADD_FAILURE() << "accepted";
    } catch (const Error &error) {
        EXPECT_EQ(error.message(), platform::notAnIntegerMessage(u"deux"));
    }
    EXPECT_EQ(trialTypesOf(session), repeated("?", 3));
}

TEST(Distribution, StatisticsCountEachTrialTypeOfTheDocument)
{
    auto protocol = loadDocument();
    TXMLROOTType root = protocol->root();
    const TXMLSESSIONType unassigned = addSessionOf(root, QStringLiteral("S1"), repeated("?", 3));
    // Names are matched exactly: "b" is not counted under B, and "Z", which is no type of the
    // document, gets no row.
    const TXMLSESSIONType mixed = addSessionOf(root, QStringLiteral("S2"), {"B", "A", "B", "b", "Z"});

    using Counts = QList<QPair<QString, int>>;
    // Types that no trial uses are still listed, with a count of 0.
    EXPECT_EQ(trialTypeStatistics(root, unassigned), (Counts{{"A", 0}, {"B", 0}}));
    EXPECT_EQ(trialTypeStatistics(root, mixed), (Counts{{"A", 1}, {"B", 2}}));
}
