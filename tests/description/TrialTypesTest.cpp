// Trial types: the frames of a new one, renaming, deletion and replacement,
// with their files under the experiments directory.

#include "DescriptionFixture.h"

#include "description/TrialTypes.h"
#include "platform/Paths.h"

using namespace tavilo;
using namespace tavilo::description;
using namespace tavilo::document;

namespace {

// The document holds two trial types before each test. A has a block, a recorded channel and flags
// opposite to those of B, so a copy that loses or resets something shows. In the sessions of
// kSessions the document's own trials are A then B, and the first subject's is A.
class TrialTypes : public testsupport::DescriptionTest
{
protected:
    void SetUp() override
    {
        DescriptionTest::SetUp();
        m_protocol = testsupport::loadXml(testsupport::documentWith(
            testsupport::kChannels + R"(<ST NOM="A" FULLSCREEN="1" STATUSBAR="0"><BLOC NOM="BLOC - NORMAL" GENRE="NORMAL" /><LISTECANAUXENREG NOMCANAL="Force" /></ST>
<ST NOM="B" FULLSCREEN="0" STATUSBAR="1" />
)" + testsupport::kSessions));
    }

    // The handle is returned by value but points into the document, so a change made through it is
    // seen by later calls.
    TXMLROOTType root() const { return m_protocol->root(); }

    std::unique_ptr<ProtocolDocument> m_protocol;
};

TEST_F(TrialTypes, ANewTrialTypeHoldsTheBeginNormalAndEndBlocksWithTheSimulationFrames)
{
    const TXMLSTType created = newTrialType(root());
    EXPECT_EQ(created.NOM(), "ST_NUM");
    EXPECT_EQ(created.FULLSCREEN(), 0);
    EXPECT_EQ(created.STATUSBAR(), 1);
    EXPECT_EQ(outline(created), QStringList({"DEBUT BLOC - DEBUT", "NORMAL BLOC - NORMAL", "FIN BLOC - FIN"}));

    const TXMLBLOCType begin = created.BLOC().Items(0);
    const TXMLBLOCType normal = created.BLOC().Items(1);
    const TXMLBLOCType end = created.BLOC().Items(2);
    // The begin and end blocks carry the fixed code around a trial type's own code, and it is
    // compared as UTF-8 bytes because the golden files give bytes. The normal block's fields are
    // all checked to be empty.
    EXPECT_EQ(begin.DELPHICODE1().toUtf8(), golden("init-head.pas"));
    EXPECT_EQ(begin.DELPHICODE2().toUtf8(), golden("event-head.pas"));
    EXPECT_EQ(end.DELPHICODE1().toUtf8(), golden("finish-head.pas"));
    EXPECT_EQ(end.DELPHICODE2().toUtf8(), golden("library-tail.pas"));
    for (const char *attribute : {"PARAM1", "PARAM2", "PARAM3", "ADBASICCODE1", "ADBASICCODE2"}) {
        EXPECT_TRUE(begin.hasAttribute(attribute) && begin.attributeText(attribute).isEmpty()) << attribute;
        EXPECT_TRUE(end.attributeText(attribute).isEmpty()) << attribute;
    }
    for (const char *attribute : {"PARAM1", "ADBASICCODE1", "DELPHICODE1", "DELPHICODE2"})
        EXPECT_TRUE(normal.hasAttribute(attribute) && normal.attributeText(attribute).isEmpty()) << attribute;

    // The frames survive a save: the line ends are written as references.
    ProtocolDocument reloaded;
    // An XML parser turns a raw line end inside an attribute into a space, so frames saved without
    // references would come back on a single line. The new trial type is at index 2, after A and
    // B.
    reloaded.loadFromBytes(m_protocol->serialize());
    EXPECT_EQ(reloaded.root().ST().Items(2).BLOC().Items(2).DELPHICODE2().toUtf8(), golden("library-tail.pas"));
}

TEST_F(TrialTypes, RenamingFollowsTheDocumentsTrialsButNotTheSubjectsAndMovesItsFiles)
{
    touch("BinSources/A.BAS");
    touch("BinSources/A.T91");
    touch("BinSources/B.BAS");
    touch("Test_A/essai1/Force.sau");

    // An empty list means that there was nothing to report; problems with files come back as
    // messages, while a refused name throws.
    EXPECT_TRUE(renameTrialType(root(), root().ST().Items(0), "Rapide", manips()).isEmpty());
    EXPECT_EQ(trialTypeNames(root()), QStringList({"Rapide", "B"}));
    EXPECT_EQ(trialsOf(root().SESSION()), QStringList({"Rapide", "B"}));
    // The subject's session still names A although no trial type has that name now: renaming
    // leaves the subjects' sessions as they were.
    EXPECT_EQ(trialsOf(root().SUJET().Items(0).SESSION()), QStringList({"A"}));
    EXPECT_FALSE(exists("BinSources/A.BAS"));
    EXPECT_FALSE(exists("BinSources/A.T91"));
    EXPECT_TRUE(exists("BinSources/B.BAS"));
    EXPECT_FALSE(exists("Test_A"));
    EXPECT_TRUE(exists("Test_Rapide/essai1/Force.sau"));
}

TEST_F(TrialTypes, ATestFolderThatCannotTakeTheNewNameIsReportedAndTheRenamingGoesOn)
{
    touch("Test_A/a.sau");
    touch("Test_C/c.sau"); // left by an older trial type: never merged into
    // Test_C exists already, so the folder cannot be renamed. That is reported in the returned
    // list and the trial type takes its new name all the same.
    const QStringList messages = renameTrialType(root(), root().ST().Items(0), "C", manips());
    EXPECT_EQ(messages, QStringList({"Impossible de renommer le répertoire " + manips() + "Test_A"}));
    EXPECT_EQ(root().ST().Items(0).NOM(), "C");
    EXPECT_TRUE(exists("Test_A/a.sau"));
    EXPECT_TRUE(exists("Test_C/c.sau"));
}

TEST_F(TrialTypes, NamesThatWouldShareOrEscapeTheFilesAreRefused)
{
    const struct { const char *name; const char *reason; } refused[] = {
        {"", "vide"},
        {"b", "déjà"},           // B in another letter case
        {"a/b", "contenir"},
        {"a\\b", "contenir"},
        {"c:x", "contenir"},
        {"a\tb", "contenir"},
        {"..", "points"},
        {"...", "points"},
    };
    // This file would have moved if the renaming touched the folders before it checked the name.
    touch("Test_A/a.sau");
    for (const auto &c : refused) {
        try {
            renameTrialType(root(), root().ST().Items(0), QString::fromUtf8(c.name), manips());
            ADD_FAILURE() << "accepted: " << c.name;
        } catch (const Error &error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.reason))) << error.message().toStdString();
        }
        // The cases share one document, so it is checked after each of them; a name changed
        // halfway would also distort the cases that follow.
        EXPECT_EQ(trialTypeNames(root()), QStringList({"A", "B"})) << c.name;
        EXPECT_TRUE(exists("Test_A/a.sau"));
    }
    // Its own name in another letter case is a rename like any other.
    EXPECT_NO_THROW(renameTrialType(root(), root().ST().Items(0), "a", manips()));
}

TEST_F(TrialTypes, ANewTrialTypeNamedLikeAnotherDoesNotTakeTheOthersFilesWhenRenamed)
{
    // Both new trial types are called ST_NUM, at indexes 2 and 3, so one source file name stands
    // for both. Renaming the second must leave the file for the first.
    newTrialType(root());
    newTrialType(root());
    touch("BinSources/ST_NUM.BAS");
    renameTrialType(root(), root().ST().Items(3), "Nouvelle", manips());
    EXPECT_TRUE(exists("BinSources/ST_NUM.BAS"));
}

TEST_F(TrialTypes, DeletingRemovesItsFilesAndTestFolderAndUnassignsItsTrialsEverywhere)
{
    QTemporaryDir outside;
    QFile kept(outside.filePath("garder.sau"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    // BinSources holds files named by position, ST1 for index 0, and files named after the trial
    // type, such as A.BAS. Deleting index 0 has to remove both sorts and leave ST2.
    touch("BinSources/ST1.PAS");
    touch("BinSources/ST1" + platform::sharedLibrarySuffix());
    touch("BinSources/ST1.out");
    touch("BinSources/ST2.PAS");
    touch("BinSources/A.BAS");
    touch("BinSources/A.T91");
    touch("Test_A/essai1/Force.sau");
    // Test_A now holds a link to a folder outside the experiment. A recursive deletion that
    // followed it would remove garder.sau.
    ASSERT_TRUE(QFile::link(outside.path(), manips() + "Test_A/lien"));

    EXPECT_TRUE(deleteTrialType(root(), 0, manips()).isEmpty());
    EXPECT_EQ(trialTypeNames(root()), QStringList({"B"}));
    // The trial keeps its place in the session and its trial type becomes "?", so the trials after
    // it do not shift.
    EXPECT_EQ(trialsOf(root().SESSION()), QStringList({"?", "B"}));
    EXPECT_EQ(trialsOf(root().SUJET().Items(0).SESSION()), QStringList({"?"}));
    for (const char *gone : {"BinSources/ST1.PAS", "BinSources/ST1.out", "BinSources/A.BAS", "BinSources/A.T91", "Test_A"})
        EXPECT_FALSE(exists(gone)) << gone;
    EXPECT_FALSE(exists("BinSources/ST1" + platform::sharedLibrarySuffix()));
    EXPECT_TRUE(exists("BinSources/ST2.PAS")); // later positions keep their names
    EXPECT_TRUE(QFileInfo::exists(kept.fileName())); // the link was not followed
}

TEST_F(TrialTypes, ATestFolderThatCannotBeDeletedIsReported)
{
    touch("Test_A/a.sau");
    // Deleting a file needs write permission on its folder. Without it the folder can still be
    // listed, but a.sau cannot be removed.
    QFile::setPermissions(manips() + "Test_A", QFile::ReadOwner | QFile::ExeOwner);
    const QStringList messages = deleteTrialType(root(), 0, manips());
    // The right is given back before the checks, so the folder can be cleaned up whatever their
    // outcome.
    QFile::setPermissions(manips() + "Test_A", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (QFileInfo::exists(manips() + "Test_A/a.sau")) { // not when the tests run with every right
        EXPECT_EQ(messages, QStringList({"Impossible de supprimer \"" + manips() + "Test_A\""}));
    }
    EXPECT_EQ(trialTypeNames(root()), QStringList({"B"}));
}

TEST_F(TrialTypes, ReplacingByItsOwnCopyKeepsNameAndBlocksAndMovesItToTheEnd)
{
    // The copy is taken first because the replacement removes the trial type it comes from.
    const XmlFragment copy(root().ST().Items(0));
    QStringList messages;
    const TXMLSTType replaced = replaceTrialType(root(), 0, copy, manips(), messages);
    EXPECT_EQ(trialTypeNames(root()), QStringList({"B", "A"}));
    EXPECT_EQ(outline(replaced), QStringList({"NORMAL BLOC - NORMAL"}));
    EXPECT_EQ(replaced.FULLSCREEN(), 1);
    EXPECT_EQ(replaced.STATUSBAR(), 0);
    EXPECT_EQ(replaced.LISTECANAUXENREG().Count(), 0); // the execution options are not copied
    // The replaced trial type counts as deleted, so its trials become "?" and are not attached
    // again to the copy, even though the name is the same.
    EXPECT_EQ(trialsOf(root().SESSION()), QStringList({"?", "B"}));

    // An empty fragment is refused before the trial type at index 0 is removed, as the unchanged
    // list of names shows.
    EXPECT_THROW(replaceTrialType(root(), 0, XmlFragment(), manips(), messages), Error);
    EXPECT_EQ(trialTypeNames(root()), QStringList({"B", "A"}));
}

} // namespace
