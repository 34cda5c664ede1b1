#pragma once

// A checked ADbasic program compiled once into the compact form the machine
// runs: every name resolved to a storage slot, every routine to an entry
// point, every system routine to its implementation. Nothing is looked up
// by name while it runs. See SEMANTICS.md for what the program means.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace tavilo::adwin {

// How a variable is stored. INTEGER is a LONG; a SHORT keeps 16 bits.
enum class ValueType : std::uint8_t { Long, Float, Short };

// One storage cell: a LONG (or SHORT), a FLOAT, or, for a BYREF or array
// parameter, the cell it refers to.
union Cell
{
    std::int32_t i;
    float f;
    Cell *ref;
};

// One value on the machine's evaluation stack: a LONG, a FLOAT computed in
// double precision, or an address.
union Value
{
    std::int32_t i;
    double d;
    Cell *p;
};

// A FIFO array: `capacity` cells used as a ring.
struct Fifo
{
    Cell *cells = nullptr;
    std::int32_t capacity = 0;
    std::int32_t head = 0;  // the oldest value
    std::int32_t count = 0; // values waiting
    ValueType type = ValueType::Float;
};

// The storage areas an instruction names: the process's own cells, the
// system's parameters and its DATA arrays.
inline constexpr int BaseProcess = 0;
inline constexpr int BasePar = 1;
inline constexpr int BaseFpar = 2;
inline constexpr int BaseData = 2; // DATA_n is base BaseData + n
inline constexpr int DataArrayCount = 200;
inline constexpr int ParameterCount = 80;
inline constexpr int BaseCount = BaseData + DataArrayCount + 1;

// The instructions, listed once (X-macro): the machine's dispatch table and
// the enum come from the same list.
//
// - process cells, operand o: LDI, LDF, STI, STF, STS, INCI, DECI, INCF, DECF
// - other areas, operands b o: LDBI, LDBF, STBI, STBF, STBS
// - addresses: ADDRB b o; ADDRXB b o size symbol (pops the index); ADDRR o
//   (a BYREF parameter); ADDRXR o symbol (an array parameter, pops the index)
// - through the address below the value (stores) or on top (loads); INCP
//   and DECP take the ValueType of the cell
// - constants: PUSHI k, PUSHF (index in the constants)
// - conversions of the top value, or (I2F2, F2I2) of the one below it
// - FORDONEI, FORDONEF: pops counter, limit, step of either sign; pushes 1
//   when the loop is over
// - JMP t; JZ t, JNZ t pop a LONG; LOOP t cost jumps back and counts
// - CALL routine; RET (a function's result on the stack), RETF (rounded to
//   single precision first); NCALL native; POP drops a result not used
// - FIFO arrays by their FIFO number, or (N forms) by the DATA number popped
// - HALT ends a section; END stops the process
// - fused instructions (Peephole.h), each as long as the instructions it
//   replaces: IF<cc>_II a b t and IF<cc>_IK a k t test two LONG cells or a
//   cell and a constant and jump to t when the test fails, IF<cc>_FF a b t
//   the same for FLOAT cells, IF<cc>_SI t and IF<cc>_SF t the two values on
//   the stack; STIK o k, STFK o c, MOVI a b, MOVF a b, ADDIK o k, FPUSHFC o f;
//   <op>_C o and <op>_K k apply an operation to the value on the stack and
//   a cell or a constant; LDIF o loads a LONG cell as a FLOAT
#define TAVILO_ADWIN_COMPARISONS(X, form) X(IFEQ_##form) X(IFNE_##form) X(IFLT_##form) X(IFLE_##form) X(IFGT_##form) X(IFGE_##form)
#define TAVILO_ADWIN_OPS(X)                                                                                  \
    X(LDI) X(LDF) X(STI) X(STF) X(STS) X(INCI) X(DECI) X(INCF) X(DECF)                                       \
    X(LDBI) X(LDBF) X(STBI) X(STBF) X(STBS)                                                                  \
    X(ADDRB) X(ADDRXB) X(ADDRR) X(ADDRXR)                                                                    \
    X(LDPI) X(LDPF) X(STPI) X(STPF) X(STPS) X(INCP) X(DECP)                                                  \
    X(PUSHI) X(PUSHF)                                                                                        \
    X(ADDI) X(SUBI) X(MULI) X(NEGI) X(MODI)                                                                  \
    X(ADDF) X(SUBF) X(MULF) X(DIVF) X(NEGF) X(POWF)                                                          \
    X(I2F) X(I2F2) X(F2I) X(F2I2) X(WRAP16)                                                                  \
    X(EQI) X(NEI) X(LTI) X(LEI) X(GTI) X(GEI)                                                                \
    X(EQF) X(NEF) X(LTF) X(LEF) X(GTF) X(GEF)                                                                \
    X(ANDI) X(ORI) X(XORI) X(NOTI) X(NOTB) X(FTRUTH)                                                         \
    X(SHL) X(SHR)                                                                                            \
    X(ABSI) X(ABSF) X(SQRTF) X(SINF) X(COSF) X(TANF) X(ASINF) X(ACOSF) X(ATANF) X(LNF) X(LOGF) X(EXPF)       \
    X(ROUNDF)                                                                                                \
    X(FORDONEI) X(FORDONEF)                                                                                  \
    X(JMP) X(JZ) X(JNZ) X(LOOP)                                                                              \
    X(CALL) X(RET) X(RETF) X(NCALL) X(POP)                                                                           \
    X(FPUSHI) X(FPUSHF) X(FPOPI) X(FPOPF) X(FEMPTY) X(FFULL) X(FCLEAR) X(FEMPTYN) X(FFULLN) X(FCLEARN)       \
    X(HALT) X(END)                                                                                           \
    TAVILO_ADWIN_COMPARISONS(X, II) TAVILO_ADWIN_COMPARISONS(X, IK) TAVILO_ADWIN_COMPARISONS(X, FF)           \
    TAVILO_ADWIN_COMPARISONS(X, SI) TAVILO_ADWIN_COMPARISONS(X, SF)                                           \
    X(STIK) X(STFK) X(MOVI) X(MOVF) X(ADDIK) X(FPUSHFC)                                                     \
    X(ADDI_C) X(SUBI_C) X(MULI_C) X(ADDF_C) X(SUBF_C) X(MULF_C) X(DIVF_C)                                     \
    X(ADDI_K) X(SUBI_K) X(MULI_K) X(ADDF_K) X(SUBF_K) X(MULF_K) X(DIVF_K) X(LDIF)

#define TAVILO_ADWIN_ENUM(name) name,
enum Op : std::int32_t { TAVILO_ADWIN_OPS(TAVILO_ADWIN_ENUM) OpCount };
#undef TAVILO_ADWIN_ENUM

enum class ParameterMode : std::uint8_t { Value, Reference, Array };

struct Parameter
{
    ParameterMode mode = ParameterMode::Value;
    ValueType type = ValueType::Float;
    int slot = 0; // its cell (a reference, or an array's address then size)
};

struct Routine
{
    QString name;
    bool function = false;
    ValueType resultType = ValueType::Float;
    int resultSlot = -1;
    int entry = -1;
    std::vector<Parameter> parameters;
    int arguments = 0; // stack values the parameters take (2 for an array)
};

// Where the code of an instruction comes from, for fault messages.
struct LineEntry
{
    int pc;
    int file;
    int line;
    int block; // index in CompiledProgram::blocks
};

struct DataDeclaration
{
    int number = 0; // 1 to 200
    ValueType type = ValueType::Float;
    int size = 0;
    bool fifo = false;
};

// A FIFO array of the program: a DATA array (`data` 1 to 200) or one of
// its own cells (`data` 0).
struct FifoDeclaration
{
    int data = 0;
    int cell = 0;
    int size = 0;
    ValueType type = ValueType::Float;
};

// A global variable, for the tools that look inside a process (the real
// PC side cannot).
struct GlobalSymbol
{
    QString name; // as declared
    ValueType type = ValueType::Float;
    int base = BaseProcess;
    int offset = 0;
    int size = 0; // 0 for a scalar
};

struct CompiledProgram
{
    std::vector<std::int32_t> code;
    std::vector<double> constants;
    int cellCount = 0;
    int delayCell = 0; // GLOBALDELAY and PROCESSDELAY
    std::vector<Routine> routines;
    std::vector<int> natives;      // system routine index per NCALL operand
    std::vector<DataDeclaration> data;
    std::vector<FifoDeclaration> fifos; // by FIFO number
    std::vector<QString> symbols;  // names quoted by faults (ADDRX)
    std::vector<GlobalSymbol> globals;
    int initEntry = -1;
    int eventEntry = -1;
    int finishEntry = -1;
    int stackSize = 0;
    std::vector<LineEntry> lines; // by pc
    QStringList files;
    QStringList blocks; // "EVENT", "la fonction Call_AnIn", ...
};

} // namespace tavilo::adwin
