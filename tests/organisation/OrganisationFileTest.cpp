// The organisation's INI export and import.

#include "OrganisationFixture.h"

#include "organisation/OrganisationFile.h"
#include "platform/IniFile.h"
#include "platform/TextFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavilo;
using namespace tavilo::document;
using namespace tavilo::organisation;
using platform::IniFile;
using tavilo::test::addSessionOf;
using tavilo::test::loadDocument;
using tavilo::test::trialsOf;

namespace {

// A plain copy of one session's values. The defaulted comparison lets whole lists of sessions be
// compared in one expectation, and the copy does not follow later changes to the document.
struct SessionContent
{
    QString name;
    QStringList trials;
    bool operator==(const SessionContent &) const = default;
};

std::vector<SessionContent> sessionsOf(const TXMLROOTType &root)
{
    std::vector<SessionContent> result;
    for (const TXMLSESSIONType session : root.SESSION())
        result.push_back({session.NOM(), trialsOf(session)});
    return result;
}

// The root is passed by value and still the caller's document changes: it is a handle on the node,
// not a copy of the tree.
void fillTwoSessions(TXMLROOTType root)
{
    addSessionOf(root, QStringLiteral("S1"), {"A"});
    TXMLSESSIONType second = addSessionOf(root, QStringLiteral("S2"), {"T1", "T2"});
    // Items counts from 0, so this is T2. It alone departs from the defaults, in both fields, so
    // an export that swapped or lost one of them would show.
    second.ESSAI().Items(1).setMODEDEM(QStringLiteral("Automatique"));
    second.ESSAI().Items(1).setETAT(QStringLiteral("EFFECTUE"));
}

} // namespace

TEST(OrganisationFile, TrialValuesSplitAtTheFirstTwoSemicolons)
{
    struct Case
    {
        const char *value;
        TrialValues expected;
    };
    // Whatever is left after the last cut is the state. "A;Manuel" is cut once: A is the type, the
    // remainder "Manuel" becomes the state and the start mode stays empty. With no semicolon the
    // whole text is the state, and a third semicolon remains inside it, as in "C;D".
    const Case cases[] = {
        {"A;Manuel;EFFECTUE", {"A", "Manuel", "EFFECTUE"}},
        {"A;Manuel", {"A", "", "Manuel"}},
        {"EFFECTUE", {"", "", "EFFECTUE"}},
        {"A;B;C;D", {"A", "B", "C;D"}},
        {";;", {"", "", ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        const TrialValues values = splitTrialValue(QString::fromUtf8(c.value));
        EXPECT_EQ(values.trialType, c.expected.trialType);
        EXPECT_EQ(values.startMode, c.expected.startMode);
        EXPECT_EQ(values.state, c.expected.state);
    }
}

TEST(OrganisationFile, ExportWritesOneSectionPerSessionIntoTheFileAsItIs)
{
    auto protocol = loadDocument();
    fillTwoSessions(protocol->root());

    // The comment and the section [Autre] belong to someone else and must come through the export
    // unchanged.
    IniFile ini = IniFile::fromText(QStringLiteral("; réglages\n[Autre]\nCle=1\n"));
    writeOrganisation(protocol->root(), ini);
    // New sections are appended, with an empty line before each one, and trial keys count from 1.
    EXPECT_EQ(ini.lines(), (QStringList{"; réglages", "[Autre]", "Cle=1", "", "[SESSION1]",
                                        "NOM=S1", "Essai1=A;Manuel;NON EFFECTUE", "",
                                        "[SESSION2]", "NOM=S2", "Essai1=T1;Manuel;NON EFFECTUE",
                                        "Essai2=T2;Automatique;EFFECTUE"}));
}

TEST(OrganisationFile, ExportForgetsWhatAnEarlierLargerExportLeft)
{
    // Left in place, "Essai3" and "SESSION3" would come back as a trial and
    // a session on the next import.
    IniFile ini = IniFile::fromText(QStringLiteral(
        "[SESSION1]\nNOM=Old\nEssai1=X;Manuel;EFFECTUE\nEssai2=X;Manuel;EFFECTUE\n"
        "Essai3=X;Manuel;EFFECTUE\nNote=garde\n[SESSION2]\nNOM=Old2\n[SESSION3]\nNOM=Old3\n"
        "[Autre]\nCle=1\n"));
    auto protocol = loadDocument();
    addSessionOf(protocol->root(), QStringLiteral("S1"), {"A"});
    writeOrganisation(protocol->root(), ini);

    // The section is updated in place: NOM and Essai1 are rewritten, the surplus Essai2 and Essai3
    // go, and Note stays because it is not a key of the organisation.
    EXPECT_EQ(ini.keys(u"SESSION1"), (QStringList{"NOM", "Essai1", "Note"}));
    // The document has a single session, so the sections numbered above 1 are removed whole.
    EXPECT_FALSE(ini.hasSection(u"SESSION2"));
    EXPECT_FALSE(ini.hasSection(u"SESSION3"));
    EXPECT_EQ(ini.value(u"Autre", u"Cle"), QStringLiteral("1"));

    // Reading the file back into a fresh document shows that no leftover can return as a session
    // or trial.
    auto imported = loadDocument();
    ASSERT_TRUE(readOrganisation(imported->root(), ini));
    EXPECT_EQ(sessionsOf(imported->root()), sessionsOf(protocol->root()));
}

TEST(OrganisationFile, ExportThenImportGivesBackTheSameSessions)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("orga.ini"));
    auto protocol = loadDocument();
    fillTwoSessions(protocol->root());
    // A session without trials is written as a section with just its name, and must not be taken
    // for the end of the list on import.
    addSessionOf(protocol->root(), QStringLiteral("Vide"), {});
    exportOrganisation(protocol->root(), path);

    auto imported = loadDocument();
    // This session must disappear: an import replaces the sessions present, it does not add to
    // them.
    addSessionOf(imported->root(), QStringLiteral("Disparait"), {"B", "B"});
    EXPECT_TRUE(importOrganisation(imported->root(), path));
    EXPECT_EQ(sessionsOf(imported->root()), sessionsOf(protocol->root()));
}

TEST(OrganisationFile, ImportFollowsTheSectionAndKeyNumbering)
{
    struct Case
    {
        const char *what;
        const char *text;
        // What readOrganisation returns: whether the file held an organisation and the document
        // was replaced.
        bool changed;
        std::vector<SessionContent> expected;
    };
    // The content each case starts from, in the form trialsOf gives, to be found again when the
    // import is declined.
    const std::vector<SessionContent> untouched{{"Initiale", {"B|Manuel|NON EFFECTUE"}}};
    // Sections and keys are looked up by number from 1, and the first gap ends the search: without
    // SESSION2, SESSION3 is not reached, and an empty Essai2 hides Essai3. [session1] is found in
    // any case, but the fallback name is the one searched for, "SESSION1", not the file's
    // spelling.
    const Case cases[] = {
        {"a first section SESSION2 changes nothing", "[SESSION2]\nNOM=S2\nEssai1=A;Manuel;EFFECTUE\n",
         false, untouched},
        {"a file without sessions changes nothing", "[Autre]\nx=1\n", false, untouched},
        {"the first missing number ends the import",
         "[SESSION1]\nNOM=S1\n[SESSION3]\nNOM=S3\nEssai1=A;Manuel;EFFECTUE\n", true, {{"S1", {}}}},
        {"a missing name is the section's",
         "[session1]\nEssai1=A;Automatique;EFFECTUE\n", true,
         {{"SESSION1", {"A|Automatique|EFFECTUE"}}}},
        {"an empty key ends the trials",
         "[SESSION1]\nNOM=S\nEssai1=A;Manuel\nEssai2=\nEssai3=B;Manuel;EFFECTUE\n", true,
         {{"S", {"A||Manuel"}}}},
        {"values are stored as read",
         "[SESSION1]\nNOM=S\nEssai1=Inconnu;Parfois;PEUT-ETRE\nEssai2=seul\n", true,
         {{"S", {"Inconnu|Parfois|PEUT-ETRE", "||seul"}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto protocol = loadDocument();
        addSessionOf(protocol->root(), QStringLiteral("Initiale"), {"B"});
        EXPECT_EQ(readOrganisation(protocol->root(), IniFile::fromText(QString::fromUtf8(c.text))),
                  c.changed);
        EXPECT_EQ(sessionsOf(protocol->root()), c.expected);
    }
}

TEST(OrganisationFile, ImportingAMissingFileDoesNothing)
{
    QTemporaryDir dir;
    auto protocol = loadDocument();
    addSessionOf(protocol->root(), QStringLiteral("S"), {"A"});
    // Adding the session marked the document as modified; the flag is cleared so that the last
    // check concerns the import alone.
    protocol->setModified(false);
    EXPECT_FALSE(importOrganisation(protocol->root(), dir.filePath(QStringLiteral("absent.ini"))));
    EXPECT_EQ(protocol->root().SESSION().Count(), 1);
    EXPECT_FALSE(protocol->isModified());
}

TEST(OrganisationFile, TheProposedFileReplacesTheDocumentsExtension)
{
    EXPECT_EQ(proposedExportPath(QStringLiteral("/manips/reaction.tvl")),
              QStringLiteral("/manips/reaction.ini"));
    // The dot belongs to the folder, not to an extension, so ".ini" is appended instead of
    // replacing everything after "/manips".
    EXPECT_EQ(proposedExportPath(QStringLiteral("/manips.2024/reaction")),
              QStringLiteral("/manips.2024/reaction.ini"));
}

// A value the document cannot hold (a control character) stops the import
// with the document exactly as it was, rather than half replaced.
TEST(OrganisationFile, AnImportThatFailsChangesNothing)
{
    auto protocol = tavilo::test::loadDocument();
    TXMLROOTType root = protocol->root();
    tavilo::test::addSessionOf(root, QStringLiteral("Avant"), {QStringLiteral("A")});
    protocol->setModified(false);
    const QByteArray before = protocol->serialize();
    // The bad value sits in the last trial of the second session, after valid content. An import
    // that replaced sessions while reading would have altered the document by the time it failed.
    const IniFile ini = IniFile::fromText(QStringLiteral("[SESSION1]\nNOM=S1\nEssai1=A;Manuel;NON EFFECTUE\n"
                                                         "[SESSION2]\nNOM=S2\nEssai1=B;Manuel;\x01\n"));
    EXPECT_THROW(readOrganisation(root, ini), tavilo::Error);
    // Comparing the serialized bytes covers the whole tree, including anything outside the
    // sessions.
    EXPECT_EQ(protocol->serialize(), before);
    EXPECT_FALSE(protocol->isModified());
}
