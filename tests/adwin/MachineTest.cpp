// What a compiled program computes on the simulated system: the values,
// operators and conversions of SEMANTICS.md, the blocks and routines, and
// the faults that stop a process, each reported where it happened.

#include "AdwinSupport.h"

#include <cmath>
#include <limits>

using namespace tavilo;
using namespace tavilo::adwintest;

namespace {

struct Expression
{
    const char *statement; // assigns PAR_1 or FPAR_1
    double expected;
};

class Values : public SystemTest, public ::testing::WithParamInterface<Expression>
{
};

TEST_P(Values, OneEventComputesTheDocumentedValue)
{
    const Expression &c = GetParam();
    load(QByteArray("DIM a AS LONG\nDIM s AS SHORT\nDIM x AS FLOAT\nEVENT:\n") + c.statement + "\nFINISH:\n");
    system.start(1);
    system.runEvents(1, 1);
    ASSERT_FALSE(system.fault(1)) << system.fault(1)->text().toStdString();
    const bool isFloat = QByteArray(c.statement).contains("FPAR_1");
    EXPECT_EQ(isFloat ? system.fpar(1) : double(system.par(1)), c.expected) << c.statement;
}

INSTANTIATE_TEST_SUITE_P(
    Semantics, Values,
    ::testing::Values(
        // "/" divides as reals: INDEX/FEG is a time in seconds.
        Expression{"FPAR_1 = 7/2", 3.5}, Expression{"PAR_1 = 7/2", 3}, Expression{"PAR_1 = -7/2", -3},
        // FLOAT to LONG drops the fraction, saturates, NaN gives 0.
        Expression{"PAR_1 = 2.9", 2}, Expression{"PAR_1 = -2.9", -2}, Expression{"PAR_1 = 1E12", 2147483647},
        Expression{"PAR_1 = SQRT(-1)", 0}, Expression{"PAR_1 = 3 * 2.5", 7},
        // LONG arithmetic wraps at 32 bits; SHORT keeps 16.
        Expression{"PAR_1 = 2147483647 + 1", -2147483648.0}, Expression{"PAR_1 = 65537 * 65537", 131073},
        Expression{"s = 32768\nPAR_1 = s", -32768}, Expression{"PAR_1 = -7 MOD 3", -1},
        // Powers are FLOATs and bind tighter than a sign.
        Expression{"FPAR_1 = 2^10", 1024}, Expression{"FPAR_1 = -2^2", -4}, Expression{"FPAR_1 = 2^-1", 0.5},
        Expression{"FPAR_1 = 10^9/(1000 * 25)", 40000},
        // FLOAT storage is single precision; expressions are computed in double.
        Expression{"FPAR_1 = 0.1", double(0.1f)}, Expression{"FPAR_1 = 16777217", 16777216},
        Expression{"PAR_1 = 16777217 * 1.0", 16777217}, Expression{"x = 16777217\nPAR_1 = x", 16777216},
        // Truth values and bits.
        Expression{"PAR_1 = NOT 0", -1}, Expression{"PAR_1 = (1 < 2) + (3 = 3)", 2},
        Expression{"IF (NOT (1 = 2) AND (2 > 1)) THEN PAR_1 = 5", 5}, Expression{"PAR_1 = 12 AND (NOT 4)", 8},
        Expression{"PAR_1 = 5 XOR 3", 6}, Expression{"IF (0.5) THEN PAR_1 = 1", 1},
        Expression{"PAR_1 = SHIFT_RIGHT(-1, 28)", 15}, Expression{"PAR_1 = SHIFT_LEFT(1, 31)", -2147483648.0},
        Expression{"PAR_1 = SHIFT_LEFT(1, 32)", 0}, Expression{"PAR_1 = 0FFFFFF00h", -256},
        Expression{"PAR_1 = 1100b", 12}, Expression{"PAR_1 = 4000000000 / 2", 2000000000},
        // Functions of the language.
        Expression{"PAR_1 = ROUND(2.5)", 3}, Expression{"PAR_1 = ROUND(-2.5)", -3}, Expression{"PAR_1 = ABS(-5)", 5},
        Expression{"FPAR_1 = SQRT(16) + LOG(100) + EXP(0)", 7}, Expression{"FPAR_1 = ABS(-1.5)", 1.5},
        // Blocks.
        Expression{"FOR a = 1 TO 10\nPAR_1 = PAR_1 + a\nNEXT a\nPAR_2 = a", 55},
        Expression{"FOR a = 10 TO 1 STEP -2\nPAR_1 = PAR_1 + a\nNEXT a", 30},
        Expression{"FOR x = 0 TO 1 STEP 0.25\nFPAR_1 = FPAR_1 + x\nNEXT x", 2.5},
        Expression{"s = -1\nFOR a = 3 TO 1 STEP s\nPAR_1 = PAR_1 * 10 + a\nNEXT a", 321},
        Expression{"s = 3\nFOR a = 1 TO s\ns = 10\nPAR_1 = PAR_1 + 1\nNEXT a", 3},
        Expression{"FOR a = 5 TO 1\nPAR_1 = 99\nNEXT a", 0},
        Expression{"DO\nINC(PAR_1)\nUNTIL (PAR_1 >= 5)", 5},
        Expression{"DO\nINC(PAR_1)\nIF (PAR_1 = 3) THEN EXIT\nUNTIL (0)", 3},
        Expression{"FOR a = 1 TO 10\nIF (a = 4) THEN\nEXIT\nENDIF\nPAR_1 = a\nNEXT a", 3},
        Expression{"IF (1 > 2) THEN\nPAR_1 = 1\nELSE\nPAR_1 = 2\nENDIF", 2}, Expression{"DEC(PAR_1)\nDEC(PAR_1)", -2},
        Expression{"x = 1.5\nINC(x)\nFPAR_1 = x", 2.5}));

// Routines: parameters by value and by reference, a function's result by
// its name or by RETURN, arrays passed whole, locals that keep their cells.
TEST_F(SystemTest, RoutinesPassParametersAsDeclared)
{
    load(R"(DIM t[3] AS LONG
SUB Double(BYREF v AS LONG, n)
  v = v * 2 + n
  n = 0
ENDSUB
FUNCTION Somme(a[] AS LONG, n AS LONG) AS LONG
  DIM k, total AS LONG
  total = 0
  FOR k = 1 TO n
    total = total + a[k]
  NEXT k
  Somme = total
ENDFUNCTION
FUNCTION Signe(x AS FLOAT) AS LONG
  IF (x < 0) THEN
    RETURN -1
  ENDIF
  RETURN 1
ENDFUNCTION
FUNCTION Compte() AS LONG
  DIM appels AS LONG
  INC(appels)
  RETURN appels
ENDFUNCTION
EVENT:
t[1] = 1
t[2] = 2
t[3] = 4
PAR_1 = 5
Double(PAR_1, 0.5)
Double(t[2], 1)
PAR_2 = Somme(t, 3)
PAR_3 = Signe(-0.1) * 10 + Signe(0)
PAR_4 = Compte()
Double(3, 1)
FINISH:
)");
    system.start(1);
    system.runEvents(1, 2);
    ASSERT_FALSE(system.fault(1)) << system.fault(1)->text().toStdString();
    EXPECT_EQ(system.par(1), 10) << "n is a FLOAT parameter: 0.5 added then truncated";
    EXPECT_EQ(system.par(2), 1 + 5 + 4);
    EXPECT_EQ(system.par(3), -9);
    EXPECT_EQ(system.par(4), 2) << "a routine's variables keep their cells from one call to the next";
}

// LOWINIT once, an EVENT every GLOBALDELAY ticks, FINISH when the process
// ends itself or is stopped; INDEX as the generated programs count it.
TEST_F(SystemTest, SectionsRunOnTheTimer)
{
    load(R"(DIM INDEX AS LONG
DIM FEG AS LONG
#DEFINE temps FPAR_1
LOWINIT:
FEG = 1000
GLOBALDELAY = 10^9/(FEG * 25)
INDEX = 0
PAR_5 = 1
EVENT:
temps = INDEX/FEG
IF (INDEX = 4) THEN END
INC(INDEX)
FINISH:
PAR_6 = INDEX
)");
    EXPECT_EQ(system.status(1), 0);
    system.start(1);
    EXPECT_EQ(system.status(1), 1);
    EXPECT_EQ(system.par(5), 1);
    system.advance(0.0025); // the events of 0, 1 and 2 ms
    EXPECT_EQ(system.eventCount(1), 3);
    EXPECT_FLOAT_EQ(float(system.fpar(1)), 0.002f);
    EXPECT_TRUE(system.runUntilStopped(1, 1.0));
    EXPECT_EQ(system.status(1), 0);
    EXPECT_EQ(system.eventCount(1), 5);
    EXPECT_EQ(system.par(6), 4) << "END skips the rest of the event, then FINISH runs";
    EXPECT_FALSE(system.fault(1));

    // Stopped from the PC side: FINISH runs at once.
    system.setPar(6, 0);
    system.start(1);
    system.runEvents(1, 2);
    system.stop(1);
    EXPECT_EQ(system.status(1), 0);
    EXPECT_EQ(system.par(6), 2);
}

struct Fault
{
    const char *program;
    const char *message;
    int line;
    const char *block;
};

class Faults : public SystemTest, public ::testing::WithParamInterface<Fault>
{
};

// A fault stops the process without FINISH and says where it happened.
TEST_P(Faults, StopTheProcessAndSayWhere)
{
    const Fault &c = GetParam();
    load(QByteArray(c.program) + "\nFINISH:\nPAR_80 = 1\n");
    system.start(1);
    system.runUntilStopped(1, 1.0);
    EXPECT_EQ(system.status(1), 0);
    EXPECT_EQ(system.par(80), 0) << "FINISH does not run after a fault";
    const std::optional<adwin::ProcessFault> fault = system.fault(1);
    ASSERT_TRUE(fault);
    EXPECT_TRUE(fault->message.contains(QString::fromUtf8(c.message))) << fault->message.toStdString();
    EXPECT_EQ(fault->line, c.line);
    EXPECT_EQ(fault->file.endsWith(QStringLiteral("Essai1.BAS")), c.line > 0) << fault->file.toStdString();
    EXPECT_EQ(fault->block, QString::fromUtf8(c.block));
    if (c.line > 0) {
        EXPECT_TRUE(fault->text().contains(QStringLiteral("ligne %1").arg(c.line))) << fault->text().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Semantics, Faults,
    ::testing::Values(
        Fault{"DIM t[3] AS LONG\nEVENT:\nPAR_1 = 4\nt[PAR_1] = 1", "indice 4 hors du tableau t (de 1 à 3)", 4,
              "la section EVENT"},
        Fault{"DIM t[3] AS LONG\nEVENT:\nPAR_1 = t[0]", "indice 0 hors du tableau t", 3, "la section EVENT"},
        Fault{"EVENT:\nFPAR_1 = 1 / PAR_2", "division par zéro", 2, "la section EVENT"},
        Fault{"EVENT:\nPAR_1 = 5 MOD PAR_2", "division par zéro", 2, "la section EVENT"},
        Fault{"LOWINIT:\nDO\nUNTIL (0)\nEVENT:", "limite d'instructions", 3, "la section LOWINIT"},
        Fault{"DIM f[2] AS LONG AS FIFO\nEVENT:\nf = 1\nf = 2\nf = 3", "FIFO pleine", 5, "la section EVENT"},
        Fault{"DIM f[2] AS FLOAT AS FIFO\nEVENT:\nFPAR_1 = f", "FIFO vide", 3, "la section EVENT"},
        Fault{"EVENT:\nPAR_1 = FIFO_FULL(5)", "DATA_5 n'est pas déclaré", 2, "la section EVENT"},
        Fault{"DIM DATA_5[3] AS LONG\nEVENT:\nFIFO_CLEAR(5)", "DATA_5 n'est pas une FIFO", 3, "la section EVENT"},
        Fault{"EVENT:\nGLOBALDELAY = 0", "GLOBALDELAY vaut 0", 0, ""},
        Fault{"SUB A()\nB()\nENDSUB\nSUB B()\nA()\nENDSUB\nEVENT:\nA()", "la routine A s'appelle elle-même", 5,
              "la procédure B"}));

// A fault in a routine names the routine and the line that called it.
TEST_F(SystemTest, AFaultInARoutineNamesItsCaller)
{
    load(R"(FUNCTION Inverse(x AS FLOAT) AS FLOAT
  RETURN 1 / x
ENDFUNCTION
EVENT:
FPAR_1 = Inverse(2)
FPAR_2 = Inverse(0)
FINISH:
)");
    system.start(1);
    system.runEvents(1, 1);
    const std::optional<adwin::ProcessFault> fault = system.fault(1);
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->block, QStringLiteral("la fonction Inverse"));
    EXPECT_EQ(fault->line, 2);
    EXPECT_EQ(fault->callerLine, 6);
    EXPECT_EQ(system.fpar(1), 0.5);
}

} // namespace
