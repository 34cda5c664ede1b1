// The compiler's reading of expressions, variable access and calls; the
// statements are in ProgramCompiler.cpp.

#include "adwin/CompilerState.h"
#include "adwin/SystemRoutines.h"

#include <QRegularExpression>

#include <cmath>
#include <functional>
#include <limits>

namespace tavilo::adwin::detail {

namespace {

// Tells the six comparison operators apart from the rest. notExpression hands only these on to
// comparison, whose table has no answer for others.
bool isComparison(const Token &token)
{
    if (token.kind != adbasic::TokenKind::Operator)
        return false;
    const QString &op = token.text;
    return op == QLatin1String("=") || op == QLatin1String("<>") || op == QLatin1String("<")
           || op == QLatin1String(">") || op == QLatin1String("<=") || op == QLatin1String(">=");
}

// Steps over the operator op, or fails when another token or the end of the tokens is there.
// Callers go on as if op had been read, so they rely on fail not returning.
void expect(const Tokens &t, qsizetype &i, QStringView op)
{
    if (i >= t.size() || !t[i].isOperator(op))
        fail(QStringLiteral("« %1 » attendu").arg(op.toString()));
    ++i;
}

// True when an argument stops just before token i. The end of the tokens does not count, as a
// closing parenthesis is still due there.
bool isArgumentEnd(const Tokens &t, qsizetype i)
{
    return i < t.size() && (t[i].isOperator(u",") || t[i].isOperator(u")"));
}

// The one-argument functions computed in FLOAT.
Op mathOp(const QString &upper)
{
    static const QHash<QString, Op> ops{
        {QStringLiteral("SQRT"), SQRTF},  {QStringLiteral("SIN"), SINF},       {QStringLiteral("COS"), COSF},
        {QStringLiteral("TAN"), TANF},    {QStringLiteral("ARCSIN"), ASINF},   {QStringLiteral("ARCCOS"), ACOSF},
        {QStringLiteral("ARCTAN"), ATANF}, {QStringLiteral("LN"), LNF},        {QStringLiteral("LOG"), LOGF},
        {QStringLiteral("EXP"), EXPF},
    };
    // OpCount stands for a name that is not in the table; intrinsic tests for it.
    return ops.value(upper, OpCount);
}

} // namespace

// Reads a number token, which must not be empty, and tells through isFloat whether it is a FLOAT
// constant. The forms are tried in turn, hexadecimal, binary, whole decimal, then real, and a form
// that doesn't fit falls through to the next.
double numberValue(const Token &token, bool *isFloat)
{
    const QString &text = token.text;
    *isFloat = false;
    const QChar suffix = text.back().toUpper();
    const QString body = text.chopped(1);
    bool ok = false;
    // Hexadecimal goes before binary, but the last character decides: 1Bh is 27, while 101b is 5.
    if (suffix == u'H' && text.front().isDigit()) {
        const quint64 value = body.toULongLong(&ok, 16);
        if (ok && value <= 0xFFFFFFFFull)
            return double(std::int32_t(std::uint32_t(value)));
    }
    if (suffix == u'B') {
        const quint64 value = body.toULongLong(&ok, 2);
        if (ok && value <= 0xFFFFFFFFull)
            return double(std::int32_t(std::uint32_t(value)));
    }
    // A point or an exponent makes the number a FLOAT even if its value is whole, as in 1.0. A
    // whole number above 2147483647 doesn't fit a LONG and becomes a FLOAT too, so 2147483648 is
    // read as a real.
    if (!text.contains(u'.') && !text.contains(u'e', Qt::CaseInsensitive)) {
        const qint64 value = text.toLongLong(&ok);
        if (ok && value <= std::numeric_limits<std::int32_t>::max())
            return double(value);
    }
    const double value = text.toDouble(&ok);
    if (!ok)
        fail(QStringLiteral("nombre illisible « %1 »").arg(text));
    *isFloat = true;
    return value;
}

// Emits the push of a constant. An integer goes into the instruction itself; a FLOAT goes through
// constant(), whose result is the operand.
Kind Compiler::number(const Token &token)
{
    bool isFloat = false;
    const double value = numberValue(token, &isFloat);
    if (isFloat) {
        put(PUSHF, {constant(value)});
        return Kind::Float;
    }
    put(PUSHI, {std::int32_t(value)});
    return Kind::Int;
}

// Finds the symbol for a folded name, or nullptr. Inside a routine its locals come first and so
// hide globals of the same name; the tables also come before the system's parameters.
const Symbol *Compiler::lookup(const QString &upper) const
{
    if (m_routine >= 0) {
        const auto local = m_locals.constFind(upper);
        if (local != m_locals.constEnd())
            return &*local;
    }
    const auto global = m_globals.constFind(upper);
    if (global != m_globals.constEnd())
        return &*global;
    // PAR_1..PAR_80 and FPAR_1..FPAR_80.
    static const QRegularExpression parameter(QStringLiteral("^(F?)PAR_([1-9][0-9]?)$"));
    const QRegularExpressionMatch match = parameter.match(upper);
    // The pattern lets 1 to 99 through, so the upper limit is checked here.
    if (match.hasMatch() && match.captured(2).toInt() <= ParameterCount) {
        // The system's parameters are not in the tables: the symbol is made
        // here, valid until the next look-up.
        static thread_local Symbol found;
        const bool isFloat = !match.captured(1).isEmpty();
        // The offset is the parameter's own number: PAR_5 is offset 5 from BasePar, FPAR_5 offset
        // 5 from BaseFpar.
        found = Symbol{Symbol::Storage::Scalar, isFloat ? ValueType::Float : ValueType::Long,
                       isFloat ? BaseFpar : BasePar, match.captured(2).toInt(), 0, -1, upper};
        return &found;
    }
    return nullptr;
}

// ---------------------------------------------------------------- conversions

void Compiler::convert(Kind from, ValueType to)
{
    if (to == ValueType::Float)
        convertKind(from, Kind::Float);
    else
        convertKind(from, Kind::Int);
}

// Converts the top value only when one side is Float and the other isn't. Bool and Int share one
// representation, so no instruction is needed between them.
void Compiler::convertKind(Kind from, Kind to)
{
    if (to == Kind::Float && from != Kind::Float)
        put(I2F);
    else if (to != Kind::Float && from == Kind::Float)
        put(F2I);
}

// Reads an expression used as a condition. A Float result gets FTRUTH; Int and Bool results are
// left as they are.
void Compiler::condition(const Tokens &t, qsizetype &i)
{
    if (expression(t, i) == Kind::Float)
        put(FTRUTH);
}

// Emits an operation on two operands already on the stack, left below right. If either is Float
// the other is converted and floatOp is used, otherwise intOp. Bool operands count as integers, so
// the result is never Bool.
Kind Compiler::arithmetic(Kind left, Kind right, Op intOp, Op floatOp)
{
    if (left == Kind::Float || right == Kind::Float) {
        // The left operand lies under the right one by now, hence I2F2 instead of I2F. For 1 + 2.5
        // the code is PUSHI, PUSHF, I2F2, ADDF.
        if (left != Kind::Float)
            put(I2F2);
        if (right != Kind::Float)
            put(I2F);
        put(floatOp);
        return Kind::Float;
    }
    put(intOp);
    return Kind::Int;
}

Kind Compiler::comparison(Kind left, Kind right, const QString &op)
{
    static const QHash<QString, std::pair<Op, Op>> ops{
        {QStringLiteral("="), {EQI, EQF}},  {QStringLiteral("<>"), {NEI, NEF}}, {QStringLiteral("<"), {LTI, LTF}},
        {QStringLiteral(">"), {GTI, GTF}},  {QStringLiteral("<="), {LEI, LEF}}, {QStringLiteral(">="), {GEI, GEF}},
    };
    const auto [intOp, floatOp] = ops.value(op);
    // Only the conversions and the choice of instruction are wanted from arithmetic; the kind it
    // returns is dropped, because a comparison gives a truth value even between two FLOATs.
    arithmetic(left, right, intOp, floatOp);
    return Kind::Bool;
}

// ---------------------------------------------------------------- expressions

Kind Compiler::expression(const Tokens &t, qsizetype &i)
{
    const Nesting nesting(m_nesting);
    return orExpression(t, i);
}

// OR and XOR share one level and group from left to right. Both operands are always evaluated:
// there is no jump over the right one, so a routine called in it runs in any case.
Kind Compiler::orExpression(const Tokens &t, qsizetype &i)
{
    Kind left = andExpression(t, i);
    while (i < t.size() && (t[i].isKeyword(u"OR") || t[i].isKeyword(u"XOR"))) {
        const Op op = t[i++].isKeyword(u"OR") ? ORI : XORI;
        const Kind right = andExpression(t, i);
        if (left == Kind::Float)
            put(F2I2);
        if (right == Kind::Float)
            put(F2I);
        put(op);
        // The result stays Bool only if both sides are Bool. This decides what a NOT around it
        // does: NOT (a = 1 OR b = 2) is logical, NOT (a OR 1) works on the bits.
        left = left == Kind::Bool && right == Kind::Bool ? Kind::Bool : Kind::Int;
    }
    return left;
}

Kind Compiler::andExpression(const Tokens &t, qsizetype &i)
{
    Kind left = notExpression(t, i);
    while (i < t.size() && t[i].isKeyword(u"AND")) {
        ++i;
        const Kind right = notExpression(t, i);
        // The operation is on integers, so Float operands are converted first: the left with F2I2,
        // as it lies under the right, the right with F2I.
        if (left == Kind::Float)
            put(F2I2);
        if (right == Kind::Float)
            put(F2I);
        put(ANDI);
        left = left == Kind::Bool && right == Kind::Bool ? Kind::Bool : Kind::Int;
    }
    return left;
}

// NOT binds more loosely than a comparison, so NOT a = b negates the result of a = b. A repeated
// NOT is read by recursion.
Kind Compiler::notExpression(const Tokens &t, qsizetype &i)
{
    if (i < t.size() && t[i].isKeyword(u"NOT")) {
        ++i;
        const Nesting nesting(m_nesting);
        const Kind kind = notExpression(t, i);
        // A truth value is negated logically with NOTB, any other value as an integer with NOTI.
        if (kind == Kind::Bool) {
            put(NOTB);
            return Kind::Bool;
        }
        convertKind(kind, Kind::Int);
        put(NOTI);
        return Kind::Int;
    }
    const Kind left = additive(t, i);
    // One comparison at most is taken. In a = b = c the second operator is left to the caller,
    // which doesn't expect it there.
    if (i < t.size() && isComparison(t[i])) {
        const QString op = t[i++].text;
        const Kind right = additive(t, i);
        return comparison(left, right, op);
    }
    return left;
}

Kind Compiler::additive(const Tokens &t, qsizetype &i)
{
    Kind left = multiplicative(t, i);
    while (i < t.size() && (t[i].isOperator(u"+") || t[i].isOperator(u"-"))) {
        const bool plus = t[i++].isOperator(u"+");
        // The right operand is read, and its code emitted, before arithmetic adds the operator.
        // Keeping the result in left makes a - b - c group as (a - b) - c.
        left = arithmetic(left, multiplicative(t, i), plus ? ADDI : SUBI, plus ? ADDF : SUBF);
    }
    return left;
}

// The three operators share one level, from left to right: 10 MOD 3 * 2 is (10 MOD 3) * 2 = 2.
Kind Compiler::multiplicative(const Tokens &t, qsizetype &i)
{
    Kind left = unary(t, i);
    while (i < t.size() && (t[i].isOperator(u"*") || t[i].isOperator(u"/") || t[i].isKeyword(u"MOD"))) {
        const Token &op = t[i++];
        const Kind right = unary(t, i);
        if (op.isOperator(u"*")) {
            left = arithmetic(left, right, MULI, MULF);
        } else if (op.isOperator(u"/")) {
            // Always a real division: INDEX/FEG is a time in seconds.
            if (left != Kind::Float)
                put(I2F2);
            if (right != Kind::Float)
                put(I2F);
            put(DIVF);
            left = Kind::Float;
        } else {
            // MOD works on integers whatever its operands are, and its result is an Int.
            if (left == Kind::Float)
                put(F2I2);
            if (right == Kind::Float)
                put(F2I);
            put(MODI);
            left = Kind::Int;
        }
    }
    return left;
}

// A sign takes in a whole power, so -2^2 is -(2^2) = -4. The exponent is itself read by unary,
// which allows 2^-1 and groups 2^3^2 as 2^(3^2) = 512.
Kind Compiler::unary(const Tokens &t, qsizetype &i)
{
    if (i < t.size() && (t[i].isOperator(u"-") || t[i].isOperator(u"+"))) {
        const bool minus = t[i++].isOperator(u"-");
        const Nesting nesting(m_nesting);
        Kind kind = unary(t, i);
        // A signed truth value is a number, so a later NOT has to treat it as one.
        if (kind == Kind::Bool)
            kind = Kind::Int;
        if (minus)
            put(kind == Kind::Float ? NEGF : NEGI);
        return kind;
    }
    Kind kind = primary(t, i);
    if (i < t.size() && t[i].isOperator(u"^")) {
        ++i;
        // The base is converted while it is still on top, before the exponent's code follows.
        // Powers are always computed in FLOAT.
        convertKind(kind, Kind::Float);
        const Nesting nesting(m_nesting);
        convertKind(unary(t, i), Kind::Float);
        put(POWF);
        kind = Kind::Float;
    }
    return kind;
}

Kind Compiler::primary(const Tokens &t, qsizetype &i)
{
    if (i >= t.size())
        fail(QStringLiteral("expression incomplète"));
    const Token &token = t[i];
    if (token.kind == adbasic::TokenKind::Number) {
        ++i;
        return number(token);
    }
    if (token.kind == adbasic::TokenKind::String)
        fail(QStringLiteral("les chaînes de caractères ne sont pas prises en charge par le système simulé"));
    if (token.isOperator(u"(")) {
        ++i;
        const Kind kind = expression(t, i);
        expect(t, i, u")");
        return kind;
    }
    if (token.kind != adbasic::TokenKind::Identifier)
        fail(QStringLiteral("valeur attendue au lieu de « %1 »").arg(token.text));
    ++i;
    // Variables are looked up before routines, so a variable hides a routine or function of the
    // same name inside an expression.
    if (const Symbol *symbol = lookup(token.folded))
        return load(*symbol, t, i);
    Kind kind = Kind::Int;
    call(token, t, i, true, &kind);
    return kind;
}

// ---------------------------------------------------------------- variables

void Compiler::elementAddress(const Symbol &symbol, const Tokens &t, qsizetype &i)
{
    expect(t, i, u"[");
    convertKind(expression(t, i), Kind::Int);
    expect(t, i, u"]");
    // An array parameter's place and size are known only at run time and are found from its slot;
    // for other arrays base, offset and size are fixed in the instruction.
    if (symbol.storage == Symbol::Storage::ArrayReference)
        put(ADDRXR, {symbol.offset, symbolName(symbol.name)});
    else
        put(ADDRXB, {symbol.base, symbol.offset, symbol.size, symbolName(symbol.name)});
}

// Emits the reading of a variable whose name has been passed, along with its index if it has one.
// Short has no load instruction of its own and is read like Long.
Kind Compiler::load(const Symbol &symbol, const Tokens &t, qsizetype &i)
{
    const bool indexed = i < t.size() && t[i].isOperator(u"[");
    const bool isFloat = symbol.type == ValueType::Float;
    switch (symbol.storage) {
    case Symbol::Storage::Scalar:
        if (indexed)
            fail(QStringLiteral("\"%1\" n'est pas un tableau").arg(symbol.name));
        if (symbol.base == BaseProcess)
            put(isFloat ? LDF : LDI, {symbol.offset});
        else
            put(isFloat ? LDBF : LDBI, {symbol.base, symbol.offset});
        break;
    case Symbol::Storage::Reference:
        if (indexed)
            fail(QStringLiteral("\"%1\" n'est pas un tableau").arg(symbol.name));
        // The slot of a reference holds an address, so the value takes two steps: fetch the
        // address, then load through it.
        put(ADDRR, {symbol.offset});
        put(isFloat ? LDPF : LDPI);
        break;
    case Symbol::Storage::Fifo:
        // A FIFO named without an index gives up its next value, so each such read in the source
        // takes one out. With an index it is read as the plain array.
        if (!indexed) {
            put(isFloat ? FPOPF : FPOPI, {symbol.fifo});
            break;
        }
        [[fallthrough]];
    case Symbol::Storage::Array:
    case Symbol::Storage::ArrayReference:
        if (!indexed)
            fail(QStringLiteral("le tableau \"%1\" s'utilise avec un indice").arg(symbol.name));
        elementAddress(symbol, t, i);
        put(isFloat ? LDPF : LDPI);
        break;
    }
    return kindOf(symbol.type);
}

// Reads the left side of an assignment. For a reference or an element the address is emitted at
// once and has to lie below the value, so the order is target, then the value's expression, then
// store. Scalars and FIFOs emit nothing here and are only described in the result.
Target Compiler::target(const Token &name, const Tokens &t, qsizetype &i)
{
    const Symbol *symbol = lookup(name.folded);
    if (!symbol) {
        if (m_routineIndex.contains(name.folded) || m_declared.contains(name.folded))
            fail(QStringLiteral("affectation impossible à la routine \"%1\"").arg(name.text));
        fail(QStringLiteral("\"%1\" n'est pas déclaré").arg(name.text));
    }
    const bool indexed = i < t.size() && t[i].isOperator(u"[");
    Target result;
    result.type = symbol->type;
    switch (symbol->storage) {
    case Symbol::Storage::Scalar:
        if (indexed)
            fail(QStringLiteral("\"%1\" n'est pas un tableau").arg(name.text));
        result.base = symbol->base;
        result.offset = symbol->offset;
        return result;
    case Symbol::Storage::Reference:
        if (indexed)
            fail(QStringLiteral("\"%1\" n'est pas un tableau").arg(name.text));
        put(ADDRR, {symbol->offset});
        result.form = Target::Form::Pointer;
        return result;
    case Symbol::Storage::Fifo:
        if (!indexed) {
            result.form = Target::Form::Fifo;
            result.fifo = symbol->fifo;
            return result;
        }
        [[fallthrough]];
    case Symbol::Storage::Array:
    case Symbol::Storage::ArrayReference:
        if (!indexed)
            fail(QStringLiteral("le tableau \"%1\" s'utilise avec un indice").arg(name.text));
        elementAddress(*symbol, t, i);
        result.form = Target::Form::Pointer;
        return result;
    }
    return result;
}

// Emits the store for a target, with the value on top of the stack. No conversion is done here:
// the value must already have the kind that the target's type needs. Short has its own stores,
// except into a FIFO, where it goes in as an integer.
void Compiler::store(const Target &target)
{
    const ValueType type = target.type;
    switch (target.form) {
    case Target::Form::Direct:
        if (target.base == BaseProcess)
            put(type == ValueType::Float ? STF : type == ValueType::Short ? STS : STI, {target.offset});
        else
            put(type == ValueType::Float ? STBF : type == ValueType::Short ? STBS : STBI, {target.base, target.offset});
        return;
    case Target::Form::Pointer:
        put(type == ValueType::Float ? STPF : type == ValueType::Short ? STPS : STPI);
        return;
    case Target::Form::Fifo:
        put(type == ValueType::Float ? FPUSHF : FPUSHI, {target.fifo});
        return;
    }
}

// ---------------------------------------------------------------- calls

void Compiler::arguments(const Tokens &t, qsizetype &i, int count, const std::function<void(int)> &each)
{
    if (count == 0) {
        if (i < t.size() && t[i].isOperator(u"(")) {
            ++i;
            expect(t, i, u")");
        }
        return;
    }
    expect(t, i, u"(");
    for (int k = 0; k < count; ++k) {
        if (k > 0)
            expect(t, i, u",");
        each(k);
    }
    expect(t, i, u")");
}

// Compiles a call, as a statement or, with value set, as an operand. Intrinsics come first and
// need no declaration, then the program's own routines, then declared system routines. A result
// not wanted by a statement is popped, so that a statement leaves the stack as it found it.
void Compiler::call(const Token &name, const Tokens &t, qsizetype &i, bool value, Kind *result)
{
    Kind kind = Kind::Int;
    if (intrinsic(name.folded, t, i, value, kind)) {
        if (result)
            *result = kind;
        return;
    }
    const auto user = m_routineIndex.constFind(name.folded);
    if (user != m_routineIndex.constEnd()) {
        const Routine &routine = m_out.routines[size_t(*user)];
        if (value && !routine.function)
            fail(QStringLiteral("la routine \"%1\" ne renvoie pas de valeur").arg(name.text));
        arguments(t, i, int(routine.parameters.size()), [&](int k) {
            const Parameter &parameter = routine.parameters[size_t(k)];
            switch (parameter.mode) {
            case ParameterMode::Value:
                convert(expression(t, i), parameter.type);
                // convert knows only Float and Int, so a Short parameter takes this further step.
                if (parameter.type == ValueType::Short)
                    put(WRAP16);
                break;
            case ParameterMode::Reference:
                reference(parameter, t, i);
                break;
            case ParameterMode::Array:
                arrayArgument(parameter, t, i);
                break;
            }
        });
        put(CALL, {*user});
        // The count to take off is not the number of parameters: an array argument leaves two
        // values, its address and its size.
        pop(routine.arguments);
        if (routine.function) {
            push();
            if (!value)
                put(POP);
        }
        if (result)
            *result = kindOf(routine.resultType);
        return;
    }
    const auto declared = m_declared.constFind(name.folded);
    if (declared == m_declared.constEnd()) {
        if (lookup(name.folded))
            fail(QStringLiteral("\"%1\" est une variable, pas une routine").arg(name.text));
        fail(QStringLiteral("\"%1\" n'est pas déclaré").arg(name.text));
    }
    // System routines are found by name and declared number of arguments together, so the same
    // name with another count is another routine or none.
    const int index = findSystemRoutine(name.folded, *declared);
    if (index < 0) {
        fail(QStringLiteral("la routine du système \"%1\" à %2 argument(s) n'existe pas sur le système simulé")
                 .arg(name.text)
                 .arg(*declared));
    }
    const SystemRoutine &routine = systemRoutine(index);
    if (value && !routine.function)
        fail(QStringLiteral("la routine \"%1\" ne renvoie pas de valeur").arg(name.text));
    // Arguments of system routines are all passed as integers, and a result is taken as an Int.
    arguments(t, i, routine.arguments, [&](int) { convertKind(expression(t, i), Kind::Int); });
    // NCALL's operand is a position in the program's own list of system routines, filled on first
    // use. The first one used gets 0 and the next new one 1; calling the first again reuses 0.
    if (!m_nativeOperand.contains(index)) {
        m_nativeOperand.insert(index, int(m_out.natives.size()));
        m_out.natives.push_back(index);
    }
    put(NCALL, {m_nativeOperand.value(index)});
    pop(routine.arguments);
    if (routine.function) {
        push();
        if (!value)
            put(POP);
    }
    if (result)
        *result = Kind::Int;
}

// Compiles a built-in routine and returns true, or returns false with nothing emitted and i
// unmoved, so that call can try its other tables. INC, DEC and FIFO_CLEAR return early because
// they leave no value for the POP at the end.
bool Compiler::intrinsic(const QString &upper, const Tokens &t, qsizetype &i, bool value, Kind &kind)
{
    const auto statementOnly = [&] {
        if (value)
            fail(QStringLiteral("%1 ne renvoie pas de valeur").arg(upper));
    };
    if (upper == QLatin1String("INC") || upper == QLatin1String("DEC")) {
        statementOnly();
        incDec(upper == QLatin1String("INC"), t, i);
        return true;
    }
    if (upper == QLatin1String("FIFO_CLEAR")) {
        statementOnly();
        fifoIntrinsic(FCLEAR, FCLEARN, t, i);
        return true;
    }
    kind = Kind::Int;
    if (upper == QLatin1String("FIFO_EMPTY") || upper == QLatin1String("FIFO_FULL")) {
        const bool empty = upper == QLatin1String("FIFO_EMPTY");
        fifoIntrinsic(empty ? FEMPTY : FFULL, empty ? FEMPTYN : FFULLN, t, i);
    } else if (upper == QLatin1String("READ_TIMER")) {
        // READ_TIMER is a system routine that works without a declaration; it enters the same list
        // as the ones call uses.
        const int index = findSystemRoutine(upper, 0);
        arguments(t, i, 0, [](int) {});
        if (!m_nativeOperand.contains(index)) {
            m_nativeOperand.insert(index, int(m_out.natives.size()));
            m_out.natives.push_back(index);
        }
        put(NCALL, {m_nativeOperand.value(index)});
        push();
    } else if (upper == QLatin1String("SHIFT_LEFT") || upper == QLatin1String("SHIFT_RIGHT")) {
        arguments(t, i, 2, [&](int) { convertKind(expression(t, i), Kind::Int); });
        put(upper == QLatin1String("SHIFT_LEFT") ? SHL : SHR);
    } else if (upper == QLatin1String("ABS")) {
        // ABS keeps the kind of its argument, except that a Bool counts as an Int.
        arguments(t, i, 1, [&](int) { kind = expression(t, i) == Kind::Float ? Kind::Float : Kind::Int; });
        put(kind == Kind::Float ? ABSF : ABSI);
    } else if (upper == QLatin1String("ROUND")) {
        // ROUND takes a FLOAT, but kind remains Int: its result is an integer.
        arguments(t, i, 1, [&](int) { convertKind(expression(t, i), Kind::Float); });
        put(ROUNDF);
    } else if (const Op op = mathOp(upper); op != OpCount) {
        arguments(t, i, 1, [&](int) { convertKind(expression(t, i), Kind::Float); });
        put(op);
        kind = Kind::Float;
    } else {
        return false;
    }
    if (!value)
        put(POP);
    return true;
}

void Compiler::fifoIntrinsic(Op byFifo, Op byNumber, const Tokens &t, qsizetype &i)
{
    expect(t, i, u"(");
    // Only a bare name directly followed by the closing parenthesis can be the FIFO itself.
    // Anything longer, such as n + 1, is read as an expression.
    const Symbol *symbol = i < t.size() && t[i].kind == adbasic::TokenKind::Identifier && i + 1 < t.size()
                                   && t[i + 1].isOperator(u")")
                               ? lookup(t[i].folded)
                               : nullptr;
    // A scalar or a reference passes on to the other branch, because its value may be the number:
    // FIFO_EMPTY(PAR_1) asks about the FIFO whose number is in PAR_1.
    if (symbol && symbol->storage != Symbol::Storage::Scalar && symbol->storage != Symbol::Storage::Reference) {
        if (symbol->storage != Symbol::Storage::Fifo)
            fail(QStringLiteral("le tableau \"%1\" n'est pas une FIFO").arg(symbol->name));
        ++i;
        put(byFifo, {symbol->fifo});
    } else {
        // A DATA number.
        convertKind(expression(t, i), Kind::Int);
        put(byNumber);
    }
    expect(t, i, u")");
}

// Compiles INC or DEC in one of three ways: through an address, with a single instruction on a
// process cell, or as load, add and store.
void Compiler::incDec(bool increment, const Tokens &t, qsizetype &i)
{
    expect(t, i, u"(");
    if (i >= t.size() || t[i].kind != adbasic::TokenKind::Identifier)
        fail(QStringLiteral("%1 attend une variable").arg(increment ? QStringLiteral("INC") : QStringLiteral("DEC")));
    const Token &name = t[i++];
    const Target where = target(name, t, i);
    expect(t, i, u")");
    switch (where.form) {
    case Target::Form::Fifo:
        fail(QStringLiteral("%1 ne s'applique pas à la FIFO \"%2\"")
                 .arg(increment ? QStringLiteral("INC") : QStringLiteral("DEC"), name.text));
    // The address is on the stack once only, so one instruction does both reading and writing; the
    // type tells it how to treat the cell.
    case Target::Form::Pointer:
        put(increment ? INCP : DECP, {std::int32_t(where.type)});
        return;
    case Target::Form::Direct:
        break;
    }
    // The short instructions take only an offset, so they serve Long and Float process cells. A
    // Short, or a variable of another base such as PAR_1, takes the longer way below.
    if (where.base == BaseProcess && where.type != ValueType::Short) {
        const bool isFloat = where.type == ValueType::Float;
        put(increment ? (isFloat ? INCF : INCI) : (isFloat ? DECF : DECI), {where.offset});
        return;
    }
    const Symbol *symbol = lookup(name.folded);
    // The name has already been read and a Direct target is a plain scalar, so load gets an empty
    // token list and finds no index.
    const Tokens none;
    qsizetype at = 0;
    const Kind kind = load(*symbol, none, at);
    // For a FLOAT variable arithmetic turns this 1 into 1.0 before adding or subtracting it.
    put(PUSHI, {1});
    convert(arithmetic(kind, Kind::Int, increment ? ADDI : SUBI, increment ? ADDF : SUBF), where.type);
    store(where);
}

void Compiler::reference(const Parameter &parameter, const Tokens &t, qsizetype &i)
{
    // A variable, or an element, whose address is passed...
    const Symbol *symbol = i < t.size() && t[i].kind == adbasic::TokenKind::Identifier ? lookup(t[i].folded) : nullptr;
    qsizetype end = i + 1;
    // Finds the bracket that closes the index without emitting anything, since the choice between
    // the two ways must come first. In a[b[1]] the depth goes 1, 2, 1, 0 and the scan stops at the
    // last bracket; a[1] + 2 doesn't end there and is passed as a value.
    if (symbol && end < t.size() && t[end].isOperator(u"[")) {
        int depth = 0;
        for (; end < t.size(); ++end) {
            if (t[end].isOperator(u"["))
                ++depth;
            else if (t[end].isOperator(u"]") && --depth == 0)
                break;
        }
        ++end;
    }
    if (symbol && isArgumentEnd(t, end)) {
        // The types must match exactly, as nothing converts a variable that is reached through its
        // address.
        if (symbol->type != parameter.type) {
            fail(QStringLiteral("\"%1\" est passé par référence à un paramètre d'un autre type").arg(symbol->name));
        }
        const Token &name = t[i++];
        const Target where = target(name, t, i);
        if (where.form == Target::Form::Fifo)
            fail(QStringLiteral("la FIFO \"%1\" ne se passe pas par référence").arg(name.text));
        // A Pointer target has already left its address on the stack; only a Direct one still
        // needs it.
        if (where.form == Target::Form::Direct)
            put(ADDRB, {where.base, where.offset});
        return;
    }
    // ... or a value, passed through a cell of its own.
    const int cell = newCells(1);
    convert(expression(t, i), parameter.type);
    put(parameter.type == ValueType::Float ? STF : parameter.type == ValueType::Short ? STS : STI, {cell});
    put(ADDRB, {BaseProcess, cell});
}

// Passes a whole array as two values, the address and then the size. An indexed element or a
// longer expression is refused; a FIFO's array is accepted.
void Compiler::arrayArgument(const Parameter &parameter, const Tokens &t, qsizetype &i)
{
    const Symbol *symbol = i < t.size() && t[i].kind == adbasic::TokenKind::Identifier ? lookup(t[i].folded) : nullptr;
    if (!symbol || !isArgumentEnd(t, i + 1)
        || (symbol->storage != Symbol::Storage::Array && symbol->storage != Symbol::Storage::Fifo
            && symbol->storage != Symbol::Storage::ArrayReference))
        fail(QStringLiteral("un tableau entier est attendu en argument"));
    if (symbol->type != parameter.type)
        fail(QStringLiteral("le tableau \"%1\" est passé à un paramètre d'un autre type").arg(symbol->name));
    ++i;
    if (symbol->storage == Symbol::Storage::ArrayReference) {
        // An array that is itself a parameter is handed on from its two slots: the address at
        // offset, the size at offset + 1.
        put(ADDRR, {symbol->offset});
        put(LDI, {symbol->offset + 1});
    } else {
        put(ADDRB, {symbol->base, symbol->offset});
        put(PUSHI, {symbol->size});
    }
}

} // namespace tavilo::adwin::detail
