// The stand-in compiler's checks: a program that uses every construct the
// generated programs use passes; each kind of mistake is reported at its own
// line with its own message.

#include "adbasic/Checker.h"
#include "support/TestDocument.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavilo;
using adbasic::Diagnostics;

namespace {

// Every construct the checker knows, as the generated programs write them.
const QString kProgram = QStringLiteral(R"(****************************************
*	 Prozeßnummer = 1
****************************************
#INCLUDE Routines.inc
#INCLUDE sous/routines2.INC
#DEFINE temps fpar_1
#DEFINE Mesure_TAB DATA_3 'Utilisé par Transfert
#DEFINE Analog_In_Max 10.0

DIM FEG as INTEGER
DIM INDEX as INTEGER
DIM i, j AS LONG
DIM tab[10] AS FLOAT
DIM Mesure_TAB[100] AS FLOAT AS FIFO
DIM k AS LONG 'Utilisé par Duree
DIM k AS LONG 'Utilisé par Duree
REM ******** Paramètre : élan
SUB Ajoute(BYREF x AS FLOAT, y AS FLOAT)
  DIM local AS SHORT
  local = 1
  x = x + y * local
ENDSUB
LOWINIT :
FEG = 1000
GLOBALDELAY = 10^9/(FEG * 3.3)
INDEX = 0
DO
  i = read_octet()
UNTIL (i = -1)
EVENT : 
temps = INDEX/FEG
IF (INDEX = 3) THEN
   FOR I = 1 TO 10 STEP 2
      tab[i] = Ajoute2(i, 0FFh) + 1100b - 1.5E-3 + .5
   NEXT i
ELSE
   j = (-1)^((j and 128)/128) OR 0FFFFFF00h
ENDIF
IF (j <> 0) THEN j = 0
IF (Mesure_TAB > 2) THEN END
Mesure_TAB = tab[1]
Sortie(1, shift_left(j, 8))
inc(index)
FINISH :
Ajoute(tab[1], Analog_In_Max)
par_80 = FIFO_EMPTY(3)
)");

// Gives kProgram the three routines it calls without defining: Ajoute2 has a body, Sortie and
// read_octet are only declared. Sortie takes two parameters and has no return type, which the
// WrongArgumentCount and SubroutineValueUsed rows rely on.
const QString kRoutines = QStringLiteral(R"(' Routines du test
FUNCTION Ajoute2(a AS FLOAT, b AS FLOAT) AS FLOAT
  RETURN a + b
ENDFUNCTION
DECLARE SUB Sortie(voie, valeur)
DECLARE FUNCTION read_octet() AS LONG
)");

class Checker : public ::testing::Test
{
protected:
    void SetUp() override
    {
        write(QStringLiteral("Routines.inc"), kRoutines);
        // QFile does not create folders, so this one must exist before the next write. The program
        // asks for "sous/routines2.INC", so on a case-sensitive disk the search has to ignore
        // case, for the folder as well.
        QDir(m_dir.path()).mkpath(QStringLiteral("Sous"));
        write(QStringLiteral("Sous/ROUTINES2.inc"), QStringLiteral("DIM partage AS LONG\r\n"));
    }

    // A failed ASSERT leaves only this helper, not the test that called it. The file is flushed
    // and closed when it goes out of scope, before the checker reads it.
    void write(const QString &name, const QString &text) const
    {
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    // P.BAS is not written to disk: the text is passed directly, and the path gives the folder in
    // which includes are looked up. The empty list adds no other directory.
    Diagnostics check(const QString &text) const
    {
        return adbasic::checkText(text, m_dir.filePath(QStringLiteral("P.BAS")), {});
    }

    // Leaves out the diagnostic's file, so a line number listed here may belong to an include.
    static QString describe(const Diagnostics &diagnostics)
    {
        QString text;
        for (const auto &d : diagnostics)
            text += QStringLiteral("%1: %2\n").arg(d.line).arg(d.message);
        return text;
    }

    QTemporaryDir m_dir;
};

} // namespace

// Needs names to match whatever their case: NEXT i closes FOR I, and inc(index) refers to INDEX.
// The two identical DIM k lines must pass too; a second DIM with another type is the mistake
// (ConflictingDeclaration).
TEST_F(Checker, AcceptsEveryConstructOfTheGeneratedPrograms)
{
    const Diagnostics diagnostics = check(kProgram);
    EXPECT_TRUE(diagnostics.isEmpty()) << describe(diagnostics).toStdString();
}

TEST_F(Checker, AcceptsWindows1252Bytes)
{
    // Latin-1 and Windows-1252 agree on the accented letters of kProgram; they differ only from
    // 80h to 9Fh. A character outside Latin-1 added to the program would become "?" here.
    QByteArray bytes = kProgram.toLatin1();
    EXPECT_TRUE(adbasic::checkBytes(bytes, m_dir.filePath(QStringLiteral("P.BAS")), {}).isEmpty());
}

struct Broken
{
    // Becomes part of the GoogleTest test name, so it must be unique in the table and made of
    // letters and digits.
    const char *name;
    const char *find;    // a line of the program ...
    const char *replace; // ... replaced by this text
    const char *message; // expected in the diagnostic
    int line;            // 0: the line of `find`; otherwise this line
};

// WithParamInterface and not TestWithParam, because Checker already brings the ::testing::Test
// base and a second one would be ambiguous.
class BrokenProgram : public Checker, public ::testing::WithParamInterface<Broken>
{
};

TEST_P(BrokenProgram, ReportsTheMistakeAtItsLine)
{
    const Broken &c = GetParam();
    QStringList lines = kProgram.split(u'\n');
    const qsizetype at = lines.indexOf(QString::fromUtf8(c.find));
    ASSERT_GE(at, 0) << c.find;
    lines[at] = QString::fromUtf8(c.replace);
    const int expectedLine = c.line ? c.line : int(at) + 1;

    const Diagnostics diagnostics = check(lines.join(u'\n'));
    ASSERT_FALSE(diagnostics.isEmpty());
    // Other diagnostics are allowed, since one edit can cause several: replacing the DIM of tab
    // also leaves its later uses undeclared.
    const auto found = std::find_if(diagnostics.begin(), diagnostics.end(), [&](const adbasic::Diagnostic &d) {
        return d.line == expectedLine && d.message.contains(QString::fromUtf8(c.message));
    });
    EXPECT_NE(found, diagnostics.end()) << "attendu ligne " << expectedLine << " : " << c.message << "\nobtenu :\n"
                                        << describe(diagnostics).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, BrokenProgram,
    ::testing::Values(
        Broken{"UndeclaredName", "temps = INDEX/FEG", "temps = INDEX/FREQ", "\"FREQ\" n'est pas déclaré", 0},
        Broken{"UsedBeforeDeclared", "DIM i, j AS LONG", "DIM i AS LONG", "\"j\" n'est pas déclaré", 37},
        Broken{"UnclosedIf", "IF (j <> 0) THEN j = 0", "IF (j <> 0) THEN", "IF sans ENDIF", 0},
        Broken{"NextOfAnotherVariable", "   NEXT i", "   NEXT j", "NEXT j ne ferme pas la boucle FOR I (ligne 33)", 0},
        Broken{"WrongArgumentCount", "Sortie(1, shift_left(j, 8))", "Sortie(1)",
               "la routine \"Sortie\" attend 2 argument(s), 1 donné(s)", 0},
        Broken{"WrongIntrinsicCount", "inc(index)", "inc(index, 2)", "attend 1 argument(s), 2 donné(s)", 0},
        Broken{"MissingFinish", "FINISH :", "", "section FINISH: absente", 46},
        Broken{"UnknownInclude", "#INCLUDE sous/routines2.INC", "#INCLUDE Absent.INC",
               "fichier à inclure introuvable : \"Absent.INC\"", 0},
        Broken{"UnknownRoutine", "Sortie(1, shift_left(j, 8))", "Sorties(1, 2)", "routine inconnue \"Sorties\"", 0},
        Broken{"ElseWithoutIf", "Mesure_TAB = tab[1]", "ELSE", "ELSE sans IF", 0},
        Broken{"UntilWithoutDo", "Mesure_TAB = tab[1]", "UNTIL (j = 1)", "UNTIL sans DO", 0},
        Broken{"DimInASection", "Mesure_TAB = tab[1]", "DIM z AS LONG", "DIM dans une section", 0},
        Broken{"ConflictingDeclaration", "DIM k AS LONG 'Utilisé par Duree", "DIM k AS FLOAT", "déjà déclaré autrement", 16},
        Broken{"ArrayWithoutIndex", "Mesure_TAB = tab[1]", "Mesure_TAB = tab", "s'utilise avec un indice", 0},
        Broken{"IndexOnAScalar", "Mesure_TAB = tab[1]", "Mesure_TAB = j[1]", "\"j\" n'est pas un tableau", 0},
        Broken{"MalformedNumber", "Mesure_TAB = tab[1]", "Mesure_TAB = 12x", "nombre mal formé", 0},
        Broken{"HexWithoutLeadingDigit", "Mesure_TAB = tab[1]", "Mesure_TAB = FFh", "\"FFh\" n'est pas déclaré", 0},
        Broken{"StrayCharacter", "Mesure_TAB = tab[1]", "Mesure_TAB = tab[1]; j = 2", "caractère inattendu « ; »", 0},
        Broken{"UnbalancedParenthesis", "temps = INDEX/FEG", "temps = (INDEX/FEG", "« ) » attendu", 0},
        Broken{"MissingThen", "IF (INDEX = 3) THEN", "IF (INDEX = 3)", "THEN manquant", 0},
        Broken{"SubInsideASection", "Mesure_TAB = tab[1]", "SUB Autre()", "à l'intérieur d'une section", 0},
        Broken{"StatementBeforeTheSections", "DIM tab[10] AS FLOAT", "j = 1", "hors d'une section", 0},
        Broken{"SectionsOutOfOrder", "LOWINIT :", "FINISH :", "hors de l'ordre", 30},
        Broken{"UnknownDirective", "#DEFINE Analog_In_Max 10.0", "#PRAGMA x", "directive inconnue #PRAGMA", 0},
        Broken{"SubroutineValueUsed", "Mesure_TAB = tab[1]", "Mesure_TAB = Sortie(1, 2)", "ne renvoie pas de valeur", 0},
        Broken{"UnclosedSub", "ENDSUB", "", "SUB Ajoute sans ENDSUB", 18}),
    [](const ::testing::TestParamInfo<Broken> &info) { return std::string(info.param.name); });

TEST_F(Checker, AnIncludeCycleIsReported)
{
    write(QStringLiteral("A.inc"), QStringLiteral("#INCLUDE B.inc\n"));
    write(QStringLiteral("B.inc"), QStringLiteral("#INCLUDE a.INC\n"));
    const Diagnostics diagnostics = check(QStringLiteral("#INCLUDE A.inc\nEVENT:\nFINISH:\n"));
    ASSERT_EQ(diagnostics.size(), 1) << describe(diagnostics).toStdString();
    EXPECT_TRUE(diagnostics[0].message.contains(QStringLiteral("inclusion récursive")));
    EXPECT_TRUE(diagnostics[0].file.endsWith(QStringLiteral("B.inc")));
    EXPECT_EQ(diagnostics[0].line, 1);
}

TEST_F(Checker, IncludesAreFoundInTheGivenDirectories)
{
    QTemporaryDir system;
    QFile file(system.filePath(QStringLiteral("SYSTEME.INC")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("DECLARE SUB Sys(a)\n");
    // The checker opens this file while the QFile is still in scope, so the buffered text has to
    // be flushed first.
    file.close();
    const QString program = QStringLiteral("#INCLUDE systeme.inc\nEVENT:\nSys(1)\nFINISH:\n");
    // Must fail without the directory; otherwise the next check would not show that the list is
    // what finds the include.
    EXPECT_FALSE(check(program).isEmpty());
    EXPECT_TRUE(adbasic::checkText(program, m_dir.filePath(QStringLiteral("P.BAS")), {system.path()}).isEmpty());
}

TEST_F(Checker, AMistakeInABlockOpeningIsReportedOnce)
{
    // The block has to open even though its first line is wrong, or the ELSE, ENDIF or NEXT that
    // follows would add a second diagnostic. y is a parameter of SUB Ajoute, so this also needs
    // parameters to be unknown outside their SUB.
    for (const auto &[find, replace] : {std::pair{"IF (INDEX = 3) THEN", "IF (INDEX = y) THEN"},
                                        std::pair{"   FOR I = 1 TO 10 STEP 2", "   FOR I = 1 TO z"}}) {
        QString program = kProgram;
        program.replace(QString::fromUtf8(find), QString::fromUtf8(replace));
        const Diagnostics diagnostics = check(program);
        EXPECT_EQ(diagnostics.size(), 1) << describe(diagnostics).toStdString();
    }
}
