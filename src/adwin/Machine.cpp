#include "adwin/Machine.h"

#include <cmath>
#include <limits>

namespace tavilo::adwin {

namespace {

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

inline std::int32_t toShort(std::int32_t value)
{
    return std::int16_t(std::uint16_t(std::uint32_t(value)));
}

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
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    return std::int32_t(value);
}

Outcome execute(MachineState &m, int entry)
{
    const CompiledProgram &program = *m.program;
    const std::int32_t *const code = program.code.data();
    const double *const constants = program.constants.data();
    Cell *const c = m.bases[BaseProcess];
    Cell *const *const bases = m.bases.data();
    Fifo *const *const fifos = m.fifos.data();
    Value *const bottom = m.stack.data();
    Value *sp = bottom - 1;
    std::int64_t budget = m.budget;
    size_t depth = 0;
    int pc = entry;
    int at = entry;

    const auto fault = [&](const QString &message) {
        m.faultPc = at;
        m.callerPc = depth > 0 ? m.frames[0].returnPc - 2 : -1;
        m.faultMessage = message;
        for (size_t k = 0; k < depth; ++k)
            m.active[size_t(m.frames[k].routine)] = 0;
        m.budget = budget;
        return Outcome::Faulted;
    };
    const auto dataFifo = [&](std::int32_t number, QString &why) -> Fifo * {
        if (number < 1 || number > DataArrayCount || !bases[BaseData + number]) {
            why = number >= 1 && number <= DataArrayCount
                      ? QStringLiteral("%1 n'est pas déclaré").arg(dataName(number))
                      : QStringLiteral("il n'y a pas de tableau DATA_%1 (DATA_1 à DATA_%2)").arg(number).arg(DataArrayCount);
            return nullptr;
        }
        Fifo *fifo = m.dataFifos[size_t(number)];
        if (!fifo)
            why = QStringLiteral("%1 n'est pas une FIFO").arg(dataName(number));
        return fifo;
    };

    for (;;) {
        at = pc;
        switch (code[pc++]) {
        case LDI:
            (++sp)->i = c[code[pc++]].i;
            break;
        case LDF:
            (++sp)->d = c[code[pc++]].f;
            break;
        case STI:
            c[code[pc++]].i = (sp--)->i;
            break;
        case STF:
            c[code[pc++]].f = float((sp--)->d);
            break;
        case STS:
            c[code[pc++]].i = toShort((sp--)->i);
            break;
        case INCI: {
            Cell &x = c[code[pc++]];
            x.i = wrapAdd(x.i, 1);
            break;
        }
        case DECI: {
            Cell &x = c[code[pc++]];
            x.i = wrapSub(x.i, 1);
            break;
        }
        case INCF: {
            Cell &x = c[code[pc++]];
            x.f = float(double(x.f) + 1.0);
            break;
        }
        case DECF: {
            Cell &x = c[code[pc++]];
            x.f = float(double(x.f) - 1.0);
            break;
        }
        case LDBI:
            (++sp)->i = bases[code[pc]][code[pc + 1]].i;
            pc += 2;
            break;
        case LDBF:
            (++sp)->d = bases[code[pc]][code[pc + 1]].f;
            pc += 2;
            break;
        case STBI:
            bases[code[pc]][code[pc + 1]].i = (sp--)->i;
            pc += 2;
            break;
        case STBF:
            bases[code[pc]][code[pc + 1]].f = float((sp--)->d);
            pc += 2;
            break;
        case STBS:
            bases[code[pc]][code[pc + 1]].i = toShort((sp--)->i);
            pc += 2;
            break;
        case ADDRB:
            (++sp)->p = bases[code[pc]] + code[pc + 1];
            pc += 2;
            break;
        case ADDRXB: {
            const std::int32_t index = sp->i;
            const std::int32_t size = code[pc + 2];
            if (index < 1 || index > size) {
                return fault(QStringLiteral("indice %1 hors du tableau %2 (de 1 à %3)")
                                 .arg(index)
                                 .arg(program.symbols[size_t(code[pc + 3])])
                                 .arg(size));
            }
            sp->p = bases[code[pc]] + code[pc + 1] + (index - 1);
            pc += 4;
            break;
        }
        case ADDRR:
            (++sp)->p = c[code[pc++]].ref;
            break;
        case ADDRXR: {
            const std::int32_t slot = code[pc];
            const std::int32_t index = sp->i;
            const std::int32_t size = c[slot + 1].i;
            if (index < 1 || index > size) {
                return fault(QStringLiteral("indice %1 hors du tableau %2 (de 1 à %3)")
                                 .arg(index)
                                 .arg(program.symbols[size_t(code[pc + 1])])
                                 .arg(size));
            }
            sp->p = c[slot].ref + (index - 1);
            pc += 2;
            break;
        }
        case LDPI:
            sp->i = sp->p->i;
            break;
        case LDPF:
            sp->d = sp->p->f;
            break;
        case STPI:
            sp[-1].p->i = sp->i;
            sp -= 2;
            break;
        case STPF:
            sp[-1].p->f = float(sp->d);
            sp -= 2;
            break;
        case STPS:
            sp[-1].p->i = toShort(sp->i);
            sp -= 2;
            break;
        case INCP:
        case DECP: {
            const double step = code[at] == INCP ? 1.0 : -1.0;
            Cell &x = *(sp--)->p;
            const auto type = ValueType(code[pc++]);
            if (type == ValueType::Float)
                x.f = float(double(x.f) + step);
            else
                storeAs(x, type, wrapAdd(x.i, std::int32_t(step)));
            break;
        }
        case PUSHI:
            (++sp)->i = code[pc++];
            break;
        case PUSHF:
            (++sp)->d = constants[code[pc++]];
            break;
        case ADDI:
            sp[-1].i = wrapAdd(sp[-1].i, sp->i);
            --sp;
            break;
        case SUBI:
            sp[-1].i = wrapSub(sp[-1].i, sp->i);
            --sp;
            break;
        case MULI:
            sp[-1].i = wrapMul(sp[-1].i, sp->i);
            --sp;
            break;
        case NEGI:
            sp->i = wrapSub(0, sp->i);
            break;
        case MODI:
            if (sp->i == 0)
                return fault(QStringLiteral("division par zéro (MOD)"));
            sp[-1].i = sp->i == -1 ? 0 : sp[-1].i % sp->i;
            --sp;
            break;
        case ADDF:
            sp[-1].d += sp->d;
            --sp;
            break;
        case SUBF:
            sp[-1].d -= sp->d;
            --sp;
            break;
        case MULF:
            sp[-1].d *= sp->d;
            --sp;
            break;
        case DIVF:
            if (sp->d == 0.0)
                return fault(QStringLiteral("division par zéro"));
            sp[-1].d /= sp->d;
            --sp;
            break;
        case NEGF:
            sp->d = -sp->d;
            break;
        case POWF:
            sp[-1].d = std::pow(sp[-1].d, sp->d);
            --sp;
            break;
        case I2F:
            sp->d = sp->i;
            break;
        case I2F2:
            sp[-1].d = sp[-1].i;
            break;
        case F2I:
            sp->i = toLong(sp->d);
            break;
        case F2I2:
            sp[-1].i = toLong(sp[-1].d);
            break;
        case WRAP16:
            sp->i = toShort(sp->i);
            break;
#define TAVILO_COMPARE(op, field, cmp)                                                                         \
    case op:                                                                                                   \
        sp[-1].i = (sp[-1].field cmp sp->field) ? 1 : 0;                                                       \
        --sp;                                                                                                  \
        break;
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
        case ANDI:
            sp[-1].i &= sp->i;
            --sp;
            break;
        case ORI:
            sp[-1].i |= sp->i;
            --sp;
            break;
        case XORI:
            sp[-1].i ^= sp->i;
            --sp;
            break;
        case NOTI:
            sp->i = ~sp->i;
            break;
        case NOTB:
            sp->i = sp->i == 0 ? 1 : 0;
            break;
        case FTRUTH:
            sp->i = sp->d != 0.0 ? 1 : 0;
            break;
        case SHL:
            sp[-1].i = sp->i < 0 || sp->i > 31 ? 0 : std::int32_t(std::uint32_t(sp[-1].i) << sp->i);
            --sp;
            break;
        case SHR:
            sp[-1].i = sp->i < 0 || sp->i > 31 ? 0 : std::int32_t(std::uint32_t(sp[-1].i) >> sp->i);
            --sp;
            break;
        case ABSI:
            sp->i = sp->i < 0 ? wrapSub(0, sp->i) : sp->i;
            break;
        case ABSF:
            sp->d = std::fabs(sp->d);
            break;
        case SQRTF:
            sp->d = std::sqrt(sp->d);
            break;
        case SINF:
            sp->d = std::sin(sp->d);
            break;
        case COSF:
            sp->d = std::cos(sp->d);
            break;
        case TANF:
            sp->d = std::tan(sp->d);
            break;
        case ASINF:
            sp->d = std::asin(sp->d);
            break;
        case ACOSF:
            sp->d = std::acos(sp->d);
            break;
        case ATANF:
            sp->d = std::atan(sp->d);
            break;
        case LNF:
            sp->d = std::log(sp->d);
            break;
        case LOGF:
            sp->d = std::log10(sp->d);
            break;
        case EXPF:
            sp->d = std::exp(sp->d);
            break;
        case ROUNDF:
            sp->i = toLong(std::round(sp->d));
            break;
        case FORDONEI: {
            const std::int32_t step = sp->i;
            sp -= 2;
            sp->i = step >= 0 ? sp->i > sp[1].i : sp->i < sp[1].i;
            break;
        }
        case FORDONEF: {
            const double step = sp->d;
            sp -= 2;
            sp->i = step >= 0 ? sp->d > sp[1].d : sp->d < sp[1].d;
            break;
        }
        case JMP:
            pc = code[pc];
            break;
        case JZ:
            pc = (sp--)->i == 0 ? code[pc] : pc + 1;
            break;
        case JNZ:
            pc = (sp--)->i != 0 ? code[pc] : pc + 1;
            break;
        case LOOP:
            budget -= code[pc + 1];
            if (budget < 0)
                return fault(QStringLiteral("la section dépasse la limite d'instructions d'un cycle (boucle sans fin ?)"));
            pc = code[pc];
            break;
        case CALL: {
            const int index = code[pc++];
            const Routine &routine = program.routines[size_t(index)];
            if (m.active[size_t(index)])
                return fault(QStringLiteral("la routine %1 s'appelle elle-même : la récursion n'existe pas en ADbasic")
                                 .arg(routine.name));
            if (--budget < 0)
                return fault(QStringLiteral("la section dépasse la limite d'instructions d'un cycle (boucle sans fin ?)"));
            const Value *argument = sp - routine.arguments + 1;
            for (const Parameter &parameter : routine.parameters) {
                Cell &slot = c[parameter.slot];
                switch (parameter.mode) {
                case ParameterMode::Value:
                    if (parameter.type == ValueType::Float)
                        slot.f = float(argument->d);
                    else
                        slot.i = argument->i;
                    ++argument;
                    break;
                case ParameterMode::Reference:
                    slot.ref = argument->p;
                    ++argument;
                    break;
                case ParameterMode::Array:
                    slot.ref = argument->p;
                    c[parameter.slot + 1].i = argument[1].i;
                    argument += 2;
                    break;
                }
            }
            sp -= routine.arguments;
            m.frames[depth++] = {pc, index};
            m.active[size_t(index)] = 1;
            pc = routine.entry;
            break;
        }
        case RET: {
            if (depth == 0)
                return fault(QStringLiteral("retour de routine sans appel"));
            const MachineState::Frame frame = m.frames[--depth];
            m.active[size_t(frame.routine)] = 0;
            pc = frame.returnPc;
            break;
        }
        case NCALL: {
            const SystemRoutine &routine = systemRoutine(program.natives[size_t(code[pc++])]);
            const std::int32_t result = routine.call(m.routines, sp - routine.arguments + 1);
            sp -= routine.arguments;
            if (routine.function)
                (++sp)->i = result;
            break;
        }
        case POP:
            --sp;
            break;
        case FPUSHI:
        case FPUSHF: {
            Fifo &q = *fifos[code[pc++]];
            if (q.count >= q.capacity)
                return fault(QStringLiteral("écriture dans une FIFO pleine (%1 valeurs)").arg(q.capacity));
            std::int32_t position = q.head + q.count;
            if (position >= q.capacity)
                position -= q.capacity;
            Cell &x = q.cells[position];
            if (code[at] == FPUSHF)
                x.f = float(sp->d);
            else
                storeAs(x, q.type, sp->i);
            --sp;
            ++q.count;
            break;
        }
        case FPOPI:
        case FPOPF: {
            Fifo &q = *fifos[code[pc++]];
            if (q.count <= 0)
                return fault(QStringLiteral("lecture dans une FIFO vide"));
            const Cell &x = q.cells[q.head];
            ++sp;
            if (code[at] == FPOPF)
                sp->d = x.f;
            else
                sp->i = x.i;
            q.head = q.head + 1 == q.capacity ? 0 : q.head + 1;
            --q.count;
            break;
        }
        case FEMPTY: {
            const Fifo &q = *fifos[code[pc++]];
            (++sp)->i = q.capacity - q.count;
            break;
        }
        case FFULL:
            (++sp)->i = fifos[code[pc++]]->count;
            break;
        case FCLEAR: {
            Fifo &q = *fifos[code[pc++]];
            q.head = q.count = 0;
            break;
        }
        case FEMPTYN:
        case FFULLN:
        case FCLEARN: {
            QString why;
            Fifo *q = dataFifo(sp->i, why);
            if (!q)
                return fault(why);
            if (code[at] == FCLEARN) {
                q->head = q->count = 0;
                --sp;
            } else {
                sp->i = code[at] == FFULLN ? q->count : q->capacity - q->count;
            }
            break;
        }
        case HALT:
            m.budget = budget;
            return Outcome::Completed;
        case END:
            for (size_t k = 0; k < depth; ++k)
                m.active[size_t(m.frames[k].routine)] = 0;
            m.budget = budget;
            return Outcome::Ended;
        default:
            return fault(QStringLiteral("instruction inconnue"));
        }
    }
}

} // namespace tavilo::adwin
