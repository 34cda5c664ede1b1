// Sessions and trials: creating, resizing, setting fields over a range,
// copying and pasting.

#include "OrganisationFixture.h"

#include "organisation/OrganisationClipboard.h"
#include "organisation/Sessions.h"
#include "platform/Numbers.h"

#include <gtest/gtest.h>

using namespace tavilo;
using namespace tavilo::document;
using namespace tavilo::organisation;
using tavilo::test::addSessionOf;
using tavilo::test::loadDocument;
using tavilo::test::trialsOf;
using tavilo::test::trialTypesOf;

namespace {

// What trialsOf shows for a freshly created trial: "?" in place of a trial type, started by hand,
// not done.
const QString kNew = QStringLiteral("?|Manuel|NON EFFECTUE");

} // namespace

TEST(Sessions, NewSessionsAreNumberedAfterTheExistingOnesAndHoldNewTrials)
{
    auto protocol = loadDocument();
    TXMLROOTType root = protocol->root();
    EXPECT_EQ(proposedSessionName(root), QStringLiteral("SESSION1"));

    // The number of trials is passed as text, so addSession does the parsing and the range check
    // itself.
    const TXMLSESSIONType session = addSession(root, QStringLiteral("Matin"), QStringLiteral("2"));
    EXPECT_EQ(session.NOM(), QStringLiteral("Matin"));
    EXPECT_EQ(trialsOf(session), (QStringList{kNew, kNew}));
    // The proposal is the number of sessions plus one, whatever their names: a single session
    // called "Matin" leads to SESSION2.
    EXPECT_EQ(proposedSessionName(root), QStringLiteral("SESSION2"));

    // Zero is the lowest number accepted and gives a session without trials.
    addSession(root, QStringLiteral("Vide"), QStringLiteral("0"));
    EXPECT_EQ(root.SESSION().Items(1).ESSAI().Count(), 0);
}

TEST(Sessions, AnInvalidNumberOfTrialsChangesNothing)
{
    struct Case
    {
        const char *text;
        QString message;
    };
    // The bounds 0 and 100000 are both allowed, so -1 and 100001 are the nearest refused values.
    // Text that is no integer, such as "2,5" or nothing, gets the other message.
    const Case cases[] = {
        {"abc", platform::notAnIntegerMessage(u"abc")},
        {"", platform::notAnIntegerMessage(u"")},
        {"2,5", platform::notAnIntegerMessage(u"2,5")},
        {"-1", QStringLiteral("Le nombre d'essais doit être compris entre 0 et 100000")},
        {"100001", QStringLiteral("Le nombre d'essais doit être compris entre 0 et 100000")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // A new document for each case, so an alteration made by one cannot be blamed on the next.
        auto protocol = loadDocument();
        TXMLROOTType root = protocol->root();
        addSessionOf(root, QStringLiteral("S"), {QStringLiteral("A"), QStringLiteral("B")});
        protocol->setModified(false);

        // A try block is used because the message matters too; ADD_FAILURE is reached only if the
        // call returns normally.
        try {
            addSession(root, QStringLiteral("X"), QString::fromUtf8(c.text));
            ADD_FAILURE() << "accepted";
        } catch (const Error &error) {
            EXPECT_EQ(error.message(), c.message);
        }
        try {
            // The name given is new as well. The checks below expect "S", so the number has to be
            // validated before the name is stored.
            modifySession(root.SESSION().Items(0), QStringLiteral("X"), QString::fromUtf8(c.text));
            ADD_FAILURE() << "accepted";
        } catch (const Error &error) {
            EXPECT_EQ(error.message(), c.message);
        }
        EXPECT_EQ(root.SESSION().Count(), 1);
        EXPECT_EQ(root.SESSION().Items(0).NOM(), QStringLiteral("S"));
        EXPECT_EQ(trialTypesOf(root.SESSION().Items(0)), (QStringList{"A", "B"}));
        EXPECT_FALSE(protocol->isModified());
    }
}

TEST(Sessions, ShrinkingKeepsTheFirstTrialsAndGrowingAppendsNewOnes)
{
    auto protocol = loadDocument();
    TXMLROOTType root = protocol->root();
    TXMLSESSIONType session = addSessionOf(root, QStringLiteral("S"), {"A", "B", "A", "B", "A"});
    // Marks the second trial, so that shrinking can be seen to keep the trials themselves and not
    // to recreate them.
    session.ESSAI().Items(1).setETAT(TrialDone);

    // From five trials to two: rows 0 and 1 remain, with their fields, and the last three are
    // removed.
    modifySession(session, QStringLiteral("Renommée"), QStringLiteral("2"));
    EXPECT_EQ(session.NOM(), QStringLiteral("Renommée"));
    EXPECT_EQ(trialsOf(session), (QStringList{"A|Manuel|NON EFFECTUE", "B|Manuel|EFFECTUE"}));

    // Growing back to four does not restore the removed trials; two new ones take their place.
    modifySession(session, QStringLiteral("Renommée"), QStringLiteral("4"));
    EXPECT_EQ(trialsOf(session),
              (QStringList{"A|Manuel|NON EFFECTUE", "B|Manuel|EFFECTUE", kNew, kNew}));

    // resizeSession takes the number directly, without the text parsing or the renaming of
    // modifySession.
    resizeSession(session, 0);
    EXPECT_EQ(session.ESSAI().Count(), 0);
    EXPECT_TRUE(protocol->isModified());
}

TEST(Sessions, FieldsAreSetOverTheSelectedRowsOnly)
{
    auto protocol = loadDocument();
    TXMLROOTType root = protocol->root();
    TXMLSESSIONType session = addSessionOf(root, QStringLiteral("S"), {"?", "?", "?", "?"});

    // The two numbers are the first and last row, counted from 0 and both included: rows 1 and 2
    // become B.
    applyToTrials(session, 1, 2, TrialField::TrialType, QStringLiteral("B"));
    applyToTrials(session, 2, 9, TrialField::StartMode, AutomaticStart); // clipped at the end
    // The same row twice selects just that row.
    applyToTrials(session, 0, 0, TrialField::State, TrialDone);
    // Row 2 was in both of the first two ranges and shows both changes: each call sets one field
    // and leaves the other two alone.
    EXPECT_EQ(trialsOf(session), (QStringList{"?|Manuel|EFFECTUE", "B|Manuel|NON EFFECTUE",
                                              "B|Automatique|NON EFFECTUE",
                                              "?|Automatique|NON EFFECTUE"}));

    // Sets the state of the whole session, including row 0, which was already done.
    markSession(session, TrialDone);
    for (const TXMLESSAIType trial : session.ESSAI())
        EXPECT_EQ(trial.ETAT(), TrialDone);
    markSession(session, TrialNotDone);
    for (const TXMLESSAIType trial : session.ESSAI())
        EXPECT_EQ(trial.ETAT(), TrialNotDone);

    deleteSession(root, 0);
    EXPECT_EQ(root.SESSION().Count(), 0);
}

TEST(SessionClipboard, PastingASessionSparesTheCopiedOneAndKeepsNames)
{
    auto protocol = loadDocument();
    TXMLROOTType root = protocol->root();
    // One trial is done and the other starts automatically, to tell apart what a paste carries
    // over (type and start mode) from what it resets (the state).
    TXMLSESSIONType source = addSessionOf(root, QStringLiteral("S1"), {"A", "B"});
    source.ESSAI().Items(0).setETAT(TrialDone);
    source.ESSAI().Items(1).setMODEDEM(AutomaticStart);
    addSessionOf(root, QStringLiteral("S2"), {"B", "B", "B"});
    addSessionOf(root, QStringLiteral("S3"), {});
    addSessionOf(root, QStringLiteral("S4"), {"B"});

    OrganisationClipboard clipboard;
    // Only the index is given, with no document: the content is read from the sessions handed over
    // when pasting.
    clipboard.copySession(0);
    // Session 0 is the source and is skipped, and 7 does not exist, so two of the four
    // destinations are written.
    EXPECT_EQ(clipboard.pasteSession(root.SESSION(), {0, 1, 2, 7}), 2);

    const QStringList pasted{"A|Manuel|NON EFFECTUE", "B|Automatique|NON EFFECTUE"};
    // The source still has its trial done; a paste onto itself would have reset it.
    EXPECT_EQ(trialsOf(root.SESSION().Items(0)),
              (QStringList{"A|Manuel|EFFECTUE", "B|Automatique|NON EFFECTUE"}));
    EXPECT_EQ(trialsOf(root.SESSION().Items(1)), pasted);
    // The destinations held three trials and none; both now have two, so a paste also fits the
    // length to the source.
    EXPECT_EQ(trialsOf(root.SESSION().Items(2)), pasted);
    EXPECT_EQ(trialsOf(root.SESSION().Items(3)), (QStringList{"B|Manuel|NON EFFECTUE"}));
    EXPECT_EQ(root.SESSION().Items(1).NOM(), QStringLiteral("S2"));

    OrganisationClipboard empty;
    // With nothing copied, a paste reports 0 even for a destination that exists.
    EXPECT_EQ(empty.pasteSession(root.SESSION(), {3}), 0);
}

TEST(SessionClipboard, PastingTrialsStopsAtTheEndOfTheDestination)
{
    struct Case
    {
        const char *what;
        // Rows count from 0 and the source range includes its last row. Rows 0 to 4 pasted at row
        // 7 fill rows 7, 8 and 9 of ten, so three are written. Rows are copied one by one from the
        // front: pasting 0 to 2 at row 1 puts s1 in row 1, which is then read for row 2, and so
        // on.
        int first, last, destSession, destFirst;
        // The number of trials the paste must report, also used below to find the rows it wrote.
        int written;
        QStringList destination;
    };
    // Session 0 holds trials 1..10 named "s1".."s10"; session 1 holds
    // C, D, E; both are pasted into with the source's states overwritten.
    const Case cases[] = {
        {"five trials at row 8 of 10", 0, 4, 0, 7, 3,
         {"s1", "s2", "s3", "s4", "s5", "s6", "s7", "s1", "s2", "s3"}},
        {"into another session", 8, 9, 1, 1, 2, {"C", "s9", "s10"}},
        {"overlapping forwards reads what it wrote", 0, 2, 0, 1, 3,
         {"s1", "s1", "s1", "s1", "s5", "s6", "s7", "s8", "s9", "s10"}},
        {"overlapping backwards copies plainly", 2, 4, 0, 1, 3,
         {"s1", "s3", "s4", "s5", "s5", "s6", "s7", "s8", "s9", "s10"}},
        {"a destination past the end writes nothing", 0, 1, 1, 3, 0, {"C", "D", "E"}},
        {"a source shortened since the copy ends the paste", 9, 12, 1, 0, 1, {"s10", "D", "E"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto protocol = loadDocument();
        TXMLROOTType root = protocol->root();
        QStringList names;
        for (int i = 1; i <= 10; ++i)
            names << QStringLiteral("s%1").arg(i);
        TXMLSESSIONType first = addSessionOf(root, QStringLiteral("S1"), names);
        // All source trials are done, so a state carried over by the paste would show in the loop
        // below.
        markSession(first, TrialDone);
        addSessionOf(root, QStringLiteral("S2"), {"C", "D", "E"});

        OrganisationClipboard clipboard;
        // The range is not checked against the session here. Rows 9 to 12 are accepted although
        // only row 9 exists, and the paste stops where the source ends.
        clipboard.copyTrials(0, c.first, c.last);
        EXPECT_EQ(clipboard.pasteTrials(root.SESSION(), c.destSession, c.destFirst), c.written);
        const TXMLSESSIONType destination = root.SESSION().Items(c.destSession);
        EXPECT_EQ(trialTypesOf(destination), c.destination);
        int row = 0;
        for (const TXMLESSAIType trial : destination.ESSAI()) {
            // The rows written run from destFirst up to, but not including, destFirst + written.
            const bool written = row >= c.destFirst && row < c.destFirst + c.written;
            if (written) {
                EXPECT_EQ(trial.ETAT(), TrialNotDone) << "row " << row;
            }
            ++row;
        }
    }
}
