// Operations that search or rewrite a trial type, a session or the subjects.

#include "document/ProtocolDocument.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavilo::document;

namespace {

// Hands ownership to the caller. The tests keep the pointer in a local variable because the
// objects they take from root() are read while the document is still alive.
std::unique_ptr<ProtocolDocument> load(const QByteArray &xml)
{
    auto document = std::make_unique<ProtocolDocument>();
    document->loadFromBytes(xml);
    return document;
}

// Two levels of blocks with a Transfert, two stimuli and an action.
const QByteArray kTrialType = R"(<ROOT>
  <ST NOM="T">
    <BLOC NOM="DEBUT">
      <FONCTION GENRE="A" FICHIER="Transfert">
        <SORTIE NOM="EAN1" /><SORTIE NOM="" /><SORTIE NOM="CANINT1" />
        <ADBASIC /><PASCAL />
      </FONCTION>
      <BLOC NOM="IF">
        <FONCTION GENRE="S" FICHIER="stim/Bip.dat">
          <SORTIE NOM="SAN1" />
          <ADBASIC /><PASCAL><FINISH TEXT="IF Stim_11 &lt;&gt; nil THEN " /><FINISH TEXT="Stim_11.FreeValues;" /></PASCAL>
        </FONCTION>
        <FONCTION GENRE="A" FICHIER="Transfert"><SORTIE NOM="EAN2" /><ADBASIC /><PASCAL /></FONCTION>
      </BLOC>
    </BLOC>
    <BLOC NOM="FIN">
      <FONCTION GENRE="S" FICHIER="Bop.dat">
        <SORTIE NOM="SAN2" />
        <ADBASIC /><PASCAL><FINISH TEXT="X;" /></PASCAL>
      </FONCTION>
      <FONCTION GENRE="T" FICHIER="Seuil"><SORTIE NOM="OUT" /><ADBASIC /><PASCAL /></FONCTION>
    </BLOC>
  </ST>
</ROOT>)";

} // namespace

TEST(DocumentOperations, CollectionsWalkNestedBlocksInOrder)
{
    auto document = load(kTrialType);
    const TXMLSTType trialType = document->root().ST().Items(0);

    QStringList transfer;
    trialType.CollectTransferChannels(transfer);
    // The output with the empty name is skipped, and EAN2 is found one level down inside the IF
    // block. OUT is left out because its function names Seuil, not Transfert.
    EXPECT_EQ(transfer, (QStringList{"EAN1", "CANINT1", "EAN2"}));

    QStringList outputs;
    trialType.CollectStimulusOutputs(outputs);
    // The GENRE "S" functions supply these names: SAN1 from the block nested in DEBUT, then SAN2
    // from FIN.
    EXPECT_EQ(outputs, (QStringList{"SAN1", "SAN2"}));

    QStringList files;
    // Starting from the DEBUT block limits the search to its own subtree, so Bop.dat in FIN is not
    // listed. The folder part of the path is kept as stored.
    trialType.BLOC().Items(0).CollectStimulusFiles(files);
    EXPECT_EQ(files, (QStringList{"stim/Bip.dat"}));

    // The pieces are joined with nothing between them, so the space after THEN has to come from
    // the stored text itself. The XML escapes come back as <>.
    EXPECT_EQ(trialType.CollectStimulusFinishCode(),
              QStringLiteral("IF Stim_11 <> nil THEN Stim_11.FreeValues;X;"));
}

TEST(DocumentOperations, UsesStimulusFileComparesExactly)
{
    auto document = load(kTrialType);
    const TXMLSTType trialType = document->root().ST().Items(0);
    EXPECT_TRUE(trialType.UsesStimulusFile(QStringLiteral("Bop.dat")));
    EXPECT_TRUE(trialType.UsesStimulusFile(QStringLiteral("stim/Bip.dat")));
    EXPECT_FALSE(trialType.UsesStimulusFile(QStringLiteral("bop.dat")));
    // Seuil is the FICHIER of a function, but its GENRE is "T", so it does not count as a stimulus
    // file.
    EXPECT_FALSE(trialType.UsesStimulusFile(QStringLiteral("Seuil")));
    // Block 1 is FIN, while stim/Bip.dat is used under DEBUT. The block version of the search does
    // not look at sibling blocks.
    EXPECT_FALSE(trialType.BLOC().Items(1).UsesStimulusFile(QStringLiteral("stim/Bip.dat")));
}

TEST(DocumentOperations, PercentDone)
{
    auto document = load(R"(<ROOT>
      <SESSION NOM="S1"><ESSAI ETAT="EFFECTUE" /><ESSAI ETAT="NON EFFECTUE" /><ESSAI ETAT="EFFECTUE" /></SESSION>
      <SESSION NOM="S2"><ESSAI ETAT="EFFECTUE" /><ESSAI ETAT="effectue" /></SESSION>
      <SESSION NOM="S3" />
    </ROOT>)");
    const TXMLSESSIONSTypeList sessions = document->root().SESSION();
    // Two of three trials are done: 200 / 3 is 66.67, and the fraction is dropped rather than
    // rounded up to 67.
    EXPECT_EQ(sessions.Items(0).PercentDone(), 66);
    // The state is compared with its case, so "effectue" is not counted as done and the result is
    // 1 of 2.
    EXPECT_EQ(sessions.Items(1).PercentDone(), 50);
    // A session without trials gives 0 instead of dividing by zero.
    EXPECT_EQ(sessions.Items(2).PercentDone(), 0);
    EXPECT_EQ(sessions.IndexOfSession(QStringLiteral("S2")), 1);
    EXPECT_EQ(sessions.IndexOfSession(QStringLiteral("s2")), -1);
}

TEST(DocumentOperations, RenameTrialTypeInEverySession)
{
    auto document = load(R"(<ROOT>
      <SESSION NOM="S1"><ESSAI NOMST="A" /><ESSAI NOMST="B" /></SESSION>
      <SESSION NOM="S2"><ESSAI NOMST="A" /><ESSAI NOMST="a" /></SESSION>
    </ROOT>)");
    // One call on the session list reaches both sessions. The match is exact, so the trial that
    // names "a" keeps its name.
    document->root().SESSION().RenameTrialType(QStringLiteral("A"), QStringLiteral("C"));
    QStringList names;
    for (const TXMLSESSIONType session : document->root().SESSION()) {
        for (const TXMLESSAIType trial : session.ESSAI())
            names << trial.NOMST();
    }
    EXPECT_EQ(names, (QStringList{"C", "B", "C", "a"}));
}

// The document layer never deletes files: a subject whose PARAMSFILEPATH
// names the document itself (or anything else) leaves it on disk.
TEST(DocumentOperations, DeletingASubjectLeavesEveryFileOnDisk)
{
    QTemporaryDir dir;
    const QString parameters = dir.filePath(QStringLiteral("SUJET1.prm"));
    QFile file(parameters);
    // The file must really exist beforehand, otherwise the check after the deletion would prove
    // nothing.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    auto document = load(R"(<ROOT><SUJET NOM="SUJET1" /><SUJET NOM="SUJET2" /></ROOT>)");
    TXMLSUJETSTypeList subjects = document->root().SUJET();
    // The path is set on the subject that is deleted next, so a deletion that followed
    // PARAMSFILEPATH would remove the file.
    subjects.Items(0).setPARAMSFILEPATH(parameters);
    subjects.Delete(0);
    EXPECT_TRUE(QFile::exists(parameters));
    EXPECT_EQ(subjects.Count(), 1);
}
