// Subjects: names, their folders and parameter files on disk, attributes,
// and copying the organisation to and from them.

#include "OrganisationFixture.h"

#include "organisation/ParameterFile.h"
#include "organisation/Subjects.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavilo;
using namespace tavilo::document;
using namespace tavilo::organisation;
using tavilo::test::addSessionOf;
using tavilo::test::loadDocument;
using tavilo::test::trialsOf;

namespace {

// An experiments directory and a document directory in a temporary folder.
class SubjectsOnDisk : public ::testing::Test
{
protected:
    // Runs before each test, with a new temporary folder and document, so files left by one test
    // are not met by another. An ASSERT failing here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QDir(m_dir.path()).mkpath(QStringLiteral("manips"));
        QDir(m_dir.path()).mkpath(QStringLiteral("doc"));
        // The trailing slash is needed: manips() and doc() append the name to the directory with
        // no separator of their own.
        places.experimentsDirectory = m_dir.filePath(QStringLiteral("manips")) + u'/';
        places.documentDirectory = m_dir.filePath(QStringLiteral("doc")) + u'/';
        protocol = loadDocument();
    }

    QString manips(const QString &name) const { return places.experimentsDirectory + name; }
    QString doc(const QString &name) const { return places.documentDirectory + name; }

    // Returns nothing because ASSERT_TRUE can only be used in a void function. The file is opened
    // without text mode, so "\r\n" in the bytes is written as given on any platform.
    static void writeFile(const QString &path, const QByteArray &bytes = "x")
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A file that cannot be opened reads as empty. Comparing with a content that is not empty
    // therefore also fails when the file is gone.
    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Asks the current document each time, so it stays right in a test that replaces the document
    // halfway.
    TXMLROOTType root() const { return protocol->root(); }

    // Deletes the folder and its content when the fixture is destroyed. Declared first, it is
    // destroyed last, after the document.
    QTemporaryDir m_dir;
    SubjectPlaces places;
    std::unique_ptr<ProtocolDocument> protocol;
};

QStringList subjectNames(const TXMLROOTType &root)
{
    QStringList names;
    for (const TXMLSUJETType subject : root.SUJET())
        names << subject.NOM();
    return names;
}

} // namespace

TEST_F(SubjectsOnDisk, NewSubjectsAreProposedByNumberAndNamedUniquelyInAnyCase)
{
    // The proposal is the number of subjects plus one, so an empty document gives SUJET1.
    EXPECT_EQ(proposedSubjectName(root()), QStringLiteral("SUJET1"));
    const TXMLSUJETType first = addSubject(root(), QStringLiteral("SUJET1"), places);
    // The parameter file is named after the subject in the document's directory. The path is
    // stored even though no such file exists yet.
    EXPECT_EQ(first.PARAMSFILEPATH(), doc(QStringLiteral("SUJET1.prm")));
    addSubject(root(), QStringLiteral("Paul"), places);
    addSubject(root(), QStringLiteral("Anne"), places);
    // Paul and Anne count as well: three subjects give number 4, although SUJET2 and SUJET3 are
    // free.
    EXPECT_EQ(proposedSubjectName(root()), QStringLiteral("SUJET4"));

    // Names differing only in case would share one folder on a file system that ignores case, so
    // "paul" is refused beside "Paul".
    try {
        addSubject(root(), QStringLiteral("paul"), places);
        ADD_FAILURE() << "accepted";
    } catch (const Error &error) {
        EXPECT_EQ(error.message(), DuplicateSubjectMessage);
    }
    EXPECT_EQ(subjectNames(root()), (QStringList{"SUJET1", "Paul", "Anne"}));
}

TEST_F(SubjectsOnDisk, NamesThatWouldLeaveTheExperimentsDirectoryAreRefused)
{
    // Names that are blank, or made only of dots and spaces, are refused, as are both kinds of
    // slash, the drive colon and control characters. The separators of either system count
    // everywhere, whichever one runs the test.
    const char *refused[] = {"", "  ", ".", "..", "...", ". .", "a/b", "../x", "a\\b", "..\\x",
                             "C:x", "a\nb", "/etc"};
    for (const char *name : refused) {
        SCOPED_TRACE(name);
        EXPECT_THROW(addSubject(root(), QString::fromUtf8(name), places), Error);
        // The directory function makes the same check by itself, because a name read from a
        // document has not gone through addSubject.
        EXPECT_THROW(subjectDataDirectory(places.experimentsDirectory, QString::fromUtf8(name)),
                     Error);
    }
    // A refused name must not leave a half-made subject behind.
    EXPECT_EQ(root().SUJET().Count(), 0);

    // Dots are allowed within a name or in front of it; it is a name made of nothing else that is
    // refused.
    const char *accepted[] = {"a..b", "Jean-Luc", "Élodie 2", ".cache"};
    for (const char *name : accepted) {
        SCOPED_TRACE(name);
        EXPECT_NO_THROW(addSubject(root(), QString::fromUtf8(name), places));
        EXPECT_EQ(subjectDataDirectory(places.experimentsDirectory, QString::fromUtf8(name)),
                  manips(QString::fromUtf8(name)));
    }

    addSubject(root(), QStringLiteral("Marc"), places);
    // The new subject is the last one; the four accepted above put it at index 4.
    const int marc = root().SUJET().Count() - 1;
    // Renaming applies the same rule as adding, and the old name stays when the new one is
    // refused.
    EXPECT_THROW(renameSubject(root(), marc, QStringLiteral("../Marc"), places), Error);
    EXPECT_EQ(root().SUJET().Items(marc).NOM(), QStringLiteral("Marc"));
}

TEST_F(SubjectsOnDisk, RenamingMovesTheDataDirectoryAndTheParameterFile)
{
    addSubject(root(), QStringLiteral("Paul"), places);
    addSubject(root(), QStringLiteral("Anne"), places);
    // Only Paul gets data on disk. The file lies in a subfolder, so finding it under the new name
    // shows that the whole folder moved.
    QDir().mkpath(manips(QStringLiteral("Paul/session1")));
    writeFile(manips(QStringLiteral("Paul/session1/EAN1_1.sau")));
    writeFile(doc(QStringLiteral("Paul.prm")), "P1;P2\r\n1;2\r\n");

    // The returned list holds what could not be done on disk; an empty one means that the folder
    // and the file both followed.
    EXPECT_EQ(renameSubject(root(), 0, QStringLiteral("Pierre"), places), QStringList());
    // A handle on the node: the later rename to "PIERRE" is seen through it without fetching the
    // subject again.
    const TXMLSUJETType subject = root().SUJET().Items(0);
    EXPECT_EQ(subject.NOM(), QStringLiteral("Pierre"));
    EXPECT_EQ(subject.PARAMSFILEPATH(), doc(QStringLiteral("Pierre.prm")));
    EXPECT_TRUE(QFileInfo::exists(manips(QStringLiteral("Pierre/session1/EAN1_1.sau"))));
    EXPECT_FALSE(QFileInfo::exists(manips(QStringLiteral("Paul"))));
    EXPECT_TRUE(QFileInfo::exists(doc(QStringLiteral("Pierre.prm"))));
    EXPECT_FALSE(QFileInfo::exists(doc(QStringLiteral("Paul.prm"))));

    // Its own name in other letters is fine; another subject's is not.
    EXPECT_EQ(renameSubject(root(), 0, QStringLiteral("PIERRE"), places), QStringList());
    // A subject is not a duplicate of itself, so the search for a taken name has to leave out the
    // one being renamed.
    EXPECT_EQ(subject.NOM(), QStringLiteral("PIERRE"));
    for (const char *taken : {"Anne", "anne", "ANNE"}) {
        try {
            renameSubject(root(), 0, QString::fromUtf8(taken), places);
            ADD_FAILURE() << taken << " accepted";
        } catch (const Error &error) {
            EXPECT_EQ(error.message(), DuplicateSubjectMessage);
        }
    }
    // The refused renames changed neither of the names.
    EXPECT_EQ(subjectNames(root()), (QStringList{"PIERRE", "Anne"}));
}

TEST_F(SubjectsOnDisk, RenamingGoesOnWhenTheDirectoryCannotFollow)
{
    addSubject(root(), QStringLiteral("Paul"), places);
    addSubject(root(), QStringLiteral("Anne"), places);

    // No data directory: nothing on disk, the document still changes.
    EXPECT_EQ(renameSubject(root(), 1, QStringLiteral("Annie"), places), QStringList());
    // The stored path follows the new name even when there is no file to move.
    EXPECT_EQ(root().SUJET().Items(1).PARAMSFILEPATH(), doc(QStringLiteral("Annie.prm")));
    // Renaming does not create a folder where there was none.
    EXPECT_FALSE(QFileInfo::exists(manips(QStringLiteral("Annie"))));

    // A folder of the new name already holds data: neither is touched.
    QDir().mkpath(manips(QStringLiteral("Paul")));
    QDir().mkpath(manips(QStringLiteral("Jean")));
    writeFile(manips(QStringLiteral("Jean/autre.sau")));
    // The failure comes back as a message naming the old folder and not as an exception, because
    // the rename in the document still goes through.
    EXPECT_EQ(renameSubject(root(), 0, QStringLiteral("Jean"), places),
              QStringList{QStringLiteral("Impossible de renommer le repertoire \"")
                          + manips(QStringLiteral("Paul")) + u'"'});
    // The document has the new name while the disk kept both folders, with the file in Jean
    // intact: the two are neither merged nor overwritten.
    EXPECT_EQ(root().SUJET().Items(0).NOM(), QStringLiteral("Jean"));
    EXPECT_TRUE(QFileInfo::exists(manips(QStringLiteral("Paul"))));
    EXPECT_TRUE(QFileInfo::exists(manips(QStringLiteral("Jean/autre.sau"))));
}

TEST_F(SubjectsOnDisk, DeletingAsksThenRemovesTheDataDirectoryButNotTheParameterFile)
{
    addSubject(root(), QStringLiteral("Paul"), places);
    addSubject(root(), QStringLiteral("Anne"), places);
    QDir().mkpath(manips(QStringLiteral("Paul/s1/deep")));
    writeFile(manips(QStringLiteral("Paul/s1/deep/a.sau")));
    writeFile(doc(QStringLiteral("Paul.prm")));

    QStringList asked;
    // Makes a callback that gives a fixed answer and notes the question. The inner lambda holds
    // its own copy of yes, which would otherwise be gone once the outer call returns; asked
    // outlives both and can be held by reference.
    auto answer = [&asked](bool yes) {
        return [&asked, yes](const QString &question) {
            asked << question;
            return yes;
        };
    };
    // Answering no stops before anything is removed, in the document or on disk.
    DeleteOutcome outcome = deleteSubject(root(), 0, places.experimentsDirectory, answer(false));
    EXPECT_FALSE(outcome.deleted);
    EXPECT_EQ(subjectNames(root()), (QStringList{"Paul", "Anne"}));
    EXPECT_TRUE(QFileInfo::exists(manips(QStringLiteral("Paul/s1/deep/a.sau"))));

    outcome = deleteSubject(root(), 0, places.experimentsDirectory, answer(true));
    EXPECT_TRUE(outcome.deleted);
    EXPECT_TRUE(outcome.messages.isEmpty());
    // One question per call: the first for the refused deletion, the second for the accepted one.
    EXPECT_EQ(asked, (QStringList{DeleteSubjectQuestion, DeleteSubjectQuestion}));
    EXPECT_EQ(subjectNames(root()), QStringList{"Anne"});
    EXPECT_FALSE(QFileInfo::exists(manips(QStringLiteral("Paul"))));
    // The parameter file stays beside the document, so a subject added again as Paul would find it
    // at the same path.
    EXPECT_TRUE(QFileInfo::exists(doc(QStringLiteral("Paul.prm"))));

    // Without a data directory the subject simply goes.
    outcome = deleteSubject(root(), 0, places.experimentsDirectory, answer(true));
    EXPECT_TRUE(outcome.deleted);
    EXPECT_EQ(root().SUJET().Count(), 0);
}

TEST_F(SubjectsOnDisk, DeletingFollowsNoLinkOutOfTheExperimentsDirectory)
{
    const QString elsewhere = m_dir.filePath(QStringLiteral("elsewhere"));
    QDir().mkpath(elsewhere);
    writeFile(elsewhere + QStringLiteral("/precious.sau"));
    // The subject's data folder is a link to a folder outside the experiments directory.
    ASSERT_TRUE(QFile::link(elsewhere, manips(QStringLiteral("Paul"))));
    addSubject(root(), QStringLiteral("Paul"), places);

    // A document from elsewhere may carry a name no dialog would accept.
    TXMLSUJETType foreign = root().SUJET().Add();
    // Joined to the experiments directory, ".." is its parent: here the temporary folder, with
    // everything the test has made.
    foreign.setNOM(QStringLiteral(".."));

    EXPECT_TRUE(deleteSubject(root(), 0, places.experimentsDirectory, [](const QString &) {
                    return true;
                }).messages.isEmpty());
    // isSymLink looks at the link itself, where exists() would follow it. Only the link has been
    // removed, and its target keeps its file.
    EXPECT_FALSE(QFileInfo(manips(QStringLiteral("Paul"))).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(elsewhere + QStringLiteral("/precious.sau")));

    // Paul is gone, so index 0 is now the subject named "..".
    const DeleteOutcome outcome = deleteSubject(root(), 0, places.experimentsDirectory,
                                                [](const QString &) { return true; });
    EXPECT_TRUE(outcome.deleted);
    // The subject leaves the document, and the folder that was refused on disk is reported in a
    // single message.
    EXPECT_EQ(outcome.messages.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(places.experimentsDirectory));
    EXPECT_TRUE(QFileInfo::exists(elsewhere + QStringLiteral("/precious.sau")));
}

// Once a document is open, the experiments directory is the document's own
// folder: a subject named like a file there (the protocol document itself)
// must not take that file with it.
TEST_F(SubjectsOnDisk, AnOrdinaryFileOfTheSubjectsNameIsNeitherRenamedNorDeleted)
{
    // Both directories become one, so the subject's data folder would have the very path of the
    // protocol file.
    places.experimentsDirectory = places.documentDirectory;
    writeFile(doc(QStringLiteral("protocole.tvl")), "<ROOT />");
    addSubject(root(), QStringLiteral("protocole.tvl"), places);

    // One message and no more: the missing parameter file is not reported.
    const QStringList renamed = renameSubject(root(), 0, QStringLiteral("Paul"), places);
    ASSERT_EQ(renamed.size(), 1);
    EXPECT_TRUE(renamed[0].startsWith(QStringLiteral("Impossible de renommer le repertoire \"")));
    EXPECT_TRUE(renamed[0].contains(QStringLiteral("n'est pas un répertoire"))) << renamed[0].toStdString();
    // As with a folder that cannot follow, the document takes the new name all the same.
    EXPECT_EQ(root().SUJET().Items(0).NOM(), QStringLiteral("Paul"));
    EXPECT_EQ(readFile(doc(QStringLiteral("protocole.tvl"))), QByteArray("<ROOT />"));
    EXPECT_FALSE(QFileInfo::exists(doc(QStringLiteral("Paul"))));

    // Gives the subject the file's name back, so that the deletion below meets the file again.
    renameSubject(root(), 0, QStringLiteral("protocole.tvl"), places);
    const DeleteOutcome outcome =
        deleteSubject(root(), 0, places.experimentsDirectory, [](const QString &) { return true; });
    EXPECT_TRUE(outcome.deleted);
    ASSERT_EQ(outcome.messages.size(), 1);
    EXPECT_TRUE(outcome.messages[0].startsWith(QStringLiteral("Impossible de supprimer \"")));
    // The content is compared, so a file emptied or created anew would be noticed too.
    EXPECT_EQ(readFile(doc(QStringLiteral("protocole.tvl"))), QByteArray("<ROOT />"));
}

// PARAMSFILEPATH comes from the document: a folder copied from another
// experiment still names the other one's file, and a hand-edited one may
// name anything. Only the subject's own ".prm" beside the document moves.
TEST_F(SubjectsOnDisk, OnlyTheParameterFileBesideTheDocumentMovesWithTheSubject)
{
    const QString original = m_dir.filePath(QStringLiteral("original"));
    QDir().mkpath(original);
    // Each path fails for its own reason: the right name in another folder, another name in the
    // document's folder, and the right name one folder above it.
    const QString foreignFiles[] = {original + QStringLiteral("/Paul.prm"), doc(QStringLiteral("notes.txt")),
                                    m_dir.filePath(QStringLiteral("Paul.prm"))};
    for (const QString &foreign : foreignFiles) {
        SCOPED_TRACE(foreign.toStdString());
        // A new document for each path, so that "Paul" can be added again without being a
        // duplicate.
        protocol = tavilo::test::loadDocument();
        writeFile(foreign, "P1\r\n");
        TXMLSUJETType subject = addSubject(root(), QStringLiteral("Paul"), places);
        // Replaces the path that addSubject has just set, as a copied or edited document would.
        subject.setPARAMSFILEPATH(foreign);
        const QStringList messages = renameSubject(root(), 0, QStringLiteral("Pierre"), places);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(QStringLiteral("n'a pas été renommé"))) << messages[0].toStdString();
        EXPECT_TRUE(QFileInfo::exists(foreign));
        EXPECT_FALSE(QFileInfo::exists(doc(QStringLiteral("Pierre.prm"))));
        // Nothing was moved, and still the stored path is that of the new name beside the
        // document, no longer the foreign file.
        EXPECT_EQ(subject.PARAMSFILEPATH(), doc(QStringLiteral("Pierre.prm")));
    }
}

TEST_F(SubjectsOnDisk, AttributesAreRebuiltFromTheEditorRowsWithoutEmptyNames)
{
    TXMLSUJETType subject = addSubject(root(), QStringLiteral("Paul"), places);
    // The row with an empty name is dropped along with its value, while an empty value under a
    // name is kept.
    setSubjectAttributes(subject, {{"Age", "27"}, {"", "perdu"}, {"Main", ""}});
    EXPECT_EQ(subjectAttributes(subject),
              (QList<SubjectAttribute>{{"Age", "27"}, {"Main", ""}}));
    // The list is rebuilt, not merged: Age is missing from the new rows and so disappears.
    setSubjectAttributes(subject, {{"Main", "gauche"}});
    EXPECT_EQ(subjectAttributes(subject), (QList<SubjectAttribute>{{"Main", "gauche"}}));
}

TEST_F(SubjectsOnDisk, TheOrganisationGoesToSubjectsAndComesBackAsDeepCopies)
{
    TXMLSESSIONType s1 = addSessionOf(root(), QStringLiteral("S1"), {"A", "B"});
    s1.ESSAI().Items(0).setETAT(QStringLiteral("EFFECTUE"));
    addSessionOf(root(), QStringLiteral("S2"), {"B"});
    TXMLSUJETType paul = addSubject(root(), QStringLiteral("Paul"), places);
    TXMLSUJETType anne = addSubject(root(), QStringLiteral("Anne"), places);
    addSessionOf(root(), QStringLiteral("Ancienne"), {"A"}); // moved under Anne below
    // Index 2 is "Ancienne". Anne receives it twice and the document then drops it, leaving S1 and
    // S2 at the top.
    anne.SESSION().AddCopy(root().SESSION().Items(2));
    anne.SESSION().AddCopy(root().SESSION().Items(2));
    root().SESSION().Delete(2);

    // The list holds subject indexes: 1 is Anne alone. Her two old sessions are replaced, and Paul
    // gets none.
    applyOrganisationToSubjects(root(), {1});
    ASSERT_EQ(anne.SESSION().Count(), 2);
    EXPECT_EQ(anne.SESSION().Items(0).NOM(), QStringLiteral("S1"));
    // The state is copied as it is, so the trial already done stays done, unlike in a paste from
    // the clipboard.
    EXPECT_EQ(trialsOf(anne.SESSION().Items(0)),
              (QStringList{"A|Manuel|EFFECTUE", "B|Manuel|NON EFFECTUE"}));
    EXPECT_EQ(paul.SESSION().Count(), 0);

    // Copies, not shared nodes: changing the document leaves Anne's alone.
    s1.ESSAI().Items(1).setNOMST(QStringLiteral("Z"));
    EXPECT_EQ(anne.SESSION().Items(0).ESSAI().Items(1).NOMST(), QStringLiteral("B"));

    const QList<SubjectTrialRow> rows = subjectTrialRows(anne);
    ASSERT_EQ(rows.size(), 3);
    // Rows are numbered from 1 across the sessions: A and B of S1 are 1 and 2, so the only trial
    // of S2 is 3.
    EXPECT_EQ(rows[2].number, 3);
    EXPECT_EQ(rows[2].session, QStringLiteral("S2"));
    EXPECT_EQ(rows[2].trialType, QStringLiteral("B"));

    // The document now has three sessions, so finding one after the import shows that all of them
    // were replaced.
    addSessionOf(root(), QStringLiteral("S3"), {"A"});
    paul.SESSION().AddCopy(root().SESSION().Items(1));
    importOrganisationFromSubject(root(), 0);
    ASSERT_EQ(root().SESSION().Count(), 1);
    EXPECT_EQ(root().SESSION().Items(0).NOM(), QStringLiteral("S2"));
    // The import copies: Paul keeps his own session.
    EXPECT_EQ(paul.SESSION().Count(), 1);
}

TEST_F(SubjectsOnDisk, TheParameterGridFollowsTheFileAndNamesUnknownChannels)
{
    const QString path = doc(QStringLiteral("Paul.prm"));
    // The lines differ in length on purpose. "4;5;" gives two cells because the last semicolon
    // closes a cell without opening another, and "7" counts as a row although no line end follows
    // it.
    writeFile(path, "P1;P2;X\r\n1;2;3\r\n4;5;\r\n7");
    ParameterTable table = loadParameterTable(root(), path);
    EXPECT_TRUE(table.visible);
    // The column for the unknown channel X is still shown; it only adds a message.
    EXPECT_EQ(table.header, (QStringList{"P1", "P2", "X"}));
    // Short rows are not filled up to the width of the header.
    EXPECT_EQ(table.rows, (QList<QStringList>{{"1", "2", "3"}, {"4", "5"}, {"7"}}));
    EXPECT_EQ(table.messages,
              QStringList{QStringLiteral("Le canal X n'existe pas ou n'est pas un paramètre")});

    // The pure internal channel is no parameter.
    writeFile(path, "Pur;P2\r\n");
    table = loadParameterTable(root(), path);
    EXPECT_EQ(table.messages, QStringList{unknownParameterMessage(QStringLiteral("Pur"))});
    EXPECT_TRUE(table.rows.isEmpty());

    // An empty file is not a missing one: the grid is shown, with the document's parameter
    // channels as its header. Pur is left out because its kind is not PARAMETRE.
    writeFile(path, "");
    table = loadParameterTable(root(), path);
    EXPECT_TRUE(table.visible);
    EXPECT_EQ(table.header, (QStringList{"P1", "P2"}));
    EXPECT_TRUE(table.rows.isEmpty() && table.messages.isEmpty());

    // Without a file, or without a path at all, there is no grid to show.
    EXPECT_FALSE(loadParameterTable(root(), doc(QStringLiteral("absent.prm"))).visible);
    EXPECT_FALSE(loadParameterTable(root(), QString()).visible);
    // The higher index goes first, since deleting 0 would shift the others. Only Pur remains, and
    // with no parameter channel the grid is hidden although the file is there.
    root().CANINT().Delete(2);
    root().CANINT().Delete(0);
    EXPECT_FALSE(loadParameterTable(root(), path).visible);
}

TEST(ParameterFile, CellsFollowTheSemicolons)
{
    // A semicolon ends a cell. At the end of the line it therefore adds no empty cell, between two
    // others it keeps one, and an empty line has no cell at all.
    EXPECT_EQ(splitParameterLine(QStringLiteral("a;b;c")), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(splitParameterLine(QStringLiteral("a;b;")), (QStringList{"a", "b"}));
    EXPECT_EQ(splitParameterLine(QStringLiteral("a;;b")), (QStringList{"a", "", "b"}));
    EXPECT_EQ(splitParameterLine(QString()), QStringList());
}
