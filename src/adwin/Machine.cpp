/*
 * Interprets compiled section code held as 32-bit words, an opcode followed by its operand words.
 * Values pass through an evaluation stack where integers use the i field, floating-point numbers
 * the d field in double precision and addresses the p field, while cells reached through the bases
 * hold variables between instructions. A handler enters with pc on its first operand word and must
 * leave it on the next opcode; at keeps the start of the current instruction for fault reports and
 * for handlers shared by several opcodes. The budget is worked on in a local copy that the exits
 * write back to the state.
 */
#include "adwin/Machine.h"

#include <cmath>
#include <functional>
#include <limits>

namespace tavilo::adwin {

namespace {

// Goes through unsigned arithmetic because signed overflow is undefined in C++; the result wraps
// instead, so 2147483647 + 1 gives -2147483648.
inline std::int32_t wrapAdd(std::int32_t a, std::int32_t b)
{
    return std::int32_t(std::uint32_t(a) + std::uint32_t(b));
}

inline std::int32_t wrapSub(std::int32_t a, std::int32_t b)
{
    return std::int32_t(std::uint32_t(a) - std::uint32_t(b));
}

inline std::int32_t wrapMul(std::int32_t a, std::int32_t b)
{
    return std::int32_t(std::uint32_t(a) * std::uint32_t(b));
}

// Keeps the low 16 bits and extends their sign: 40000 becomes -25536 and 65536 becomes 0.
inline std::int32_t toShort(std::int32_t value)
{
    return std::int16_t(std::uint16_t(std::uint32_t(value)));
}

// Stores an integer in a cell of the given type: converted for Float, wrapped to 16 bits for
// Short, unchanged otherwise.
inline void storeAs(Cell &cell, ValueType type, std::int32_t value)
{
    if (type == ValueType::Float)
        cell.f = float(value);
    else
        cell.i = type == ValueType::Short ? toShort(value) : value;
}

QString dataName(int number)
{
    return QStringLiteral("DATA_%1").arg(number);
}

} // namespace

std::int32_t toLong(double value)
{
    // NaN has to be caught first: it fails both range tests below and would reach the cast, which
    // is undefined for it.
    if (std::isnan(value))
        return 0;
    // Both bounds are exact in double precision, and testing them before the cast matters because
    // an out-of-range conversion is undefined. 3e9 gives 2147483647, while -2.7 passes both tests
    // and is cut to -2.
    if (value >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    return std::int32_t(value);
}

// The dispatch: with GCC and Clang each instruction jumps straight to the
// next one's code through a table of labels (threaded code), elsewhere a
// switch in a loop.
#if defined(__GNUC__)
#define TAVILO_THREADED 1
#endif

#ifdef TAVILO_THREADED
#define OP(name) L_##name:
// Records the start of the instruction in at before pc moves past the opcode. The opcode indexes
// the table directly, so a word reached this way must be a valid Op.
#define NEXT()                                                                                                 \
    do {                                                                                                       \
        at = pc;                                                                                               \
        goto *table[code[pc++]];                                                                               \
    } while (0)
#else
#define OP(name) case name:
#define NEXT() continue
#endif

// Leaves by the common exit at the end of execute, which takes the position from at; pc may
// already have moved, so a handler must not change at.
#define FAULT(text)                                                                                            \
    do {                                                                                                       \
        message = (text);                                                                                      \
        goto faulted;                                                                                          \
    } while (0)

// The caller prepares the program, bases, FIFOs and budget beforehand, and sizes stack, frames and
// active for the deepest use: pushes and calls here write through plain pointers and indexes and
// never grow them.
Outcome execute(MachineState &m, int entry)
{
    const CompiledProgram &program = *m.program;
    const std::int32_t *const code = program.code.data();
    const double *const constants = program.constants.data();
    // The process base is read once for the whole run, as most instructions address its cells by
    // slot number alone.
    Cell *const c = m.bases[BaseProcess];
    Cell *const *const bases = m.bases.data();
    Fifo *const *const fifos = m.fifos.data();
    // sp points at the top value, not at the free place above it, so a push increments first and a
    // pop decrements after reading.
    Value *sp = m.stack.data() - 1;
    std::int64_t budget = m.budget;
    // Number of routine calls in progress, which is also the index of the next free frame. Being
    // local, it starts at zero on each run.
    size_t depth = 0;
    int pc = entry;
    int at = entry;
    QString message;

#ifdef TAVILO_THREADED
// Built from the opcode list itself, so the labels follow its order, and an opcode without a
// handler in this function does not compile.
#define TAVILO_ADWIN_LABEL(name) &&L_##name,
    static void *const table[OpCount] = {TAVILO_ADWIN_OPS(TAVILO_ADWIN_LABEL)};
#undef TAVILO_ADWIN_LABEL
    NEXT();
#else
    for (;;) {
        at = pc;
        switch (code[pc++]) {
#endif

    OP(LDI)
        (++sp)->i = c[code[pc++]].i;
        NEXT();
    // A FLOAT is widened to double on the stack; STF rounds it back to single precision.
    // Intermediate results therefore carry more digits than the variables they come from.
    OP(LDF)
        (++sp)->d = c[code[pc++]].f;
        NEXT();
    OP(STI)
        c[code[pc++]].i = (sp--)->i;
        NEXT();
    OP(STF)
        c[code[pc++]].f = float((sp--)->d);
        NEXT();
    OP(STS)
        c[code[pc++]].i = toShort((sp--)->i);
        NEXT();
    OP(INCI)
    {
        Cell &x = c[code[pc++]];
        x.i = wrapAdd(x.i, 1);
        NEXT();
    }
    OP(DECI)
    {
        Cell &x = c[code[pc++]];
        x.i = wrapSub(x.i, 1);
        NEXT();
    }
    // The sum is made in double and rounded to float, so a large counter can stand still: 16777216
    // + 1 rounds back to 16777216.
    OP(INCF)
    {
        Cell &x = c[code[pc++]];
        x.f = float(double(x.f) + 1.0);
        NEXT();
    }
    OP(DECF)
    {
        Cell &x = c[code[pc++]];
        x.f = float(double(x.f) - 1.0);
        NEXT();
    }
    // Two operand words, the base number and the offset in that base; pc passes both only after
    // they have been read. The other base instructions share this layout.
    OP(LDBI)
        (++sp)->i = bases[code[pc]][code[pc + 1]].i;
        pc += 2;
        NEXT();
    OP(LDBF)
        (++sp)->d = bases[code[pc]][code[pc + 1]].f;
        pc += 2;
        NEXT();
    OP(STBI)
        bases[code[pc]][code[pc + 1]].i = (sp--)->i;
        pc += 2;
        NEXT();
    OP(STBF)
        bases[code[pc]][code[pc + 1]].f = float((sp--)->d);
        pc += 2;
        NEXT();
    OP(STBS)
        bases[code[pc]][code[pc + 1]].i = toShort((sp--)->i);
        pc += 2;
        NEXT();
    OP(ADDRB)
        (++sp)->p = bases[code[pc]] + code[pc + 1];
        pc += 2;
        NEXT();
    // Operand words: base, offset, size and the symbol number used in the message. The index on
    // the stack counts from 1 and is replaced by the address; for size 10, index 1 gives offset +
    // 0, index 10 gives offset + 9, and 0 or 11 faults.
    OP(ADDRXB)
    {
        const std::int32_t index = sp->i;
        const std::int32_t size = code[pc + 2];
        if (index < 1 || index > size) {
            FAULT(QStringLiteral("indice %1 hors du tableau %2 (de 1 à %3)")
                      .arg(index)
                      .arg(program.symbols[size_t(code[pc + 3])])
                      .arg(size));
        }
        sp->p = bases[code[pc]] + code[pc + 1] + (index - 1);
        pc += 4;
        NEXT();
    }
    OP(ADDRR)
        (++sp)->p = c[code[pc++]].ref;
        NEXT();
    // An array parameter occupies two slots, its address and then its size, both filled by CALL.
    // The bound is thus the size passed by the caller and not a word in the code.
    OP(ADDRXR)
    {
        const std::int32_t slot = code[pc];
        const std::int32_t index = sp->i;
        const std::int32_t size = c[slot + 1].i;
        if (index < 1 || index > size) {
            FAULT(QStringLiteral("indice %1 hors du tableau %2 (de 1 à %3)")
                      .arg(index)
                      .arg(program.symbols[size_t(code[pc + 1])])
                      .arg(size));
        }
        sp->p = c[slot].ref + (index - 1);
        pc += 2;
        NEXT();
    }
    OP(LDPI)
        sp->i = sp->p->i;
        NEXT();
    OP(LDPF)
        sp->d = sp->p->f;
        NEXT();
    // The address lies below the value, so it must have been pushed first; both are popped.
    OP(STPI)
        sp[-1].p->i = sp->i;
        sp -= 2;
        NEXT();
    OP(STPF)
        sp[-1].p->f = float(sp->d);
        sp -= 2;
        NEXT();
    OP(STPS)
        sp[-1].p->i = toShort(sp->i);
        sp -= 2;
        NEXT();
    OP(INCP)
    OP(DECP)
    {
        // pc is already past the opcode, so at tells which of the two instructions is running.
        const std::int32_t step = code[at] == INCP ? 1 : -1;
        Cell &x = *(sp--)->p;
        // The operand word gives the type of the cell, which an address alone does not tell. A
        // Short at 32767 goes to -32768, where a Long would go to 32768.
        const auto type = ValueType(code[pc++]);
        if (type == ValueType::Float)
            x.f = float(double(x.f) + step);
        else
            storeAs(x, type, wrapAdd(x.i, step));
        NEXT();
    }
    OP(PUSHI)
        (++sp)->i = code[pc++];
        NEXT();
    // The operand is an index into the constant table, since a double does not fit in one code
    // word.
    OP(PUSHF)
        (++sp)->d = constants[code[pc++]];
        NEXT();
    OP(ADDI)
        sp[-1].i = wrapAdd(sp[-1].i, sp->i);
        --sp;
        NEXT();
    OP(SUBI)
        sp[-1].i = wrapSub(sp[-1].i, sp->i);
        --sp;
        NEXT();
    OP(MULI)
        sp[-1].i = wrapMul(sp[-1].i, sp->i);
        --sp;
        NEXT();
    // Negating -2147483648 wraps to itself.
    OP(NEGI)
        sp->i = wrapSub(0, sp->i);
        NEXT();
    // A divisor of -1 is answered directly with 0, because -2147483648 % -1 overflows in C++.
    // Otherwise the sign follows the dividend: -7 and 3 give -1.
    OP(MODI)
        if (sp->i == 0)
            FAULT(QStringLiteral("division par zéro (MOD)"));
        sp[-1].i = sp->i == -1 ? 0 : sp[-1].i % sp->i;
        --sp;
        NEXT();
    OP(ADDF)
        sp[-1].d += sp->d;
        --sp;
        NEXT();
    OP(SUBF)
        sp[-1].d -= sp->d;
        --sp;
        NEXT();
    OP(MULF)
        sp[-1].d *= sp->d;
        --sp;
        NEXT();
    // Negative zero compares equal to 0.0 and faults too, so no division by zero reaches the
    // operator.
    OP(DIVF)
        if (sp->d == 0.0)
            FAULT(QStringLiteral("division par zéro"));
        sp[-1].d /= sp->d;
        --sp;
        NEXT();
    OP(NEGF)
        sp->d = -sp->d;
        NEXT();
    OP(POWF)
        sp[-1].d = std::pow(sp[-1].d, sp->d);
        --sp;
        NEXT();
    OP(I2F)
        sp->d = sp->i;
        NEXT();
    // Converts the value below the top, for a left operand still an integer when the right one has
    // already been pushed.
    OP(I2F2)
        sp[-1].d = sp[-1].i;
        NEXT();
    OP(F2I)
        sp->i = toLong(sp->d);
        NEXT();
    OP(F2I2)
        sp[-1].i = toLong(sp[-1].d);
        NEXT();
    OP(WRAP16)
        sp->i = toShort(sp->i);
        NEXT();
#define TAVILO_COMPARE(op, field, cmp)                                                                         \
    OP(op)                                                                                                     \
    sp[-1].i = (sp[-1].field cmp sp->field) ? 1 : 0;                                                           \
    --sp;                                                                                                      \
    NEXT();
    // The left operand is the one below the top. The answer, 1 or 0, goes to the i field even when
    // doubles are compared, ready for JZ and JNZ. With a NaN operand only NEF gives 1.
    TAVILO_COMPARE(EQI, i, ==)
    TAVILO_COMPARE(NEI, i, !=)
    TAVILO_COMPARE(LTI, i, <)
    TAVILO_COMPARE(LEI, i, <=)
    TAVILO_COMPARE(GTI, i, >)
    TAVILO_COMPARE(GEI, i, >=)
    TAVILO_COMPARE(EQF, d, ==)
    TAVILO_COMPARE(NEF, d, !=)
    TAVILO_COMPARE(LTF, d, <)
    TAVILO_COMPARE(LEF, d, <=)
    TAVILO_COMPARE(GTF, d, >)
    TAVILO_COMPARE(GEF, d, >=)
#undef TAVILO_COMPARE
    OP(ANDI)
        sp[-1].i &= sp->i;
        --sp;
        NEXT();
    OP(ORI)
        sp[-1].i |= sp->i;
        --sp;
        NEXT();
    OP(XORI)
        sp[-1].i ^= sp->i;
        --sp;
        NEXT();
    // Flips each bit, so 1 becomes -2, which still counts as true in a jump; NOTB below is the
    // logical negation, turning 0 into 1 and other values into 0.
    OP(NOTI)
        sp->i = ~sp->i;
        NEXT();
    OP(NOTB)
        sp->i = sp->i == 0 ? 1 : 0;
        NEXT();
    OP(FTRUTH)
        sp->i = sp->d != 0.0 ? 1 : 0;
        NEXT();
    // A count outside 0 to 31 gives 0, since C++ leaves such a shift undefined. Working on
    // unsigned values lets bits leave at the top without overflow.
    OP(SHL)
        sp[-1].i = sp->i < 0 || sp->i > 31 ? 0 : std::int32_t(std::uint32_t(sp[-1].i) << sp->i);
        --sp;
        NEXT();
    // The shift is logical: zeros enter at the top even for a negative value, so -1 shifted by 28
    // gives 15.
    OP(SHR)
        sp[-1].i = sp->i < 0 || sp->i > 31 ? 0 : std::int32_t(std::uint32_t(sp[-1].i) >> sp->i);
        --sp;
        NEXT();
    OP(ABSI)
        sp->i = sp->i < 0 ? wrapSub(0, sp->i) : sp->i;
        NEXT();
    OP(ABSF)
        sp->d = std::fabs(sp->d);
        NEXT();
    // A negative operand gives NaN without a fault; if it is later converted to an integer, toLong
    // makes it 0.
    OP(SQRTF)
        sp->d = std::sqrt(sp->d);
        NEXT();
    OP(SINF)
        sp->d = std::sin(sp->d);
        NEXT();
    OP(COSF)
        sp->d = std::cos(sp->d);
        NEXT();
    OP(TANF)
        sp->d = std::tan(sp->d);
        NEXT();
    OP(ASINF)
        sp->d = std::asin(sp->d);
        NEXT();
    OP(ACOSF)
        sp->d = std::acos(sp->d);
        NEXT();
    OP(ATANF)
        sp->d = std::atan(sp->d);
        NEXT();
    OP(LNF)
        sp->d = std::log(sp->d);
        NEXT();
    OP(LOGF)
        sp->d = std::log10(sp->d);
        NEXT();
    OP(EXPF)
        sp->d = std::exp(sp->d);
        NEXT();
    // Halves go away from zero, 2.5 to 3 and -2.5 to -3, and the result is left as an integer,
    // held to the LONG range by toLong.
    OP(ROUNDF)
        sp->i = toLong(std::round(sp->d));
        NEXT();
    // Takes counter, limit and step, pushed in that order, and leaves 1 once the counter has
    // passed the limit. With limit 10 and step 1, 10 gives 0 and 11 gives 1; a negative step
    // reverses the test, and a zero step counts as upward.
    OP(FORDONEI)
    {
        const std::int32_t step = sp->i;
        sp -= 2;
        sp->i = step >= 0 ? sp->i > sp[1].i : sp->i < sp[1].i;
        NEXT();
    }
    OP(FORDONEF)
    {
        const double step = sp->d;
        // The popped limit is still in place just above the new top, so it can be read as sp[1]
        // before the flag replaces the counter.
        sp -= 2;
        sp->i = step >= 0 ? sp->d > sp[1].d : sp->d < sp[1].d;
        NEXT();
    }
    OP(JMP)
        pc = code[pc];
        NEXT();
    // Pops the condition in both cases; when the jump is not taken, pc has to step over the target
    // word.
    OP(JZ)
        pc = (sp--)->i == 0 ? code[pc] : pc + 1;
        NEXT();
    OP(JNZ)
        pc = (sp--)->i != 0 ? code[pc] : pc + 1;
        NEXT();
    // The second word is the cost of one turn, charged before jumping back. With a budget of 10
    // and a cost of 4 two turns pass, leaving 6 and then 2, and the third faults at -2.
    OP(LOOP)
        budget -= code[pc + 1];
        if (budget < 0)
            FAULT(QStringLiteral("la section dépasse la limite d'instructions d'un cycle (boucle sans fin ?)"));
        pc = code[pc];
        NEXT();
    OP(CALL)
    {
        const int index = code[pc++];
        const Routine &routine = program.routines[size_t(index)];
        // Parameters live in fixed slots of the process, so a second call to a running routine
        // would overwrite the values of the first; it is refused before anything is changed.
        if (m.active[size_t(index)])
            FAULT(QStringLiteral("la routine %1 s'appelle elle-même : la récursion n'existe pas en ADbasic")
                      .arg(routine.name));
        if (--budget < 0)
            FAULT(QStringLiteral("la section dépasse la limite d'instructions d'un cycle (boucle sans fin ?)"));
        // Points at the first argument, the deepest one. The routine's arguments number counts
        // stack values, not parameters: one plain value and one array make 3, so the first lies at
        // sp - 2.
        const Value *argument = sp - routine.arguments + 1;
        for (const Parameter &parameter : routine.parameters) {
            Cell &slot = c[parameter.slot];
            // Only Float needs a conversion here. Integers are copied whole, so a value meant as
            // 16 bits must have been narrowed before the call.
            if (parameter.mode == ParameterMode::Value) {
                if (parameter.type == ValueType::Float)
                    slot.f = float(argument->d);
                else
                    slot.i = argument->i;
                ++argument;
            } else if (parameter.mode == ParameterMode::Reference) {
                slot.ref = argument->p;
                ++argument;
            } else {
                // An array arrives as an address followed by its size, and the size goes to the
                // next slot, where ADDRXR looks for it.
                slot.ref = argument->p;
                c[parameter.slot + 1].i = argument[1].i;
                argument += 2;
            }
        }
        sp -= routine.arguments;
        // pc is already past the operand word here, so the saved position is the instruction after
        // the CALL.
        m.frames[depth++] = {pc, index};
        m.active[size_t(index)] = 1;
        pc = routine.entry;
        NEXT();
    }
#define TAVILO_RETURN()                                                                                        \
    do {                                                                                                       \
        if (depth == 0)                                                                                        \
            FAULT(QStringLiteral("retour de routine sans appel"));                                             \
        const MachineState::Frame frame = m.frames[--depth];                                                   \
        m.active[size_t(frame.routine)] = 0;                                                                   \
        pc = frame.returnPc;                                                                                   \
        NEXT();                                                                                                \
    } while (0)
    // Rounds the value on top of the stack to single precision, so a result carries no more digits
    // than a FLOAT variable would.
    OP(RETF)
        sp->d = float(sp->d);
        TAVILO_RETURN();
    OP(RET)
        TAVILO_RETURN();
#undef TAVILO_RETURN
    OP(NCALL)
    {
        const SystemRoutine &routine = systemRoutine(program.natives[size_t(code[pc++])]);
        // The callee gets a pointer to its first argument on the stack, so the arguments may be
        // popped only afterwards. The result is pushed only for a function; otherwise it is
        // dropped, keeping the stack level.
        const std::int32_t result = routine.call(m.routines, sp - routine.arguments + 1);
        sp -= routine.arguments;
        if (routine.function)
            (++sp)->i = result;
        NEXT();
    }
    OP(POP)
        --sp;
        NEXT();
    OP(FPUSHI)
    OP(FPUSHF)
    {
        // A FIFO is a ring: the write position is head + count, brought back by one subtraction,
        // which is enough because head and count are each below the capacity. With capacity 4,
        // head 3 and count 2, the value goes to 5 - 4 = 1.
        Fifo &q = *fifos[code[pc++]];
        if (q.count >= q.capacity)
            FAULT(QStringLiteral("écriture dans une FIFO pleine (%1 valeurs)").arg(q.capacity));
        std::int32_t position = q.head + q.count;
        if (position >= q.capacity)
            position -= q.capacity;
        Cell &x = q.cells[position];
        // FPUSHF finds a double on the stack, FPUSHI an integer that is converted to the FIFO's
        // own type.
        if (code[at] == FPUSHF)
            x.f = float(sp->d);
        else
            storeAs(x, q.type, sp->i);
        --sp;
        ++q.count;
        NEXT();
    }
    OP(FPOPI)
    OP(FPOPF)
    {
        Fifo &q = *fifos[code[pc++]];
        if (q.count <= 0)
            FAULT(QStringLiteral("lecture dans une FIFO vide"));
        const Cell &x = q.cells[q.head];
        ++sp;
        if (code[at] == FPOPF)
            sp->d = x.f;
        else
            sp->i = x.i;
        // The head returns to 0 after the last cell: with capacity 4, it goes from 3 to 0.
        q.head = q.head + 1 == q.capacity ? 0 : q.head + 1;
        --q.count;
        NEXT();
    }
    // Pushes the number of free places, not a yes-or-no answer; FFULL likewise pushes the number
    // of values held.
    OP(FEMPTY)
    {
        const Fifo &q = *fifos[code[pc++]];
        (++sp)->i = q.capacity - q.count;
        NEXT();
    }
    OP(FFULL)
        (++sp)->i = fifos[code[pc++]]->count;
        NEXT();
    OP(FCLEAR)
    {
        Fifo &q = *fifos[code[pc++]];
        // Only the positions are reset; the cells keep their old contents, which later writes
        // replace.
        q.head = q.count = 0;
        NEXT();
    }
    OP(FEMPTYN)
    OP(FFULLN)
    OP(FCLEARN)
    {
        // The DATA number is computed at run time, so it is checked here. The range test must come
        // first, because the number then indexes both bases and dataFifos; a null base means an
        // undeclared array.
        const std::int32_t number = sp->i;
        if (number < 1 || number > DataArrayCount || !bases[BaseData + number]) {
            FAULT(number >= 1 && number <= DataArrayCount
                      ? QStringLiteral("%1 n'est pas déclaré").arg(dataName(number))
                      : QStringLiteral("il n'y a pas de tableau DATA_%1 (DATA_1 à DATA_%2)").arg(number).arg(DataArrayCount));
        }
        Fifo *q = m.dataFifos[size_t(number)];
        if (!q)
            FAULT(QStringLiteral("%1 n'est pas une FIFO").arg(dataName(number)));
        // FCLEARN leaves nothing and pops the number; the other two put their result in its place.
        if (code[at] == FCLEARN) {
            q->head = q->count = 0;
            --sp;
        } else {
            sp->i = code[at] == FFULLN ? q->count : q->capacity - q->count;
        }
        NEXT();
    }
    // Does not touch the active flags, so it must be reached with no routine running.
    OP(HALT)
        m.budget = budget;
        return Outcome::Completed;
    // END may come from inside nested routines. Their active flags have to be cleared, or the next
    // run would take a first call to one of them for recursion.
    OP(END)
        for (size_t k = 0; k < depth; ++k)
            m.active[size_t(m.frames[k].routine)] = 0;
        m.budget = budget;
        return Outcome::Ended;

    // ---- fused instructions (Peephole.h): each skips the words it replaced
#define TAVILO_TEST_JUMP(cc, cmp)                                                                              \
    OP(IF##cc##_II)                                                                                            \
    pc = (c[code[pc]].i cmp c[code[pc + 1]].i) ? at + 7 : code[pc + 2];                                       \
    NEXT();                                                                                                    \
    OP(IF##cc##_IK)                                                                                            \
    pc = (c[code[pc]].i cmp code[pc + 1]) ? at + 7 : code[pc + 2];                                             \
    NEXT();                                                                                                    \
    OP(IF##cc##_FF)                                                                                            \
    pc = (c[code[pc]].f cmp c[code[pc + 1]].f) ? at + 7 : code[pc + 2];                                       \
    NEXT();                                                                                                    \
    OP(IF##cc##_SI)                                                                                            \
    sp -= 2;                                                                                                   \
    pc = (sp[1].i cmp sp[2].i) ? at + 3 : code[pc];                                                            \
    NEXT();                                                                                                    \
    OP(IF##cc##_SF)                                                                                            \
    sp -= 2;                                                                                                   \
    pc = (sp[1].d cmp sp[2].d) ? at + 3 : code[pc];                                                            \
    NEXT();
    // Each line makes five forms of one test: two cells, cell and literal, two FLOAT cells, and
    // two stack values as integers or doubles. They jump when the test fails, as JZ did. The run
    // covers 2 + 2 + 1 + 2 = 7 words for the cell forms and 1 + 2 = 3 for the stack forms, hence
    // at + 7 and at + 3.
    TAVILO_TEST_JUMP(EQ, ==)
    TAVILO_TEST_JUMP(NE, !=)
    TAVILO_TEST_JUMP(LT, <)
    TAVILO_TEST_JUMP(LE, <=)
    TAVILO_TEST_JUMP(GT, >)
    TAVILO_TEST_JUMP(GE, >=)
#undef TAVILO_TEST_JUMP
    OP(STIK)
        c[code[pc]].i = code[pc + 1];
        pc = at + 4;
        NEXT();
    OP(STFK)
        c[code[pc]].f = float(constants[code[pc + 1]]);
        pc = at + 4;
        NEXT();
    // The source comes first and the destination second, the reverse of STIK and STFK, whose first
    // word is the destination.
    OP(MOVI)
        c[code[pc + 1]].i = c[code[pc]].i;
        pc = at + 4;
        NEXT();
    OP(MOVF)
        c[code[pc + 1]].f = c[code[pc]].f;
        pc = at + 4;
        NEXT();
    // Replaces load, push, add and store on the same cell, 2 + 2 + 1 + 2 words; the addition still
    // wraps.
    OP(ADDIK)
    {
        Cell &x = c[code[pc]];
        x.i = wrapAdd(x.i, code[pc + 1]);
        pc = at + 7;
        NEXT();
    }
    // Same ring rules as FPUSHF, but the value goes from cell to cell without passing through the
    // stack.
    OP(FPUSHFC)
    {
        Fifo &q = *fifos[code[pc + 1]];
        if (q.count >= q.capacity)
            FAULT(QStringLiteral("écriture dans une FIFO pleine (%1 valeurs)").arg(q.capacity));
        std::int32_t position = q.head + q.count;
        if (position >= q.capacity)
            position -= q.capacity;
        q.cells[position].f = c[code[pc]].f;
        ++q.count;
        pc = at + 4;
        NEXT();
    }

// An operation of the value on the stack with a cell's or a constant's.
#define TAVILO_OPERAND_OP(name, field, operand, operation)                                                     \
    OP(name)                                                                                                   \
    sp->field = operation(sp->field, operand);                                                                 \
    pc = at + 3;                                                                                               \
    NEXT();
    // The stack value is the left operand, which matters for subtraction. The operand word is a
    // slot in the _C forms, while in the _K forms it is the integer itself or an index into the
    // constants.
    TAVILO_OPERAND_OP(ADDI_C, i, c[code[pc]].i, wrapAdd)
    TAVILO_OPERAND_OP(SUBI_C, i, c[code[pc]].i, wrapSub)
    TAVILO_OPERAND_OP(MULI_C, i, c[code[pc]].i, wrapMul)
    TAVILO_OPERAND_OP(ADDF_C, d, double(c[code[pc]].f), std::plus<double>())
    TAVILO_OPERAND_OP(SUBF_C, d, double(c[code[pc]].f), std::minus<double>())
    TAVILO_OPERAND_OP(MULF_C, d, double(c[code[pc]].f), std::multiplies<double>())
    TAVILO_OPERAND_OP(ADDI_K, i, code[pc], wrapAdd)
    TAVILO_OPERAND_OP(SUBI_K, i, code[pc], wrapSub)
    TAVILO_OPERAND_OP(MULI_K, i, code[pc], wrapMul)
    TAVILO_OPERAND_OP(ADDF_K, d, constants[code[pc]], std::plus<double>())
    TAVILO_OPERAND_OP(SUBF_K, d, constants[code[pc]], std::minus<double>())
    TAVILO_OPERAND_OP(MULF_K, d, constants[code[pc]], std::multiplies<double>())
#undef TAVILO_OPERAND_OP
    OP(DIVF_C)
    OP(DIVF_K)
    {
        // The operand word is a slot or a constant number depending on the opcode; a zero divisor
        // faults in both cases.
        const double divisor = code[at] == DIVF_C ? double(c[code[pc]].f) : constants[code[pc]];
        if (divisor == 0.0)
            FAULT(QStringLiteral("division par zéro"));
        sp->d /= divisor;
        pc = at + 3;
        NEXT();
    }
    OP(LDIF)
        (++sp)->d = c[code[pc]].i;
        pc = at + 3;
        NEXT();

#ifndef TAVILO_THREADED
        default:
            FAULT(QStringLiteral("instruction inconnue"));
        }
    }
#endif

faulted:
    m.faultPc = at;
    // The outermost frame gives the call made by the section itself, however deep the fault lies.
    // CALL takes two words, so it starts 2 before its return position; -1 means the fault was in
    // the section.
    m.callerPc = depth > 0 ? m.frames[0].returnPc - 2 : -1;
    m.faultMessage = message;
    // As for END, routines left unfinished are released so that a later run can call them.
    for (size_t k = 0; k < depth; ++k)
        m.active[size_t(m.frames[k].routine)] = 0;
    m.budget = budget;
    return Outcome::Faulted;
}

#undef OP
#undef NEXT
#undef FAULT

} // namespace tavilo::adwin
