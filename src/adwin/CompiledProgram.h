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

enum Op : std::int32_t {
    // process cells: operand o
    LDI, LDF, STI, STF, STS, INCI, DECI, INCF, DECF,
    // other areas: operands b o
    LDBI, LDBF, STBI, STBF, STBS,
    // addresses: ADDRB b o; ADDRXB b o size symbol (pops the index);
    // ADDRR o (a BYREF parameter); ADDRXR o symbol (an array parameter,
    // pops the index)
    ADDRB, ADDRXB, ADDRR, ADDRXR,
    // through the address below the value (stores) or on top (loads);
    // INCP and DECP take the ValueType of the cell
    LDPI, LDPF, STPI, STPF, STPS, INCP, DECP,
    // constants: PUSHI k, PUSHF index in the constants
    PUSHI, PUSHF,
    ADDI, SUBI, MULI, NEGI, MODI,
    ADDF, SUBF, MULF, DIVF, NEGF, POWF,
    // conversions of the top value or of the one below it
    I2F, I2F2, F2I, F2I2, WRAP16,
    EQI, NEI, LTI, LEI, GTI, GEI,
    EQF, NEF, LTF, LEF, GTF, GEF,
    ANDI, ORI, XORI, NOTI, NOTB, FTRUTH,
    SHL, SHR,
    ABSI, ABSF, SQRTF, SINF, COSF, TANF, ASINF, ACOSF, ATANF, LNF, LOGF, EXPF, ROUNDF,
    // FOR with a step of either sign: pops counter, limit, step; pushes 1
    // when the loop is over
    FORDONEI, FORDONEF,
    // JMP t; JZ t, JNZ t pop a LONG; LOOP t cost jumps back and counts
    JMP, JZ, JNZ, LOOP,
    // CALL routine; RET; NCALL native; POP drops a result not used
    CALL, RET, NCALL, POP,
    // FIFO arrays by their FIFO number, or (N forms) by the DATA number
    // popped
    FPUSHI, FPUSHF, FPOPI, FPOPF, FEMPTY, FFULL, FCLEAR, FEMPTYN, FFULLN, FCLEARN,
    // the end of a section; END stops the process
    HALT, END,
    OpCount
};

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
