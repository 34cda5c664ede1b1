// The compiler's reading of declarations, routines and statements; the
// expressions are in ExpressionCompiler.cpp.

#include "adwin/ProgramCompiler.h"

#include "adwin/CompilerState.h"
#include "adwin/Peephole.h"
#include "adwin/SystemRoutines.h"
#include "platform/Error.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

namespace tavilo::adwin {

namespace detail {

namespace {

// The stack effect of each instruction; CALL, NCALL and RET are counted
// where they are emitted.
constexpr std::array<std::int8_t, OpCount> stackEffects()
{
    // Instructions missing from the lists below keep the effect 0, so put() leaves the depth alone
    // for them.
    std::array<std::int8_t, OpCount> e{};
    for (Op op : {LDI, LDF, LDBI, LDBF, ADDRB, ADDRR, PUSHI, PUSHF, FPOPI, FPOPF, FEMPTY, FFULL})
        e[op] = 1;
    for (Op op : {STI, STF, STS, STBI, STBF, STBS, INCP, DECP, ADDI, SUBI, MULI, MODI, ADDF, SUBF, MULF, DIVF,
                  POWF, EQI, NEI, LTI, LEI, GTI, GEI, EQF, NEF, LTF, LEF, GTF, GEF, ANDI, ORI, XORI, SHL, SHR, JZ,
                  JNZ, POP, FPUSHI, FPUSHF, FCLEARN})
        e[op] = -1;
    // FORDONEI and FORDONEF take the counter, the limit and the step and leave one truth value:
    // three out, one in, hence -2.
    for (Op op : {STPI, STPF, STPS, FORDONEI, FORDONEF})
        e[op] = -2;
    return e;
}

constexpr std::array<std::int8_t, OpCount> StackEffect = stackEffects();

// LONG and INTEGER are one type here. An unknown name gives nullopt so that the caller can word
// the error, whereas STRING fails at once with its own message.
std::optional<ValueType> typeNamed(const Token &token)
{
    if (token.kind != adbasic::TokenKind::Identifier)
        return std::nullopt;
    if (token.folded == QLatin1String("LONG") || token.folded == QLatin1String("INTEGER"))
        return ValueType::Long;
    if (token.folded == QLatin1String("FLOAT"))
        return ValueType::Float;
    if (token.folded == QLatin1String("SHORT"))
        return ValueType::Short;
    if (token.folded == QLatin1String("STRING"))
        fail(QStringLiteral("le type STRING n'est pas pris en charge par le système simulé"));
    return std::nullopt;
}

// Accepts the text as an operator or as a keyword, so the same helper serves "=" and "TO". The
// position moves on only when the token matches.
void expect(const Tokens &t, qsizetype &i, QStringView op)
{
    if (i >= t.size() || !(t[i].isOperator(op) || t[i].isKeyword(op)))
        fail(QStringLiteral("« %1 » attendu").arg(op.toString()));
    ++i;
}

void expectEnd(const Tokens &t, qsizetype i)
{
    if (i < t.size())
        fail(QStringLiteral("texte inattendu « %1 »").arg(t[i].text));
}

// The reference points into `t`, so the token list must outlive its use.
const Token &identifier(const Tokens &t, qsizetype &i)
{
    if (i >= t.size() || t[i].kind != adbasic::TokenKind::Identifier)
        fail(QStringLiteral("nom attendu"));
    return t[i++];
}

ValueType parseType(const Tokens &t, qsizetype &i)
{
    if (i >= t.size())
        fail(QStringLiteral("type attendu"));
    const std::optional<ValueType> type = typeNamed(t[i]);
    if (!type)
        fail(QStringLiteral("type attendu au lieu de « %1 »").arg(t[i].text));
    ++i;
    return *type;
}

// "name(a, BYREF b[], c AS LONG)" and "AS type" after it, from the name.
struct Header
{
    QString name;
    QString upper;
    bool function = false;
    ValueType result = ValueType::Float;
    struct Item
    {
        QString upper;
        ParameterMode mode;
        ValueType type;
    };
    QList<Item> parameters;
};

// Reads from the SUB or FUNCTION keyword. "FUNCTION F(a, BYREF b AS LONG, c[] AS SHORT) AS FLOAT"
// gives a as a FLOAT value, b as a LONG reference, c as a SHORT array, and a FLOAT result. The
// parameter list may be absent, but a function must state its result type.
Header parseHeader(const Tokens &t, qsizetype i)
{
    Header header;
    header.function = t[i].isKeyword(u"FUNCTION");
    ++i;
    const Token &name = identifier(t, i);
    header.name = name.text;
    header.upper = name.folded;
    if (i < t.size() && t[i].isOperator(u"(")) {
        ++i;
        while (i < t.size() && !t[i].isOperator(u")")) {
            bool byReference = false;
            if (t[i].isKeyword(u"BYREF") || t[i].isKeyword(u"BYVAL")) {
                byReference = t[i].isKeyword(u"BYREF");
                ++i;
            }
            Header::Item item{identifier(t, i).folded, ParameterMode::Value, ValueType::Float};
            // Brackets decide before BYREF does: "BYREF b[]" is an array parameter, not a
            // reference to one cell.
            if (i < t.size() && t[i].isOperator(u"[")) {
                ++i;
                expect(t, i, u"]");
                item.mode = ParameterMode::Array;
            } else if (byReference) {
                item.mode = ParameterMode::Reference;
            }
            if (i < t.size() && t[i].isKeyword(u"AS")) {
                ++i;
                item.type = parseType(t, i);
            }
            header.parameters.append(item);
            if (i < t.size() && t[i].isOperator(u","))
                ++i;
        }
        expect(t, i, u")");
    }
    if (header.function) {
        expect(t, i, u"AS");
        header.result = parseType(t, i);
    }
    return header;
}

// Asks for a token after the keyword, so a lone SUB is not taken for a header by the first pass.
bool isRoutineHeader(const Tokens &t, qsizetype i)
{
    return i + 1 < t.size() && (t[i].isKeyword(u"SUB") || t[i].isKeyword(u"FUNCTION"));
}

} // namespace

// Carries the message alone; run() catches it and adds the file and, where it has one, the line.
void fail(const QString &message)
{
    throw CompileFailure{message};
}

// Block 0 is the one routineEnd() goes back to, for lines that belong to no section or routine.
Compiler::Compiler(const adbasic::Program &program)
    : m_program(program)
{
    m_out.files = program.files;
    m_out.blocks << QStringLiteral("les déclarations");
}

// Appends one instruction and keeps the stack depth in step with it. Operands that are jump
// targets are often written as 0 and filled in later by patch(), which needs the position of the
// operand word: here() + 1 taken before the call.
void Compiler::put(Op op, std::initializer_list<std::int32_t> operands)
{
    // A sign or a conversion of a constant is done once, here.
    if ((op == NEGI || op == I2F || op == NEGF) && m_lastStart >= 0 && m_lastStart + 2 == here()) {
        // The previous instruction is two words long and ends here, so if it pushes a constant,
        // its operand can be rewritten in place. The depth does not change, since one value stays
        // on the stack.
        std::int32_t &operand = m_out.code[size_t(m_lastStart) + 1];
        const std::int32_t previous = m_out.code[size_t(m_lastStart)];
        if (previous == PUSHI && op == NEGI) {
            // Negated as unsigned because the smallest 32-bit integer has no positive counterpart,
            // and negating it as signed would overflow.
            operand = std::int32_t(0u - std::uint32_t(operand));
            return;
        }
        if (previous == PUSHI && op == I2F) {
            m_out.code[size_t(m_lastStart)] = PUSHF;
            operand = constant(double(operand));
            return;
        }
        if (previous == PUSHF && op == NEGF) {
            // Takes another pool entry instead of changing the present one, which other
            // instructions may share. After PUSHF of 2.5, NEGF makes the operand point at -2.5 and
            // leaves 2.5 in the pool.
            operand = constant(-m_out.constants[size_t(operand)]);
            return;
        }
    }
    m_lastStart = here();
    m_out.code.push_back(op);
    for (const std::int32_t operand : operands)
        m_out.code.push_back(operand);
    if (StackEffect[op] > 0)
        push(StackEffect[op]);
    else if (StackEffect[op] < 0)
        pop(-StackEffect[op]);
}

// The highest depth reached is kept for run(), which sizes the machine's stack from it.
void Compiler::push(int values)
{
    m_depth += values;
    m_maxDepth = std::max(m_maxDepth, m_depth);
}

void Compiler::pop(int values)
{
    m_depth -= values;
}

// Hands out consecutive cells and returns the first. Nothing gives cells back: locals, parameters,
// results and the hidden cells of loops all keep theirs for the life of the process. The count is
// 64-bit so that the sum cannot overflow before it is compared with the limit.
int Compiler::newCells(qint64 count)
{
    if (count < 1 || m_out.cellCount + count > MaxProcessCells)
        fail(QStringLiteral("les variables du programme dépassent la mémoire du système (%1 cellules)").arg(MaxProcessCells));
    const int first = m_out.cellCount;
    m_out.cellCount += int(count);
    return first;
}

// Equal values share one pool entry, so an entry must not be modified once its index has been
// handed out.
int Compiler::constant(double value)
{
    // Keyed by the bits: -0.0 and 0.0 stay apart, a NaN finds itself.
    const quint64 bits = std::bit_cast<quint64>(value);
    const auto found = m_constants.constFind(bits);
    if (found != m_constants.constEnd())
        return *found;
    m_out.constants.push_back(value);
    const int index = int(m_out.constants.size()) - 1;
    m_constants.insert(bits, index);
    return index;
}

int Compiler::symbolName(const QString &name)
{
    const auto found = m_symbolNames.constFind(name);
    if (found != m_symbolNames.constEnd())
        return *found;
    m_out.symbols.push_back(name);
    const int index = int(m_out.symbols.size()) - 1;
    m_symbolNames.insert(name, index);
    return index;
}

// Compiles in two passes: the first gives each defined routine an index and its cells, the second
// emits code line by line. The checks on the whole program follow, then the stack size and the
// fusing of instructions. The result is moved out at the end, so a Compiler serves for one run.
CompiledProgram Compiler::run()
{
    // An empty section for a program without LOWINIT:.
    put(HALT);
    m_out.initEntry = 0;
    m_out.delayCell = newCells(1);
    const Symbol delay{Symbol::Storage::Scalar, ValueType::Long, BaseProcess, m_out.delayCell, 0, -1,
                       QStringLiteral("GLOBALDELAY")};
    // Both names lead to the same cell, the one Process reads its delay from. They are ordinary
    // LONG scalars in the table, so "DIM PROCESSDELAY AS LONG" passes as an identical declaration.
    m_globals.insert(QStringLiteral("GLOBALDELAY"), delay);
    m_globals.insert(QStringLiteral("PROCESSDELAY"), delay);

    // Reads m_line, which must therefore be set before anything that can fail; both passes set it
    // before they parse a line.
    const auto located = [this](const CompileFailure &failure) {
        return Error(QStringLiteral("%1, ligne %2 : %3")
                         .arg(m_program.files.value(m_line->file), QString::number(m_line->line), failure.message));
    };
    try {
        // Done before any statement, because routineStart() looks its routine up in the index
        // built here.
        collectRoutines();
    } catch (const CompileFailure &failure) {
        throw located(failure);
    }
    for (const adbasic::LogicalLine &line : m_program.lines) {
        m_line = &line;
        try {
            if (line.file < 0 || line.file >= m_program.files.size())
                fail(QStringLiteral("ligne d'un fichier inconnu"));
            if (line.tokens.isEmpty())
                continue;
            markLine(line);
            statement(line.tokens);
        } catch (const CompileFailure &failure) {
            throw located(failure);
        }
    }
    m_line = nullptr;
    try {
        // The lines have run out, so a block or routine still open has lost its end. These errors
        // concern the whole program and are reported with the first file and no line.
        if (m_routine >= 0 || !m_open.isEmpty())
            fail(QStringLiteral("un bloc ou une routine n'est pas fermé"));
        closeSection();
        if (m_out.eventEntry < 0 || m_out.finishEntry < 0)
            fail(QStringLiteral("les sections EVENT: et FINISH: sont nécessaires"));
        for (const Routine &routine : m_out.routines) {
            if (routine.entry < 0)
                fail(QStringLiteral("la routine \"%1\" est déclarée mais jamais définie").arg(routine.name));
        }
    } catch (const CompileFailure &failure) {
        throw Error(QStringLiteral("%1 : %2").arg(m_program.files.value(0), failure.message));
    }
    // Without recursion, a chain of calls holds each routine at most once.
    m_out.stackSize = (int(m_out.routines.size()) + 2) * (m_maxDepth + 8) + 16;
    // Comes last because fusing depends on where jumps land and where lines start, and both are
    // settled only once the last patch is done. Lengths are kept, so entry points and line entries
    // stay valid.
    fuseInstructions(m_out);
    return std::move(m_out);
}

// A line that emits no code, such as a DIM, has its entry replaced by that of the next line. The
// pcs in the table are thus strictly increasing, as the binary search in Process.cpp needs.
void Compiler::markLine(const adbasic::LogicalLine &line)
{
    const LineEntry entry{here(), line.file, line.line, m_block};
    if (!m_out.lines.empty() && m_out.lines.back().pc == entry.pc)
        m_out.lines.back() = entry;
    else
        m_out.lines.push_back(entry);
}

// A DECLARE leaves only its number of parameters. A definition gets a Routine with fixed cells for
// its result and parameters; its entry stays unset until routineStart() reaches the body.
void Compiler::collectRoutines()
{
    for (const adbasic::LogicalLine &line : m_program.lines) {
        const Tokens &t = line.tokens;
        const bool declaration = !t.isEmpty() && t[0].isKeyword(u"DECLARE");
        const qsizetype start = declaration ? 1 : 0;
        if (!isRoutineHeader(t, start))
            continue;
        m_line = &line;
        const Header header = parseHeader(t, start);
        if (declaration) {
            m_declared.insert(header.upper, int(header.parameters.size()));
            continue;
        }
        if (m_routineIndex.contains(header.upper))
            fail(QStringLiteral("la routine \"%1\" est définie deux fois").arg(header.name));
        Routine routine;
        routine.name = header.name;
        routine.function = header.function;
        routine.resultType = header.result;
        if (header.function)
            routine.resultSlot = newCells(1);
        for (const Header::Item &item : header.parameters) {
            // An array parameter takes two cells and counts for two arguments: "(a, b[])" gives
            // three in all.
            const int cells = item.mode == ParameterMode::Array ? 2 : 1;
            routine.parameters.push_back({item.mode, item.type, newCells(cells)});
            routine.arguments += cells;
        }
        // The size before the push_back is the index the routine is about to get.
        m_routineIndex.insert(header.upper, int(m_out.routines.size()));
        m_out.routines.push_back(routine);
    }
}

// Handles one logical line. Labels, DIM, DECLARE and the bounds of routines are sorted out first,
// as they may stand outside any section; what follows is executable and must be in a section or a
// routine.
void Compiler::statement(const Tokens &t)
{
    const Token &first = t.front();
    if (t.size() >= 2 && t[1].isOperator(u":")) {
        section(first);
        return;
    }
    const QString &word = first.folded;
    if (word == QLatin1String("DIM"))
        return dim(t);
    if (word == QLatin1String("DECLARE"))
        return;
    if (word == QLatin1String("SUB") || word == QLatin1String("FUNCTION"))
        return routineStart(t);
    if (word == QLatin1String("ENDSUB") || word == QLatin1String("ENDFUNCTION"))
        return routineEnd();
    if (m_section == 0 && m_routine < 0)
        fail(QStringLiteral("instruction hors d'une section et d'une routine"));
    // The running count lets a loop work out how many statements one turn costs: it notes the
    // count when it opens and subtracts it when it closes.
    ++m_statements;
    if (word == QLatin1String("IF"))
        return ifStatement(t);
    if (word == QLatin1String("ELSE")) {
        // A negative jump means this IF already had its ELSE, so a second one is refused.
        if (m_open.isEmpty() || m_open.back().block != Block::If || m_open.back().jump < 0)
            fail(QStringLiteral("ELSE sans IF"));
        Open &open = m_open.back();
        // The end of the THEN part jumps over the ELSE part. Its target is unknown until ENDIF, so
        // the operand's position is kept.
        open.ends << here() + 1;
        put(JMP, {0});
        // Patched after the JMP is written, so that a false test lands on the first instruction of
        // the ELSE part and not on the jump over it.
        patch(open.jump, here());
        open.jump = -1;
        return;
    }
    if (word == QLatin1String("ENDIF")) {
        if (m_open.isEmpty() || m_open.back().block != Block::If)
            fail(QStringLiteral("ENDIF sans IF"));
        const Open open = m_open.takeLast();
        // Still pending when there was no ELSE: a false test then goes straight to the end of the
        // block.
        if (open.jump >= 0)
            patch(open.jump, here());
        for (const int end : open.ends)
            patch(end, here());
        return;
    }
    if (word == QLatin1String("FOR"))
        return forStatement(t);
    if (word == QLatin1String("NEXT"))
        return nextStatement();
    if (word == QLatin1String("DO")) {
        Open open(Block::Do);
        open.top = here();
        open.statements = m_statements;
        m_open.append(open);
        return;
    }
    if (word == QLatin1String("UNTIL"))
        return untilStatement(t);
    if (word == QLatin1String("RETURN"))
        return returnStatement(t);
    if (word == QLatin1String("END")) {
        expectEnd(t, 1);
        put(END);
        return;
    }
    if (word == QLatin1String("EXIT")) {
        expectEnd(t, 1);
        return exitStatement();
    }
    simpleStatement(t, 0);
}

// Ends the section before it, then records where the new one starts. INIT is another name for
// LOWINIT.
void Compiler::section(const Token &label)
{
    closeSection();
    const QString name = label.folded == QLatin1String("INIT") ? QStringLiteral("LOWINIT") : label.folded;
    if (name == QLatin1String("LOWINIT")) {
        m_section = 1;
        m_out.initEntry = here();
    } else if (name == QLatin1String("EVENT")) {
        m_section = 2;
        m_out.eventEntry = here();
    } else if (name == QLatin1String("FINISH")) {
        m_section = 3;
        m_out.finishEntry = here();
    } else {
        fail(QStringLiteral("section inconnue « %1: »").arg(label.text));
    }
    m_out.blocks << QStringLiteral("la section ") + name;
    m_block = int(m_out.blocks.size()) - 1;
    // The line was already marked before its label was read. If a section was open, its HALT now
    // sits at that earlier entry, under the old block, and this second entry starts the new one.
    // Otherwise the pc is the same and the entry is replaced.
    markLine(*m_line);
}

// Does nothing when no section is open, so the first label and the end of the program can both
// call it.
void Compiler::closeSection()
{
    if (m_section == 0)
        return;
    if (!m_open.isEmpty())
        fail(QStringLiteral("un bloc IF, FOR ou DO n'est pas fermé à la fin de la section"));
    // An EXIT outside any loop lands on the HALT written just below, which is why the patches come
    // first.
    for (const int exit : std::as_const(m_sectionExits))
        patch(exit, here());
    m_sectionExits.clear();
    put(HALT);
    m_section = 0;
}

void Compiler::dim(const Tokens &t)
{
    qsizetype i = 1;
    QList<std::pair<Token, int>> names;
    // The type comes after the whole list, so names are gathered first and declared at the end.
    // "DIM a, b[10] AS LONG" collects a with size 0, which means a scalar, and b with size 10.
    while (true) {
        const Token &name = identifier(t, i);
        int size = 0;
        if (i < t.size() && t[i].isOperator(u"[")) {
            ++i;
            bool ok = false;
            size = i < t.size() ? t[i].text.toInt(&ok) : 0;
            if (!ok || size < 1)
                fail(QStringLiteral("taille de tableau invalide"));
            ++i;
            expect(t, i, u"]");
        }
        names.append({name, size});
        if (i < t.size() && t[i].isOperator(u",")) {
            ++i;
            continue;
        }
        break;
    }
    expect(t, i, u"AS");
    const ValueType type = parseType(t, i);
    bool fifo = false;
    // A second AS can only be followed by FIFO, and it applies to the whole list.
    if (i < t.size() && t[i].isKeyword(u"AS")) {
        ++i;
        expect(t, i, u"FIFO");
        fifo = true;
    }
    expectEnd(t, i);
    for (const auto &[name, size] : names)
        declare(name, type, size, fifo);
}

void Compiler::declare(const Token &name, ValueType type, int size, bool fifo)
{
    if (fifo && size == 0)
        fail(QStringLiteral("une FIFO se déclare avec sa taille : \"%1\"").arg(name.text));
    // Inside a routine a name goes into the local table, which is emptied when the routine ends.
    QHash<QString, Symbol> &scope = m_routine >= 0 ? m_locals : m_globals;
    Symbol symbol;
    symbol.storage = fifo ? Symbol::Storage::Fifo : size > 0 ? Symbol::Storage::Array : Symbol::Storage::Scalar;
    symbol.type = type;
    symbol.size = size;
    symbol.name = name.text;

    // One to three digits without a leading zero: DATA_7 is a system array, while DATA_07 and
    // DATA_1000 are ordinary names.
    static const QRegularExpression dataName(QStringLiteral("^DATA_([1-9][0-9]{0,2})$"));
    const QRegularExpressionMatch data = dataName.match(name.folded);
    const int number = data.hasMatch() ? data.captured(1).toInt() : 0;
    if (number > DataArrayCount)
        fail(QStringLiteral("les tableaux du système vont de DATA_1 à DATA_%1").arg(DataArrayCount));
    if (number > 0) {
        if (m_routine >= 0)
            fail(QStringLiteral("\"%1\" est un tableau du système : il se déclare hors des routines").arg(name.text));
        if (size == 0)
            fail(QStringLiteral("\"%1\" est un tableau du système : il se déclare avec sa taille").arg(name.text));
        // A DATA array has a base of its own and starts at its first cell. Its storage is supplied
        // by Process::bind() and takes nothing from the process's cells.
        symbol.base = BaseData + number;
        symbol.offset = 0;
    }
    const auto existing = scope.constFind(name.folded);
    // Tested before any storage is given out, so a repeated declaration takes no second set of
    // cells.
    if (existing != scope.constEnd()) {
        if (existing->storage == symbol.storage && existing->type == type && existing->size == size)
            return; // declared again exactly as before
        fail(QStringLiteral("\"%1\" est déjà déclaré autrement").arg(name.text));
    }
    if (number > 0) {
        // DATA arrays are limited by their sum, apart from the process's own cells. The sum is
        // 64-bit, since several large sizes could overflow an int.
        qint64 total = size;
        for (const DataDeclaration &d : m_out.data)
            total += d.size;
        if (total > MaxProcessCells)
            fail(QStringLiteral("les tableaux DATA dépassent la mémoire du système (%1 cellules)").arg(MaxProcessCells));
        m_out.data.push_back({number, type, size, fifo});
    } else {
        symbol.offset = newCells(size > 0 ? size : 1);
    }
    if (fifo) {
        symbol.fifo = int(m_out.fifos.size());
        // A number of 0 marks a FIFO of the process's own, which the Process constructor builds
        // over the cells starting at this offset.
        m_out.fifos.push_back({number, number > 0 ? 0 : symbol.offset, size, type});
    }
    // Locals are left out of this list, so Process::inspect() does not find them.
    if (m_routine < 0)
        m_out.globals.push_back({name.text, type, symbol.base, symbol.offset, size});
    scope.insert(name.folded, symbol);
}

// The section test means routines must come before the first label: once a section is open,
// another label merely replaces it and the end of the program closes the last.
void Compiler::routineStart(const Tokens &t)
{
    if (m_section != 0 || m_routine >= 0)
        fail(QStringLiteral("une routine ne peut pas commencer ici"));
    const Header header = parseHeader(t, 0);
    m_routine = m_routineIndex.value(header.upper, -1);
    if (m_routine < 0)
        fail(QStringLiteral("routine inconnue"));
    Routine &routine = m_out.routines[size_t(m_routine)];
    // Filling in the entry marks the routine as defined, which run() checks for every routine at
    // the end.
    if (routine.entry >= 0)
        fail(QStringLiteral("la routine \"%1\" est définie deux fois").arg(header.name));
    routine.entry = here();
    m_locals.clear();
    for (qsizetype k = 0; k < header.parameters.size(); ++k) {
        // The cells were chosen by collectRoutines() from this same header, so both lists have the
        // same length and order. Here the names are bound to those cells.
        const Parameter &parameter = routine.parameters[size_t(k)];
        Symbol symbol;
        symbol.type = parameter.type;
        symbol.offset = parameter.slot;
        symbol.name = header.parameters[k].upper;
        symbol.storage = parameter.mode == ParameterMode::Value       ? Symbol::Storage::Scalar
                         : parameter.mode == ParameterMode::Reference ? Symbol::Storage::Reference
                                                                      : Symbol::Storage::ArrayReference;
        if (m_locals.contains(symbol.name))
            fail(QStringLiteral("paramètre \"%1\" en double").arg(symbol.name));
        m_locals.insert(symbol.name, symbol);
    }
    if (routine.function) {
        // Inside a function its name is its result.
        m_locals.insert(header.upper, Symbol{Symbol::Storage::Scalar, routine.resultType, BaseProcess,
                                             routine.resultSlot, 0, -1, routine.name});
    }
    m_out.blocks << (routine.function ? QStringLiteral("la fonction ") : QStringLiteral("la procédure ")) + routine.name;
    m_block = int(m_out.blocks.size()) - 1;
    m_routineExits.clear();
    markLine(*m_line);
}

// Closes the body with the common way out. An EXIT outside any loop jumps here, before the result
// is loaded, so a function left that way still returns what was assigned to its name.
void Compiler::routineEnd()
{
    if (m_routine < 0)
        fail(QStringLiteral("fin de routine sans routine"));
    if (!m_open.isEmpty())
        fail(QStringLiteral("un bloc IF, FOR ou DO n'est pas fermé à la fin de la routine"));
    for (const int exit : std::as_const(m_routineExits))
        patch(exit, here());
    const Routine &routine = m_out.routines[size_t(m_routine)];
    if (routine.function) {
        put(routine.resultType == ValueType::Float ? LDF : LDI, {routine.resultSlot});
        // RET has no entry in the effect table, so the loaded result is taken off the counted
        // depth by hand. Without this the depth would creep up with each function.
        pop();
    }
    put(RET);
    m_routineExits.clear();
    m_routine = -1;
    m_locals.clear();
    m_block = 0;
}

// The test is the text between IF and the first THEN. When nothing follows THEN, the block stays
// open for ELSE or ENDIF; otherwise one statement is compiled and the jump is closed at once. The
// one-line form counts as a single statement.
void Compiler::ifStatement(const Tokens &t)
{
    qsizetype then = -1;
    for (qsizetype k = 1; k < t.size(); ++k) {
        if (t[k].isKeyword(u"THEN")) {
            then = k;
            break;
        }
    }
    if (then < 0)
        fail(QStringLiteral("THEN manquant"));
    const Tokens test = t.mid(1, then - 1);
    qsizetype i = 0;
    condition(test, i);
    expectEnd(test, i);
    const int jump = here() + 1;
    put(JZ, {0});
    if (then + 1 == t.size()) {
        Open open(Block::If);
        open.jump = jump;
        m_open.append(open);
        return;
    }
    // "IF c THEN statement" on one line.
    const Tokens rest = t.mid(then + 1);
    // END and EXIT are handled apart because simpleStatement() expects a name to assign or to
    // call.
    if (rest.size() == 1 && rest.front().isKeyword(u"END"))
        put(END);
    else if (rest.size() == 1 && rest.front().isKeyword(u"EXIT"))
        exitStatement();
    else
        simpleStatement(rest, 0);
    patch(jump, here());
}

// Stores the start value, keeps the limit in a hidden cell, then writes the test at the top of the
// loop. As the test precedes the first turn, "FOR i = 5 TO 3" skips the body. The increment is
// left to nextStatement().
void Compiler::forStatement(const Tokens &t)
{
    qsizetype i = 1;
    const Token &name = identifier(t, i);
    const Symbol *counter = lookup(name.folded);
    if (!counter || (counter->storage != Symbol::Storage::Scalar && counter->storage != Symbol::Storage::Reference))
        fail(QStringLiteral("\"%1\" ne peut pas compter une boucle FOR").arg(name.text));
    Open open(Block::For);
    // A copy of the symbol, so that NEXT does not depend on a pointer into the symbol table.
    open.counter = *counter;
    open.counterKind = kindOf(counter->type);

    const Target start = target(name, t, i);
    expect(t, i, u"=");
    convert(expression(t, i), start.type);
    store(start);
    expect(t, i, u"TO");
    open.limitKind = expression(t, i) == Kind::Float ? Kind::Float : Kind::Int;
    // The limit is computed once: changing its variables inside the loop does not move the end.
    open.limitCell = newCells(1);
    put(open.limitKind == Kind::Float ? STF : STI, {open.limitCell});
    if (i < t.size() && t[i].isKeyword(u"STEP")) {
        ++i;
        // A step written as a number keeps its sign known: no test of it at
        // each turn.
        const qsizetype first = i;
        int sign = 1;
        if (i < t.size() && (t[i].isOperator(u"-") || t[i].isOperator(u"+")))
            sign = t[i++].isOperator(u"-") ? -1 : 1;
        // The number must be the last token. "STEP -2" is kept as the value -2 with sign -1, while
        // in "STEP -2 * n" the 2 is not last and the whole is read as an expression.
        if (i + 1 == t.size() && t[i].kind == adbasic::TokenKind::Number) {
            bool isFloat = false;
            open.stepValue = sign * numberValue(t[i], &isFloat);
            open.stepKind = isFloat ? Kind::Float : Kind::Int;
            open.stepSign = open.stepValue < 0 ? -1 : 1;
            ++i;
        } else {
            // Goes back before the sign, which belongs to the expression. The step is then
            // computed once, into a cell of its own.
            i = first;
            open.stepKind = expression(t, i) == Kind::Float ? Kind::Float : Kind::Int;
            open.stepCell = newCells(1);
            put(open.stepKind == Kind::Float ? STF : STI, {open.stepCell});
        }
    }
    expectEnd(t, i);

    // LOOP comes back here, after the start and the hidden cells are set, so they are not
    // evaluated again.
    open.top = here();
    open.statements = m_statements;
    // A step written as a number has no say here even if it is a FLOAT, since the test uses its
    // sign and not its value.
    const bool floats = open.counterKind == Kind::Float || open.limitKind == Kind::Float
                        || (open.stepCell >= 0 && open.stepKind == Kind::Float);
    qsizetype none = 0;
    const Tokens empty;
    const Kind common = floats ? Kind::Float : Kind::Int;
    // Each value is converted right after it is loaded, while it is still on top of the stack.
    convertKind(load(*open.counter, empty, none), common);
    put(open.limitKind == Kind::Float ? LDF : LDI, {open.limitCell});
    convertKind(open.limitKind, common);
    if (open.stepCell >= 0) {
        put(open.stepKind == Kind::Float ? LDF : LDI, {open.stepCell});
        convertKind(open.stepKind, common);
        put(floats ? FORDONEF : FORDONEI);
    } else {
        // The test is true when the loop is over: past the limit upwards, or below it when the
        // step is negative. With a limit of 3 and a positive step, 3 still runs and 4 leaves.
        put(floats ? (open.stepSign < 0 ? LTF : GTF) : (open.stepSign < 0 ? LTI : GTI));
    }
    // The way out of the test joins the list that EXIT uses, so NEXT patches them together.
    open.loop.exits << here() + 1;
    put(JNZ, {0});
    m_open.append(open);
}

void Compiler::nextStatement()
{
    if (m_open.isEmpty() || m_open.back().block != Block::For)
        fail(QStringLiteral("NEXT sans FOR"));
    const Open open = m_open.takeLast();
    const Symbol &counter = *open.counter;
    // target() takes a token, so one is made from the counter's name, in upper case for the
    // lookup.
    const Token name{adbasic::TokenKind::Identifier, counter.name, counter.name.toUpper()};
    const Tokens empty;
    qsizetype none = 0;
    // The usual loop: a LONG cell of the process stepping by 1 needs a single instruction.
    // References, other types, other bases and steps held in a cell take the general path below.
    if (counter.storage == Symbol::Storage::Scalar && counter.base == BaseProcess && counter.type == ValueType::Long
        && open.stepCell < 0 && open.stepValue == 1) {
        put(INCI, {counter.offset});
    } else {
        const Target update = target(name, empty, none);
        Kind kind = load(counter, empty, none);
        Kind step = open.stepKind;
        if (open.stepCell >= 0)
            put(step == Kind::Float ? LDF : LDI, {open.stepCell});
        else if (step == Kind::Float)
            put(PUSHF, {constant(open.stepValue)});
        else
            put(PUSHI, {std::int32_t(open.stepValue)});
        // The sum is made in the common kind and brought back to the counter's type before it is
        // stored, at every turn.
        kind = arithmetic(kind, step, ADDI, ADDF);
        convert(kind, counter.type);
        store(update);
    }
    // The second operand is the number of statements in a turn. If the count is 5 after FOR, two
    // statements and NEXT bring it to 8, and 8 - 5 + 1 = 4 covers FOR, both statements and NEXT.
    // It counts what was compiled, so both branches of an IF are included.
    put(LOOP, {open.top, m_statements - open.statements + 1});
    for (const int exit : open.loop.exits)
        patch(exit, here());
}

// The test follows the body, which therefore runs at least once. A true test jumps over LOOP, to
// the same place an EXIT from this loop goes.
void Compiler::untilStatement(const Tokens &t)
{
    if (m_open.isEmpty() || m_open.back().block != Block::Do)
        fail(QStringLiteral("UNTIL sans DO"));
    const Open open = m_open.takeLast();
    qsizetype i = 1;
    condition(t, i);
    expectEnd(t, i);
    const int done = here() + 1;
    put(JNZ, {0});
    put(LOOP, {open.top, m_statements - open.statements + 1});
    patch(done, here());
    for (const int exit : open.loop.exits)
        patch(exit, here());
}

// A value given to RETURN goes straight back without passing through the result cell; a function's
// RETURN without one gives what was last stored there under its name.
void Compiler::returnStatement(const Tokens &t)
{
    if (m_routine < 0)
        fail(QStringLiteral("RETURN hors d'une routine"));
    const Routine &routine = m_out.routines[size_t(m_routine)];
    qsizetype i = 1;
    if (i < t.size()) {
        const Kind kind = expression(t, i);
        if (routine.function) {
            // The value goes back as the result's type holds it.
            convert(kind, routine.resultType);
            if (routine.resultType == ValueType::Short)
                put(WRAP16);
            expectEnd(t, i);
            put(routine.resultType == ValueType::Float ? RETF : RET);
            // RET and RETF are not in the effect table, so the value they take is counted off
            // here.
            pop();
            return;
        }
        // In a procedure the value is still computed, then dropped so that the stack is balanced
        // at RET.
        put(POP);
    }
    expectEnd(t, i);
    if (routine.function) {
        put(routine.resultType == ValueType::Float ? LDF : LDI, {routine.resultSlot});
        put(routine.resultType == ValueType::Float ? RETF : RET);
        pop();
    } else {
        put(RET);
    }
}

// IF blocks are looked through: an EXIT within an IF within a FOR leaves the FOR. With no loop
// around it, it goes to the end of the routine or of the section.
void Compiler::exitStatement()
{
    for (qsizetype k = m_open.size() - 1; k >= 0; --k) {
        if (m_open[k].block != Block::If) {
            // The target is not known yet. The operand's position is noted before the JMP is
            // written, and NEXT or UNTIL fills it in.
            m_open[k].loop.exits << here() + 1;
            put(JMP, {0});
            return;
        }
    }
    (m_routine >= 0 ? m_routineExits : m_sectionExits) << here() + 1;
    put(JMP, {0});
}

// Decides between an assignment and a call before emitting anything, by looking for "=" after the
// name or after its index.
void Compiler::simpleStatement(const Tokens &t, qsizetype i)
{
    const Token &name = t[i];
    if (name.kind != adbasic::TokenKind::Identifier)
        fail(QStringLiteral("instruction attendue au lieu de « %1 »").arg(name.text));
    const qsizetype next = i + 1;
    bool assignment = next < t.size() && t[next].isOperator(u"=");
    if (!assignment && next < t.size() && t[next].isOperator(u"[")) {
        // Brackets are counted so that nested indexes are skipped whole: in "A[B[1]] = 2" the
        // depth goes 1, 2, 1, 0 and the "=" is looked for after the last one.
        int depth = 0;
        for (qsizetype k = next; k < t.size(); ++k) {
            if (t[k].isOperator(u"["))
                ++depth;
            else if (t[k].isOperator(u"]") && --depth == 0) {
                assignment = k + 1 < t.size() && t[k + 1].isOperator(u"=");
                break;
            }
        }
    }
    i = next;
    if (assignment) {
        // The target is read before the value, in the order of the text, and the value is
        // converted to its type before the store.
        const Target where = target(name, t, i);
        expect(t, i, u"=");
        convert(expression(t, i), where.type);
        store(where);
    } else {
        call(name, t, i, false);
    }
    expectEnd(t, i);
}

} // namespace detail

// Failures leave as Error with their place already in the message; CompileFailure stays inside the
// compiler.
CompiledProgram compileProgram(const adbasic::Program &program)
{
    return detail::Compiler(program).run();
}

} // namespace tavilo::adwin
