// The Pascal code of the function library compiles: each trial type's
// expanded PASCAL sections are laid into a small library that declares the
// channels and the procedure frame the simulation source gives them, and
// Free Pascal compiles it.

#include "support/TestDocument.h"

#include "codegen/DescriptionFile.h"
#include "codegen/TrialTypeExpansion.h"
#include "hardware/ChannelTable.h"
#include "platform/TextFile.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace tavilo;
using namespace tavilo::document;
using testsupport::documentWith;
using testsupport::loadXml;

namespace {

// Every function of the library, in plain, IF, FOR and DO blocks, with a
// stimulus on a real and an integer channel.
const QByteArray kEveryFunction = R"xml(
  <EAN NOM="Force" FE="1000" GAIN="1" NUMERO="1" UNITE="N" AMIN="-10" AMAX="10" UMIN="-50" UMAX="50" TAILLETAMPON="1000" />
  <EAN NOM="Position" FE="500" GAIN="2" NUMERO="2" UNITE="V" AMIN="-10" AMAX="10" UMIN="-10" UMAX="10" TAILLETAMPON="1000" />
  <SAN NOM="Consigne" FE="1000" NUMERO="1" TAILLETAMPON="1000" />
  <ENUM NOM="Bouton" NUMERO="1" TAILLETAMPON="1000" />
  <SNUM NOM="Led" NUMERO="17" TAILLETAMPON="1000" />
  <CANINT NOM="Seuil" GENRE="PARAMETRE" FENUMPAR="1" TAILLE="1" FORMAT="Flottant" PROPAG="0" VALEUR="0" TAILLETAMPON="1000" />
  <CANINT NOM="Filtre" GENRE="PUR" FENUMPAR="1000" TAILLE="1" FORMAT="Flottant" PROPAG="0" VALEUR="0" TAILLETAMPON="1000" />
  <CANINT NOM="Detection" GENRE="PUR" FENUMPAR="1000" TAILLE="1" FORMAT="Entier" PROPAG="0" VALEUR="0" TAILLETAMPON="1000" />
  <CANINT NOM="i" GENRE="PUR" FENUMPAR="1000" TAILLE="1" FORMAT="Entier" PROPAG="0" VALEUR="0" TAILLETAMPON="1000" />
  <CANINT NOM="Mesures" GENRE="PUR" FENUMPAR="1000" TAILLE="3" FORMAT="Flottant" PROPAG="0" VALEUR="0" TAILLETAMPON="1000" />
  <ST NOM="Tout">
    <BLOC NOM="" GENRE="NORMAL" PARAM1="" PARAM2="" PARAM3="">
      <FONCTION GENRE="A" TITRE="" FICHIER="InitCanal" DUREE="0">
        <SORTIE NOM="Filtre" /><SORTIE NOM="Mesures[2]" /><PARAM NOM="0" /><PARAM NOM="1.5" /><ADBASIC /><PASCAL />
      </FONCTION>
      <FONCTION GENRE="A" TITRE="" FICHIER="AnIn" DUREE="0"><ENTREE NOM="Force" /><ADBASIC /><PASCAL /></FONCTION>
      <FONCTION GENRE="A" TITRE="" FICHIER="AnalogWait" DUREE="0">
        <ENTREE NOM="Position" /><PARAM NOM="&gt;" /><PARAM NOM="0.5" /><ADBASIC /><PASCAL />
      </FONCTION>
      <FONCTION GENRE="T" TITRE="" FICHIER="GainOffset" DUREE="0">
        <ENTREE NOM="Force" /><SORTIE NOM="Filtre" /><PARAM NOM="2.5" /><PARAM NOM="-1" /><ADBASIC /><PASCAL />
      </FONCTION>
      <FONCTION GENRE="T" TITRE="" FICHIER="Seuil" DUREE="0">
        <ENTREE NOM="Filtre" /><SORTIE NOM="Detection" /><PARAM NOM="Seuil" /><ADBASIC /><PASCAL />
      </FONCTION>
      <FONCTION GENRE="A" TITRE="" FICHIER="Duree" DUREE="2"><PARAM NOM="2" /><ADBASIC /><PASCAL /></FONCTION>
      <FONCTION GENRE="A" TITRE="" FICHIER="Duree" DUREE="2"><PARAM NOM="0.5" /><ADBASIC /><PASCAL /></FONCTION>
      <FONCTION GENRE="S" TITRE="" FICHIER="bip.dat" DUREE="1">
        <SORTIE NOM="Consigne" /><SORTIE NOM="Led" /><ADBASIC /><PASCAL />
      </FONCTION>
      <FONCTION GENRE="A" TITRE="" FICHIER="Transfert" DUREE="0">
        <SORTIE NOM="Force" /><SORTIE NOM="Mesures" /><ADBASIC /><PASCAL />
      </FONCTION>
    </BLOC>
    <BLOC NOM="" GENRE="IF" PARAM1="Detection" PARAM2="=" PARAM3="1">
      <FONCTION GENRE="A" TITRE="" FICHIER="SortieNum" DUREE="0"><SORTIE NOM="Led" /><PARAM NOM="1" /><ADBASIC /><PASCAL /></FONCTION>
      <BLOC NOM="" GENRE="FOR" PARAM1="i" PARAM2="1" PARAM3="3">
        <FONCTION GENRE="T" TITRE="" FICHIER="GainOffset" DUREE="0">
          <ENTREE NOM="Filtre" /><SORTIE NOM="Filtre" /><PARAM NOM="1" /><PARAM NOM="0" /><ADBASIC /><PASCAL />
        </FONCTION>
      </BLOC>
    </BLOC>
    <BLOC NOM="" GENRE="DO" PARAM1="Bouton" PARAM2="&lt;&gt;" PARAM3="0">
      <FONCTION GENRE="A" TITRE="" FICHIER="SortieNum" DUREE="0"><SORTIE NOM="Led" /><PARAM NOM="0" /><ADBASIC /><PASCAL /></FONCTION>
    </BLOC>
  </ST>)xml";

// The declarations the simulation source gives the channels.
QStringList channelDeclarations(const TXMLROOTType &root)
{
    // The lines continue the VAR section opened in librarySource(), so they carry no keyword.
    // Analog channels are reals and digital ones integers.
    QStringList lines;
    for (const TXMLEANType c : root.EAN())
        lines << QStringLiteral("     %1 : DOUBLE;").arg(c.NOM());
    for (const TXMLSANType c : root.SAN())
        lines << QStringLiteral("     %1 : DOUBLE;").arg(c.NOM());
    for (const TXMLENUMType c : root.ENUM())
        lines << QStringLiteral("     %1 : INTEGER;").arg(c.NOM());
    for (const TXMLSNUMType c : root.SNUM())
        lines << QStringLiteral("     %1 : INTEGER;").arg(c.NOM());
    for (const TXMLCANINTType c : root.CANINT()) {
        // The format matters only for PUR channels. For example Detection, PUR and Entier, becomes
        // an INTEGER.
        const QString type = c.FORMAT() == QLatin1String("Flottant") ? QStringLiteral("DOUBLE")
                                                                     : QStringLiteral("INTEGER");
        // Tested first, so an internal channel that is not PUR is a DOUBLE whatever its format and
        // size, as for the parameter Seuil. A PUR channel larger than one element becomes an array
        // counted from 1: Mesures, of size 3, gives array[1..3] OF DOUBLE.
        if (c.GENRE() != QLatin1String("PUR"))
            lines << QStringLiteral("     %1 : DOUBLE;").arg(c.NOM());
        else if (c.TAILLE() > 1)
            lines << QStringLiteral("     %1 : array[1..%2] OF %3;").arg(c.NOM()).arg(c.TAILLE()).arg(type);
        else
            lines << QStringLiteral("     %1 : %2;").arg(c.NOM(), type);
    }
    return lines;
}

// Gathers the sections of all blocks of one trial type. Each list ends up in another place of the
// library, so they have to be kept apart until the whole tree has been walked.
struct Collected
{
    QStringList var, lowinit, code, finish, routines;
};

// Walks the block tree depth first and appends to out: the block's opening code, its own
// functions, its nested blocks, then its closing code. The order of the code list is the order in
// which the statements run.
void collect(const TXMLBLOCType &block, int depth, Collected &out)
{
    // Three blanks per level. Pascal ignores them, but the source is printed when a compilation
    // fails and is easier to read this way.
    const QString indent(3 * depth, u' ');
    const bool plain = block.GENRE() == QLatin1String("NORMAL");
    out.code << indent + block.DELPHICODE1();
    for (const TXMLFONCTIONType f : block.FONCTION()) {
        const TXMLPASCALType pascal = f.PASCAL();
        for (const QString &line : pascal.lines(CodeSection::VAR)) {
            // Two functions using the same description file may declare the same variable, and
            // Pascal refuses a name declared twice. Lines are compared as exact text, so two
            // different declarations of one name are both kept and the compiler reports them.
            if (!out.var.contains(line))
                out.var << line;
        }
        // Not reduced like the declarations: repeating a statement is legal, and each function
        // needs its own initialisation.
        out.lowinit << pascal.lines(CodeSection::LOWINIT);
        for (const QString &line : pascal.lines(CodeSection::CODE))
            out.code << indent + (plain ? QString() : QStringLiteral("   ")) + line;
        out.finish << pascal.lines(CodeSection::FINISH);
        // Routines are kept without looking for duplicates, so a routine that two functions of a
        // trial type both bring would reach the compiler twice.
        out.routines << pascal.lines(CodeSection::FCTSSP) << pascal.lines(CodeSection::LIBRARY);
    }
    // Nested blocks come after all the functions of their parent. In the sample document the FOR
    // loop inside the IF block thus follows that block's SortieNum.
    for (const TXMLBLOCType nested : block.BLOC())
        collect(nested, depth + 1, out);
    // Closes what the opening line began, at the same indent. It has to come after the nested
    // blocks, or they would fall outside the loop or condition.
    out.code << indent + block.DELPHICODE2();
}

// Assembles a complete library from the collected sections. The document must have been expanded
// before, as this only reads the code stored in it.
QStringList librarySource(const TXMLROOTType &root, const TXMLSTType &trialType)
{
    Collected c;
    for (const TXMLBLOCType block : trialType.BLOC()) {
        const QString kind = block.GENRE();
        // The DEBUT and FIN blocks are not part of the code laid into EVENT, so they are left out
        // together with everything nested in them.
        if (kind != QLatin1String("DEBUT") && kind != QLatin1String("FIN"))
            collect(block, 0, c);
    }
    // The three exported procedures share this parameter list, so a fragment may use Index or
    // TAB_DATA in any of them.
    const QString head = QStringLiteral("(VAR Index:integer; VAR TAB_DATA:TTAB_DATA_PARAM; VAR "
                                        "TAB_PARAM:TTAB_DATA_PARAM; VAR REALTIME_LOOP_STATE: integer);");
    // Pascal needs a name declared before its use, which fixes the order: constants, types,
    // variables, then routines and procedures. The last line opens the VAR section that the
    // channel declarations continue.
    QStringList source{
        QStringLiteral("Library FragmentCheck;"), QStringLiteral("{$mode delphi}"),
        QStringLiteral("USES MATH, SysUtils;"),
        QStringLiteral("CONST NMAX = 1024; RLS_STOPPED = -1; RLS_INIT = 0; RLS_EVENT = 1; RLS_FINISH = 2;"),
        QStringLiteral("TYPE TTAB_DATA_PARAM = array[1..NMAX] of DOUBLE;"),
        // The stimulus class as the simulation support declares it.
        QStringLiteral("     TStimuli = class"),
        QStringLiteral("       constructor Create(const FileName: string);"),
        QStringLiteral("       function GetValue(const Channel: string): double;"),
        QStringLiteral("       procedure FreeValues;"), QStringLiteral("     end;"),
        QStringLiteral("VAR  FEG : DOUBLE;")};
    // The + binds more tightly than <<, so each procedure name and the parameter list form one
    // line. The collected routines follow the variables, which they may use, and precede the
    // procedures that call them. Temps starts at 0: with FEG at 1000, Index 1 gives 0 and Index
    // 1001 gives 1. Pascal ignores case, so Temps and TEMPS are the same variable.
    source << channelDeclarations(root) << c.var << QStringLiteral("     TEMPS : DOUBLE;")
           << QStringLiteral("constructor TStimuli.Create(const FileName: string); begin end;")
           << QStringLiteral("function TStimuli.GetValue(const Channel: string): double; begin Result := 0; end;")
           << QStringLiteral("procedure TStimuli.FreeValues; begin end;") << c.routines
           << QStringLiteral("PROCEDURE INIT") + head << QStringLiteral("BEGIN") << QStringLiteral("FEG := 1000;")
           << c.lowinit << QStringLiteral("REALTIME_LOOP_STATE := RLS_EVENT;") << QStringLiteral("END;")
           << QStringLiteral("PROCEDURE EVENT") + head << QStringLiteral("BEGIN")
           << QStringLiteral("Temps := (INDEX-1)/FEG;") << c.code << QStringLiteral("END;")
           << QStringLiteral("PROCEDURE FINISH") + head << QStringLiteral("BEGIN") << c.finish
           << QStringLiteral("REALTIME_LOOP_STATE := RLS_STOPPED;") << QStringLiteral("END;")
           << QStringLiteral("EXPORTS INIT,EVENT,FINISH;") << QStringLiteral("BEGIN") << QStringLiteral("END.");
    return source;
}

// Shares one check between the sample document, which aims at breadth, and the demo experiment.
// The check changes the document it is given, since the expansion stores its code there.
class PascalFragments : public testsupport::ConfiguredTest
{
protected:
    // Expands the whole document with the program's function library, then
    // compiles each trial type (type checking only: no assembler, no linker).
    void expectEveryTrialTypeCompiles(ProtocolDocument &protocol)
    {
        // Without the compiler the test fails rather than being skipped, so a machine lacking it
        // cannot seem to have checked the Pascal code.
        const QString fpc = QStandardPaths::findExecutable(QStringLiteral("fpc"));
        ASSERT_FALSE(fpc.isEmpty()) << "Free Pascal (fpc) is needed; scripts/setup.sh installs it";
        const TXMLROOTType root = protocol.root();
        const hardware::TInfoCanaux table = hardware::BuildChannelTable(root, configuration());
        // One cache serves the whole document, so a description file used by several functions
        // need not be read again for each.
        codegen::DescriptionCache cache;
        // Has to come before the loop: librarySource() takes the block lines and the function
        // sections from the expanded document.
        codegen::expandAllTrialTypes(root, codegen::expansionSettings(configuration()), table, cache);

        QTemporaryDir directory;
        for (const TXMLSTType trialType : root.ST()) {
            // The same file is overwritten for each trial type; its name matches the library name
            // in the source.
            const QString path = directory.filePath(QStringLiteral("FragmentCheck.pas"));
            // Written in Windows-1252 with CR LF line ends and read back below for the failure
            // message.
            platform::writeTextFile(path, librarySource(root, trialType), platform::TextEncoding::Windows1252,
                                    QStringLiteral("\r\n"));
            QProcess compiler;
            compiler.setWorkingDirectory(directory.path());
            // Errors and warnings arrive in one stream, in the order they were printed, so a
            // single readAll() gets them all.
            compiler.setProcessChannelMode(QProcess::MergedChannels);
            // -s leaves out the assembler and linker, -vew shows errors and warnings, and -FE
            // keeps the output files in the temporary directory.
            compiler.start(fpc, {QStringLiteral("-s"), QStringLiteral("-vew"),
                                 QStringLiteral("-FE") + directory.path(), path});
            // The wait is limited to one minute, so a hanging compiler ends the test. It also
            // returns false when the process could not be started.
            ASSERT_TRUE(compiler.waitForFinished(60000));
            // An expectation, not an assertion, so the remaining trial types are still compiled.
            // Warnings are printed but do not change the result; the source is added so that the
            // compiler's line numbers can be followed.
            EXPECT_EQ(compiler.exitCode(), 0)
                << trialType.NOM().toStdString() << ":\n"
                << compiler.readAll().toStdString() << "\n"
                << platform::readTextFileLines(path).join(u'\n').toStdString();
        }
    }
};

} // namespace

TEST_F(PascalFragments, EveryLibraryFunctionCompiles)
{
    // A function added to the library is covered here only once it is also entered in the sample
    // document above.
    auto protocol = loadXml(documentWith(kEveryFunction));
    expectEveryTrialTypeCompiles(*protocol);
}

TEST_F(PascalFragments, TheDemoExperimentCompiles)
{
    // Loaded from the program's resources and not from test data, so a change to the demo or to a
    // description file it uses is checked as well.
    ProtocolDocument protocol;
    protocol.load(QStringLiteral(TAVILO_RESOURCE_DIR "/Exemples/Reaction.tvl"));
    expectEveryTrialTypeCompiles(protocol);
}
