#pragma once

// The compiler's state, shared by its two halves: ProgramCompiler.cpp
// (declarations, routines, statements) and ExpressionCompiler.cpp
// (expressions, calls, variable access).

#include "adbasic/Preprocessor.h"
#include "adwin/CompiledProgram.h"

#include <QHash>

#include <functional>

#include <optional>

namespace tavilo::adwin::detail {

using adbasic::Token;
using adbasic::Tokens;

// The type of a value being computed: a comparison gives a Bool, which AND,
// OR and NOT combine logically; as a number it is 1 or 0.
enum class Kind { Int, Float, Bool };

struct Symbol
{
    enum class Storage { Scalar, Array, Fifo, Reference, ArrayReference };
    Storage storage = Storage::Scalar;
    ValueType type = ValueType::Float;
    int base = BaseProcess;
    int offset = 0; // its cell, or its first element's
    int size = 0;   // arrays and FIFOs
    int fifo = -1;  // FIFO number
    QString name;
};

// Where an assignment puts its value, once the value is on the stack.
struct Target
{
    enum class Form { Direct, Pointer, Fifo };
    Form form = Form::Direct;
    ValueType type = ValueType::Float;
    int base = BaseProcess;
    int offset = 0;
    int fifo = -1;
};

// An error at the line being compiled.
struct CompileFailure
{
    QString message;
};

[[noreturn]] void fail(const QString &message);

// The value of a number token (decimal, real, "0FFh", "1100b"); `isFloat`
// tells whether it is a FLOAT (a real, or a whole number beyond a LONG).
double numberValue(const Token &token, bool *isFloat);

// Parentheses, signs, NOT and powers nest expressions; beyond this a
// program is refused before the compiler's own stack runs out (real
// programs nest a few levels).
inline constexpr int MaxNesting = 256;

// Counts one level of nesting while it lives; fails beyond MaxNesting.
class Nesting
{
public:
    explicit Nesting(int &depth)
        : m_depth(depth)
    {
        if (++m_depth > MaxNesting)
            fail(QStringLiteral("expression imbriquée trop profondément (plus de %1 niveaux)").arg(MaxNesting));
    }
    ~Nesting() { --m_depth; }
    Nesting(const Nesting &) = delete;
    Nesting &operator=(const Nesting &) = delete;

private:
    int &m_depth;
};

struct Loop
{
    QList<int> exits; // jumps to patch with the loop's end
};

class Compiler
{
public:
    explicit Compiler(const adbasic::Program &program);
    CompiledProgram run();

    // ---- ExpressionCompiler.cpp
    Kind expression(const Tokens &t, qsizetype &i);
    void convert(Kind from, ValueType to);
    void convertKind(Kind from, Kind to);
    // A condition: a LONG, 0 for false, on the stack.
    void condition(const Tokens &t, qsizetype &i);
    // The target of an assignment or of INC/DEC: its address is pushed
    // first when it needs one.
    Target target(const Token &name, const Tokens &t, qsizetype &i);
    void store(const Target &target);
    // A call from just after the routine's name; `value`: its result is used.
    void call(const Token &name, const Tokens &t, qsizetype &i, bool value, Kind *result = nullptr);
    const Symbol *lookup(const QString &upper) const;

    // ---- ProgramCompiler.cpp
    void put(Op op, std::initializer_list<std::int32_t> operands = {});
    int here() const { return int(m_out.code.size()); }
    void patch(int at, int target) { m_out.code[size_t(at)] = target; }
    int newCells(qint64 count);
    int constant(double value);
    int symbolName(const QString &name);
    void push(int values = 1);
    void pop(int values = 1);

    static Kind kindOf(ValueType type) { return type == ValueType::Float ? Kind::Float : Kind::Int; }

private:
    // ProgramCompiler.cpp
    void collectRoutines();
    void statement(const Tokens &t);
    void section(const Token &label);
    void closeSection();
    void dim(const Tokens &t);
    void declare(const Token &name, ValueType type, int size, bool fifo);
    void routineStart(const Tokens &t);
    void routineEnd();
    void ifStatement(const Tokens &t);
    void forStatement(const Tokens &t);
    void nextStatement();
    void untilStatement(const Tokens &t);
    void returnStatement(const Tokens &t);
    void exitStatement();
    void simpleStatement(const Tokens &t, qsizetype i);
    void markLine(const adbasic::LogicalLine &line);

    // ExpressionCompiler.cpp
    Kind orExpression(const Tokens &t, qsizetype &i);
    Kind andExpression(const Tokens &t, qsizetype &i);
    Kind notExpression(const Tokens &t, qsizetype &i);
    Kind additive(const Tokens &t, qsizetype &i);
    Kind multiplicative(const Tokens &t, qsizetype &i);
    Kind unary(const Tokens &t, qsizetype &i);
    Kind primary(const Tokens &t, qsizetype &i);
    Kind number(const Token &token);
    Kind load(const Symbol &symbol, const Tokens &t, qsizetype &i);
    void elementAddress(const Symbol &symbol, const Tokens &t, qsizetype &i);
    Kind arithmetic(Kind left, Kind right, Op intOp, Op floatOp);
    Kind comparison(Kind left, Kind right, const QString &op);
    // False when `upper` names no intrinsic; `kind` is the result's.
    bool intrinsic(const QString &upper, const Tokens &t, qsizetype &i, bool value, Kind &kind);
    // "(a, b)": `each` reads argument k from i; exactly `count` of them.
    void arguments(const Tokens &t, qsizetype &i, int count, const std::function<void(int)> &each);
    void fifoIntrinsic(Op byFifo, Op byNumber, const Tokens &t, qsizetype &i);
    void reference(const Parameter &parameter, const Tokens &t, qsizetype &i);
    void arrayArgument(const Parameter &parameter, const Tokens &t, qsizetype &i);
    void incDec(bool increment, const Tokens &t, qsizetype &i);

    const adbasic::Program &m_program;
    CompiledProgram m_out;
    QHash<QString, Symbol> m_globals;
    QHash<QString, Symbol> m_locals; // the routine being compiled: parameters, DIMs
    QHash<QString, int> m_routineIndex;
    QHash<QString, int> m_declared; // DECLAREd routines: their argument count
    QHash<int, int> m_nativeOperand; // system routine -> NCALL operand
    QHash<QString, int> m_symbolNames;
    QHash<quint64, int> m_constants; // the bits of a constant -> its index

    enum class Block { If, For, Do };
    struct Open
    {
        explicit Open(Block kind)
            : block(kind)
        {
        }
        Block block;
        int jump = -1;          // IF: the jump to patch at ELSE/ENDIF
        QList<int> ends;        // IF: the jumps to ENDIF
        int top = -1;           // FOR, DO: the loop's start
        int statements = 0;     // statements before the loop
        // FOR
        std::optional<Symbol> counter;
        Kind counterKind = Kind::Int;
        int limitCell = -1;
        Kind limitKind = Kind::Int;
        int stepCell = -1;   // -1: a constant step
        int stepSign = 1;    // of a constant step
        Kind stepKind = Kind::Int;
        double stepValue = 1;
        Loop loop;
    };
    QList<Open> m_open;

    int m_section = 0; // 0 none, 1 init, 2 event, 3 finish
    QList<int> m_sectionExits;
    int m_routine = -1; // being compiled
    QList<int> m_routineExits;
    int m_block = 0;    // index in m_out.blocks of the code being compiled
    int m_statements = 0;
    int m_depth = 0;
    int m_maxDepth = 0;
    int m_lastStart = -1; // where the last instruction put starts
    int m_nesting = 0;    // of the expression being read
    const adbasic::LogicalLine *m_line = nullptr;
};

} // namespace tavilo::adwin::detail
