/*
 * Shortens compiled code by replacing common runs of instructions with single fused ones, in
 * place. The positions where control or a source line may begin are gathered first, and no run is
 * fused across one of them. A single pass from left to right then rewrites the matching runs. The
 * code keeps its size, so jump targets, entry points and line positions stay valid without
 * adjustment.
 */
#include "adwin/Peephole.h"

#include <algorithm>
#include <vector>

namespace tavilo::adwin {

namespace {

// The position of a comparison in EQ, NE, LT, LE, GT, GE order, or -1.
int comparison(std::int32_t op, Op first)
{
    // Relies on the six comparisons being consecutive opcodes, both in the plain sets and in the
    // fused ones this offset is added to: LTI - EQI gives 2, and IFEQ_II + 2 is the LT form.
    const int k = op - first;
    return k >= 0 && k < 6 ? k : -1;
}

class Fuser
{
public:
    // Must see the code before any fusion, since it looks for targets only in the four plain
    // jumps. The extra barrier element allows a position just past the last word.
    explicit Fuser(CompiledProgram &program)
        : m_code(program.code)
        , m_barrier(program.code.size() + 1, false)
    {
        for (int pc = 0; pc < int(m_code.size()); pc += instructionLength(m_code.data(), pc)) {
            const std::int32_t op = m_code[size_t(pc)];
            if (op == JMP || op == JZ || op == JNZ || op == LOOP)
                mark(m_code[size_t(pc) + 1]);
        }
        for (const Routine &routine : program.routines)
            mark(routine.entry);
        // A position outside the code, such as a negative one, is ignored by mark.
        for (const int entry : {program.initEntry, program.eventEntry, program.finishEntry})
            mark(entry);
        // Keeping line starts out of the middle of a run means that a fused instruction belongs to
        // one source line, so a fault position still leads to the right one.
        for (const LineEntry &line : program.lines)
            mark(line.pc);
    }

    void run()
    {
        for (int pc = 0; pc < int(m_code.size());) {
            const int fused = fuseAt(pc);
            // Steps over the whole replaced run, so its filler words are never read as opcodes.
            pc += fused > 0 ? fused : instructionLength(m_code.data(), pc);
        }
    }

private:
    void mark(int pc)
    {
        if (pc >= 0 && pc < int(m_barrier.size()))
            m_barrier[size_t(pc)] = true;
    }

    // Gives -1 past the end, so a look ahead near the last instruction needs no check of its own.
    std::int32_t at(int pc) const { return pc < int(m_code.size()) ? m_code[size_t(pc)] : -1; }

    // Whether the `count` instructions from pc have these opcodes (-1: any)
    // and nothing jumps into the middle of them.
    bool sequence(int pc, std::initializer_list<std::int32_t> ops, int *end) const
    {
        int p = pc;
        for (const std::int32_t op : ops) {
            // The first instruction may be a barrier, since a jump to the start of a run finds the
            // fused instruction there; only later ones forbid fusion.
            if (p >= int(m_code.size()) || (p != pc && m_barrier[size_t(p)]))
                return false;
            if (op >= 0 && m_code[size_t(p)] != op)
                return false;
            p += instructionLength(m_code.data(), p);
        }
        *end = p;
        return true;
    }

    void write(int pc, int end, std::initializer_list<std::int32_t> words)
    {
        int p = pc;
        for (const std::int32_t word : words)
            m_code[size_t(p++)] = word;
        // The remaining words are zeroed and belong to the fused instruction, which steps over
        // them when it runs.
        std::fill(m_code.begin() + p, m_code.begin() + end, 0);
    }

    // Fuses the run at pc; returns its length, 0 when nothing was fused.
    int fuseAt(int pc)
    {
        int end = 0;
        const std::int32_t first = at(pc);
        // Longer runs are tried first, as a shorter match would use up their beginning.
        if (first == LDI || first == LDF) {
            const bool isFloat = first == LDF;
            const std::int32_t a = at(pc + 1);
            // Two cells, or a cell and a constant, compared, then the jump.
            if (sequence(pc, {first, -1, -1, JZ}, &end)) {
                const std::int32_t second = at(pc + 2);
                // These fixed offsets hold only if the second instruction has two words. With
                // another length this may read an operand, but the tests on second below then
                // reject the match.
                const int cc = comparison(at(pc + 4), isFloat ? EQF : EQI);
                if (cc >= 0 && second == first) {
                    write(pc, end, {(isFloat ? IFEQ_FF : IFEQ_II) + cc, a, at(pc + 3), at(pc + 6)});
                    return end - pc;
                }
                if (cc >= 0 && !isFloat && second == PUSHI) {
                    write(pc, end, {IFEQ_IK + cc, a, at(pc + 3), at(pc + 6)});
                    return end - pc;
                }
            }
            // The cell stored to must be the one loaded, as in x = x + 5. For y = x + 5 this fails
            // and the later push and add are fused alone into ADDI_K.
            if (!isFloat && sequence(pc, {LDI, PUSHI, ADDI, STI}, &end) && at(pc + 6) == a) {
                write(pc, end, {ADDIK, a, at(pc + 3)});
                return end - pc;
            }
            if (sequence(pc, {first, isFloat ? STF : STI}, &end)) {
                write(pc, end, {isFloat ? MOVF : MOVI, a, at(pc + 3)});
                return end - pc;
            }
            if (isFloat && sequence(pc, {LDF, FPUSHF}, &end)) {
                write(pc, end, {FPUSHFC, a, at(pc + 3)});
                return end - pc;
            }
            if (!isFloat && sequence(pc, {LDI, I2F}, &end)) {
                write(pc, end, {LDIF, a});
                return end - pc;
            }
            return withOperand(pc, isFloat, ADDI_C, ADDF_C);
        }
        if ((first == PUSHI && sequence(pc, {PUSHI, STI}, &end))
            || (first == PUSHF && sequence(pc, {PUSHF, STF}, &end))) {
            // The operands are swapped: the destination slot goes first, then the constant.
            write(pc, end, {first == PUSHI ? STIK : STFK, at(pc + 3), at(pc + 1)});
            return end - pc;
        }
        if (first == PUSHI || first == PUSHF)
            return withOperand(pc, first == PUSHF, ADDI_K, ADDF_K);
        // Reached when the operands were not both simple pushes that fused earlier; they stay on
        // the stack and only the test and its jump are joined.
        const int intTest = comparison(first, EQI);
        const int floatTest = comparison(first, EQF);
        if ((intTest >= 0 || floatTest >= 0) && sequence(pc, {first, JZ}, &end)) {
            write(pc, end, {intTest >= 0 ? IFEQ_SI + intTest : IFEQ_SF + floatTest, at(pc + 2)});
            return end - pc;
        }
        return 0;
    }

    // A cell or constant pushed, then an operation with the value below it:
    // one instruction that takes its operand directly.
    int withOperand(int pc, bool isFloat, Op firstInt, Op firstFloat)
    {
        // The order must match the fused opcodes counted from firstInt and firstFloat: MULF is at
        // index 2, so after LDF it becomes ADDF_C + 2, which is MULF_C.
        static const Op intOps[] = {ADDI, SUBI, MULI};
        static const Op floatOps[] = {ADDF, SUBF, MULF, DIVF};
        int end = 0;
        if (!sequence(pc, {at(pc), -1}, &end))
            return 0;
        const std::int32_t op = at(pc + 2);
        if (isFloat) {
            for (int k = 0; k < 4; ++k) {
                if (op == floatOps[k]) {
                    write(pc, end, {firstFloat + k, at(pc + 1)});
                    return end - pc;
                }
            }
        } else {
            for (int k = 0; k < 3; ++k) {
                if (op == intOps[k]) {
                    write(pc, end, {firstInt + k, at(pc + 1)});
                    return end - pc;
                }
            }
        }
        return 0;
    }

    std::vector<std::int32_t> &m_code;
    std::vector<bool> m_barrier;
};

} // namespace

// For a fused instruction this is the length of the run it replaced, filler included: ADDIK uses 3
// words but counts as 7. A new opcode longer than one word must be added here, or walks over the
// code would lose their place.
int instructionLength(const std::int32_t *code, int pc)
{
    switch (code[pc]) {
    case LDI: case LDF: case STI: case STF: case STS: case INCI: case DECI: case INCF: case DECF:
    case ADDRR: case INCP: case DECP: case PUSHI: case PUSHF: case JMP: case JZ: case JNZ: case CALL: case NCALL:
    case FPUSHI: case FPUSHF: case FPOPI: case FPOPF: case FEMPTY: case FFULL: case FCLEAR:
        return 2;
    case LDBI: case LDBF: case STBI: case STBF: case STBS: case ADDRB: case ADDRXR: case LOOP:
        return 3;
    case ADDRXB:
        return 5;
    case STIK: case STFK: case MOVI: case MOVF: case FPUSHFC:
        return 4;
    case ADDIK:
        return 7;
    default:
        break;
    }
    const std::int32_t op = code[pc];
    // The range tests depend on the order of Op: the cell forms of the fused tests come before
    // IFEQ_SI, and the stack forms lie between it and STIK.
    if (op >= IFEQ_II && op < IFEQ_SI)
        return 7;
    if ((op >= IFEQ_SI && op < STIK) || (op >= ADDI_C && op <= LDIF))
        return 3;
    return 1;
}

void fuseInstructions(CompiledProgram &program)
{
    Fuser(program).run();
}

} // namespace tavilo::adwin
