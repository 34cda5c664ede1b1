// Renaming and removing a channel across trial types: bindings, block
// parameters, lists, curves, and which code is expanded again.

#include "support/TestDocument.h"

#include "codegen/DescriptionFile.h"
#include "hardware/ChannelTable.h"
#include "hardware/edits/ChannelRenaming.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

using namespace tavilo;
using namespace tavilo::document;
using testsupport::documentWith;
using testsupport::loadXml;

namespace {

// Code that no expansion produces: a function still holding it was not
// expanded again.
const QString Stale = QStringLiteral("stale");

// Channel A appears in every place a rename must reach: a block condition, an input, a function
// parameter, both lists, and curves as ordinate and as abscissa. It is repeated in the recording
// list and in the graphs to show how many matches are changed. f3 has an input slot with an empty
// name and no link to A, which makes it the control for expansions that should not happen. The
// code starts as "stale" everywhere.
const QByteArray kTrialType = R"xml(
  <ST NOM="T">
    <BLOC NOM="x" GENRE="IF" PARAM1="A" PARAM2="&gt;" PARAM3="0" ADBASICCODE1="" ADBASICCODE2="" DELPHICODE1="" DELPHICODE2="">
      <FONCTION GENRE="T" TITRE="f1" FICHIER="GainOffset" DUREE="0">
        <ENTREE NOM="A" /><SORTIE NOM="B" /><PARAM NOM="2" /><PARAM NOM="1" />
        <ADBASIC><CODE TEXT="stale" /></ADBASIC><PASCAL><CODE TEXT="stale" /></PASCAL>
      </FONCTION>
      <BLOC NOM="y" GENRE="NORMAL" PARAM1="" PARAM2="" PARAM3="" ADBASICCODE1="" ADBASICCODE2="" DELPHICODE1="" DELPHICODE2="">
        <FONCTION GENRE="T" TITRE="f2" FICHIER="Seuil" DUREE="0">
          <ENTREE NOM="C" /><SORTIE NOM="D" /><PARAM NOM="A" />
          <ADBASIC><CODE TEXT="stale" /></ADBASIC><PASCAL><CODE TEXT="stale" /></PASCAL>
        </FONCTION>
        <FONCTION GENRE="T" TITRE="f3" FICHIER="GainOffset" DUREE="0">
          <ENTREE NOM="" /><SORTIE NOM="D" /><PARAM NOM="1" /><PARAM NOM="0" />
          <ADBASIC><CODE TEXT="stale" /></ADBASIC><PASCAL><CODE TEXT="stale" /></PASCAL>
        </FONCTION>
      </BLOC>
    </BLOC>
    <LISTECANAUXENREG NOMCANAL="A" /><LISTECANAUXENREG NOMCANAL="B" /><LISTECANAUXENREG NOMCANAL="A" />
    <LISTECANAUXVISU NOMCANAL="A" />
    <GRAPHES GENRE="Oscillo" TEMPSVISU="1" ECHELLEYAUTO="1" YMIN="0" YMAX="1" ECHELLEXAUTO="1" XMIN="0" XMAX="1">
      <COURBES NOMCANALORDO="B" NOMCANALABSC="temps" COLOR="1" />
      <COURBES NOMCANALORDO="A" NOMCANALABSC="temps" COLOR="2" />
      <COURBES NOMCANALORDO="A" NOMCANALABSC="temps" COLOR="3" />
    </GRAPHES>
    <GRAPHES GENRE="Y=f(X)" TEMPSVISU="1" ECHELLEYAUTO="1" YMIN="0" YMAX="1" ECHELLEXAUTO="1" XMIN="0" XMAX="1">
      <COURBES NOMCANALORDO="C" NOMCANALABSC="A" COLOR="4" />
      <COURBES NOMCANALORDO="A" NOMCANALABSC="C" COLOR="5" />
    </GRAPHES>
  </ST>)xml";

class ChannelRenaming : public testsupport::ConfiguredTest
{
protected:
    void SetUp() override
    {
        ConfiguredTest::SetUp();
        // The same trial type is loaded twice, so a rename that stopped after the first one would
        // be noticed.
        protocol = loadXml(documentWith(kTrialType + kTrialType));
    }

    TXMLSTType trialType(int i = 0) const { return protocol->root().ST().Items(i); }
    TXMLBLOCType block() const { return trialType().BLOC().Items(0); }
    // Function 0 sits in the outer IF block, while 1 and 2 are the first and second functions of
    // the block nested in it. Tests on 1 and 2 therefore also cover the descent into nested
    // blocks.
    TXMLFONCTIONType function(int i) const
    {
        return i == 0 ? block().FONCTION().Items(0) : block().BLOC().Items(0).FONCTION().Items(i - 1);
    }
    QString code(int i) const { return function(i).ADBASIC().lines(CodeSection::CODE).join(u'|'); }
    static QStringList names(const TXMLListeCanauxEnregVisuTypeList &list)
    {
        QStringList result;
        for (const auto item : list)
            result << item.NOMCANAL();
        return result;
    }
    // Writes each curve as "ordinate/abscissa", so one comparison shows which of the two names
    // changed and whether a curve was removed.
    QStringList curves(int graph) const
    {
        QStringList result;
        for (const auto curve : trialType().GRAPHES().Items(graph).COURBES())
            result << curve.NOMCANALORDO() + QLatin1Char('/') + curve.NOMCANALABSC();
        return result;
    }
    // An empty "from" stands for an added channel and an empty "to" for a removed one. The channel
    // table is left empty, which is enough for tests that look at names and at code without data
    // indices. No cache is passed, so each call reads the function library for itself.
    void rename(const QString &from, const QString &to, const QString &device = {})
    {
        edits::RenameChannel(protocol->root().ST(), from, to, hardware::TInfoCanaux(), settings(), device);
    }
    // Built again at each call, so a change that a test makes to configuration(), such as another
    // library folder, takes effect at the next rename.
    codegen::ExpansionSettings settings() { return codegen::expansionSettings(configuration()); }

    std::unique_ptr<ProtocolDocument> protocol;
};

} // namespace

TEST_F(ChannelRenaming, RenameRewritesEveryKindOfReferenceInEveryTrialType)
{
    rename(QStringLiteral("A"), QStringLiteral("Z"));

    for (int st = 0; st < 2; ++st) {
        const TXMLBLOCType b = trialType(st).BLOC().Items(0);
        EXPECT_EQ(b.PARAM1(), QStringLiteral("Z"));
        // The block condition is put together from the three parameters Z, > and 0. It was empty
        // in the loaded document, so this text can only come from the rename.
        EXPECT_EQ(b.ADBASICCODE1(), QStringLiteral("IF (Z>0) THEN"));
    }
    EXPECT_EQ(function(0).ENTREE().Items(0).NOM(), QStringLiteral("Z"));
    EXPECT_EQ(code(0), QStringLiteral("B = Z * (2) + (1)"));
    EXPECT_EQ(function(1).PARAM().Items(0).NOM(), QStringLiteral("Z"));
    // A was bound here as a parameter, not as an input or output. That counts as a binding too, so
    // the function is both renamed and expanded.
    EXPECT_EQ(code(1), QStringLiteral("IF (C > Z) THEN|   D = 1|ELSE|   D = 0|ENDIF"));
    EXPECT_EQ(code(2), Stale) << "a function not bound to the channel is not expanded again";

    // First match only in the lists, at most one curve per graph.
    EXPECT_EQ(names(trialType().LISTECANAUXENREG()), (QStringList{"Z", "B", "A"}));
    EXPECT_EQ(names(trialType().LISTECANAUXVISU()), QStringList{"Z"});
    EXPECT_EQ(curves(0), (QStringList{"B/temps", "Z/temps", "A/temps"}));
    // The single change of this graph is spent on the abscissa of the first curve, C/A, so the
    // ordinate A of the second curve stays.
    EXPECT_EQ(curves(1), (QStringList{"C/Z", "A/C"}));
}

TEST_F(ChannelRenaming, RenamingToItsOwnNameExpandsExactlyTheBoundFunctions)
{
    // The condition is set to the marker first, because the rename leaves the names as they are
    // and only a rebuilt text can show that the block was visited.
    block().setADBASICCODE1(Stale);
    rename(QStringLiteral("A"), QStringLiteral("A"));
    EXPECT_EQ(block().ADBASICCODE1(), QStringLiteral("IF (A>0) THEN"));
    EXPECT_EQ(code(0), QStringLiteral("B = A * (2) + (1)"));
    // f2 refers to A only through its parameter, while f3 below does not refer to it at all. The
    // pair marks the limit of what a rename between two non-empty names expands.
    EXPECT_NE(code(1), Stale);
    EXPECT_EQ(code(2), Stale);
    EXPECT_EQ(names(trialType().LISTECANAUXENREG()), (QStringList{"A", "B", "A"}));
}

TEST_F(ChannelRenaming, RemovalDeletesBindingsAndExpandsEveryFunction)
{
    rename(QStringLiteral("A"), QString());

    // The slot itself is removed, not just emptied. The expansion treats the two cases
    // differently, as the code of functions 0 and 2 shows below.
    EXPECT_EQ(function(0).ENTREE().Count(), 0);
    EXPECT_EQ(function(1).PARAM().Count(), 0);
    // The lines using a slot that is gone are dropped.
    EXPECT_EQ(code(0), QString());
    // Only the first line used the removed parameter, so it alone is dropped and the other four
    // lines stay as the template gives them.
    EXPECT_EQ(code(1), QStringLiteral("   D = 1|ELSE|   D = 0|ENDIF"));
    // f3 still has its input slot, with an empty name. The line is therefore kept and the name is
    // replaced by nothing, which leaves two spaces after the equals sign.
    EXPECT_EQ(code(2), QStringLiteral("D =  * (1) + (0)")) << "every function is expanded again when a channel goes";
    EXPECT_EQ(block().PARAM1(), QString());

    // As with a rename, only the first match goes: A, B, A becomes B, A.
    EXPECT_EQ(names(trialType().LISTECANAUXENREG()), (QStringList{"B", "A"}));
    EXPECT_TRUE(names(trialType().LISTECANAUXVISU()).isEmpty());
    EXPECT_EQ(curves(0), (QStringList{"B/temps", "A/temps"}));
    // C/A is removed because its abscissa was the channel. A/C stays, since one curve per graph is
    // the limit for removal too.
    EXPECT_EQ(curves(1), QStringList{"A/C"});
}

TEST_F(ChannelRenaming, AddingAChannelLeavesUnboundSlotsUnbound)
{
    // Here an empty old name means that there is none. Taken as a name to search for, it would
    // match the empty input of f3 and the empty parameters of the nested block, and bind NEW to
    // all of them.
    rename(QString(), QStringLiteral("NEW"));
    EXPECT_EQ(function(2).ENTREE().Items(0).NOM(), QString());
    EXPECT_EQ(block().PARAM1(), QStringLiteral("A"));
    EXPECT_EQ(trialType().BLOC().Items(0).BLOC().Items(0).PARAM1(), QString());
    // ...but every function is expanded again with the new table.
    EXPECT_NE(code(2), Stale);
    EXPECT_EQ(names(trialType().LISTECANAUXENREG()), (QStringList{"A", "B", "A"}));
}

TEST_F(ChannelRenaming, PolhemusRenameCarriesAllTwentyFiveNames)
{
    QByteArray items;
    QStringList expected;
    for (int n = 1; n <= 4; ++n) {
        // Four sensors with six axes each give 24 names, and P_TEMPS, which belongs to the device
        // and not to a sensor, makes 25.
        for (const char *axis : {"X", "Y", "Z", "THETAX", "THETAY", "THETAZ"}) {
            const QByteArray suffix = "_C" + QByteArray::number(n) + "_" + axis;
            items += "<LISTECANAUXENREG NOMCANAL=\"P" + suffix + "\" />";
            expected << QStringLiteral("Q") + QString::fromLatin1(suffix);
        }
    }
    // P_X has the right prefix but no sensor number, so it is not a name of this device. It must
    // come through both the rename and the removal untouched, which a plain prefix match would not
    // allow.
    items += R"(<LISTECANAUXENREG NOMCANAL="P_TEMPS" /><LISTECANAUXENREG NOMCANAL="P_X" />)";
    expected << QStringLiteral("Q_TEMPS") << QStringLiteral("P_X");
    const QByteArray st = "<ST NOM=\"T\">" + items + "</ST>";
    protocol = loadXml(documentWith(st + st));

    rename(QStringLiteral("P"), QStringLiteral("Q"), QStringLiteral("Polhemus"));
    EXPECT_EQ(names(trialType(0).LISTECANAUXENREG()), expected);
    EXPECT_EQ(names(trialType(1).LISTECANAUXENREG()), expected);

    // Removal derives the same 25 names from the current prefix, now Q, and takes each out of the
    // list.
    rename(QStringLiteral("Q"), QString(), QStringLiteral("Polhemus"));
    EXPECT_EQ(names(trialType(1).LISTECANAUXENREG()), QStringList{"P_X"});
}

TEST_F(ChannelRenaming, DeviceSuffixesPerType)
{
    // One entry for each style of suffix, all with prefix S. Each rename below takes only the
    // suffixes of its device type and leaves the others as S for the next call, so the calls
    // depend on their order.
    protocol = loadXml(documentWith(R"(<ST NOM="T">
      <LISTECANAUXENREG NOMCANAL="S_BOUTON2" /><LISTECANAUXENREG NOMCANAL="S_C1_X" />
      <LISTECANAUXENREG NOMCANAL="S_FRAMEID" /><LISTECANAUXENREG NOMCANAL="S_THETAY" /></ST>)"));
    rename(QStringLiteral("S"), QStringLiteral("G"), QStringLiteral("SummaGrid IV"));
    EXPECT_EQ(names(trialType().LISTECANAUXENREG()), (QStringList{"G_BOUTON2", "S_C1_X", "S_FRAMEID", "S_THETAY"}));
    rename(QStringLiteral("S"), QStringLiteral("C"), QStringLiteral("CODAmotion (CAN)"));
    EXPECT_EQ(names(trialType().LISTECANAUXENREG()), (QStringList{"G_BOUTON2", "C_C1_X", "C_FRAMEID", "S_THETAY"}));
    rename(QStringLiteral("S"), QStringLiteral("B"), QStringLiteral("Bird"));
    EXPECT_EQ(names(trialType().LISTECANAUXENREG()), (QStringList{"G_BOUTON2", "C_C1_X", "C_FRAMEID", "B_THETAY"}));
    // After the previous call the last entry starts with B, so that is the prefix to rename from.
    // _THETAY belongs to Bird but not to ICE, and the entry keeps its name.
    rename(QStringLiteral("B"), QStringLiteral("I"), QStringLiteral("ICE"));
    EXPECT_EQ(names(trialType().LISTECANAUXENREG()).last(), QStringLiteral("B_THETAY"));
}

TEST_F(ChannelRenaming, EveryExpansionOfARenameGoesThroughTheCacheOfTheRun)
{
    // A library whose GainOffset changes on disk without a new time: only a
    // cache that already read it keeps the former code.
    QTemporaryDir library;
    const QString source = testsupport::functionLibrary();
    for (const char *name : {"GainOffset.inf", "GainOffset.pnf", "Seuil.inf", "Seuil.pnf"})
        ASSERT_TRUE(QFile::copy(source + QLatin1String(name), library.filePath(QLatin1String(name))));
    // The separator is added because file names are appended directly to this folder. It must be
    // set before settings() is called, since the folder is read from the configuration at that
    // moment.
    configuration().RepFichiersInf = library.path() + QLatin1Char('/');
    // Times set explicitly: the file system keeps finer times than QDateTime.
    const QDateTime modified(QDate(2024, 3, 1), QTime(12, 0));
    QFile file(library.filePath(QStringLiteral("GainOffset.inf")));
    // Append mode opens the file without emptying it: an open file is needed to set the time, and
    // the content must stay as copied.
    ASSERT_TRUE(file.open(QIODevice::Append));
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    file.close();

    codegen::DescriptionCache cache;
    // The empty old name makes every function expand, which brings the original GainOffset
    // description into the cache without changing any binding.
    edits::RenameChannel(protocol->root().ST(), QString(), QStringLiteral("NEW"), hardware::TInfoCanaux(),
                         settings(), QString(), &cache);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The replacement yields one fixed line that uses no slot, so its output cannot be confused
    // with that of the original description.
    file.write("[CONFIG]\nCODE=1\n[CODE]\nC1=changed\n");
    file.flush(); // a later flush would set the time again
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    file.close();

    edits::RenameChannel(protocol->root().ST(), QString(), QStringLiteral("NEW"), hardware::TInfoCanaux(),
                         settings(), QString(), &cache);
    // Same cache and same file time, so the description read earlier is used again. If even one
    // expansion of GainOffset went past the cache passed in, "changed" would show up here.
    EXPECT_EQ(code(0), QStringLiteral("B = A * (2) + (1)"));
    // The control: without the cache the new content is read. It proves that the file really was
    // replaced, and so that the previous result came from the cache.
    edits::RenameChannel(protocol->root().ST(), QString(), QStringLiteral("NEW"), hardware::TInfoCanaux(), settings());
    EXPECT_EQ(code(0), QStringLiteral("changed"));
}

TEST_F(ChannelRenaming, ATransferredChannelKeepsItsRecordingEntryWhenRenamed)
{
    // The hardware already carries the new name Z, while the trial type still says A. This is the
    // state of a document in the middle of a channel change, when the channel element has been
    // written and its references have not.
    protocol = loadXml(documentWith(R"xml(
      <EAN NOM="Z" FE="1000" GAIN="1" NUMERO="1" UNITE="V" AMIN="0" AMAX="1" UMIN="0" UMAX="1" TAILLETAMPON="10" />
      <ST NOM="T"><BLOC NOM="b" GENRE="NORMAL" PARAM1="" PARAM2="" PARAM3="">
        <FONCTION GENRE="A" TITRE="t" FICHIER="Transfert" DUREE="0"><SORTIE NOM="A" /><ADBASIC /><PASCAL /></FONCTION>
      </BLOC>
      <LISTECANAUXENREG NOMCANAL="A" /><LISTECANAUXVISU NOMCANAL="A" />
      <GRAPHES GENRE="Oscillo" TEMPSVISU="1" ECHELLEYAUTO="1" YMIN="0" YMAX="1" ECHELLEXAUTO="1" XMIN="0" XMAX="1">
        <COURBES NOMCANALORDO="A" NOMCANALABSC="temps" COLOR="1" />
      </GRAPHES></ST>)xml"));
    // Uses the real channel table instead of the empty one in rename(). The table knows Z but no
    // A, so the binding of the transfer and its list entries must move together: an entry still
    // called A would match no channel when the transfer is expanded.
    edits::RenameChannel(protocol->root().ST(), QStringLiteral("A"), QStringLiteral("Z"),
                         hardware::BuildChannelTable(protocol->root(), configuration()), settings());
    EXPECT_EQ(names(trialType().LISTECANAUXENREG()), QStringList{"Z"});
    EXPECT_EQ(names(trialType().LISTECANAUXVISU()), QStringList{"Z"});
    EXPECT_EQ(curves(0), QStringList{"Z/temps"});
}
