// The stand-in compiler's reading of a program: one pass over the lines the
// preprocessor produced, after a first look for the routines they define
// (a routine may be called before the file defines it; a variable may not
// be used before it is declared).

#include "adbasic/Checker.h"

#include "adbasic/Preprocessor.h"
#include "platform/TextEncoding.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QRegularExpression>

#include <optional>

namespace tavilo::adbasic {

namespace {

// Checks a preprocessed program by recursive descent and collects diagnostics instead of stopping
// at the first mistake. The free functions at the end feed it from a Program, a text, a source
// file or raw bytes. Checker::statement dispatches a line on its first token, and the parsing
// methods pass along a token list and an index that they move past what they accept. A mistake
// throws LineError, which ends only the current line: run catches it, reports it there and goes
// on. The section, the open blocks and the two variable scopes carry over from line to line.
struct LineError
{
    QString message;
};

// Throws instead of returning, so the code after a failed test may rely on the test having passed,
// and the token index need not be left in a meaningful place.
[[noreturn]] void fail(const QString &message)
{
    throw LineError{message};
}

struct Variable
{
    QString type; // LONG, FLOAT, INTEGER, SHORT, STRING
    bool array = false;
    // 0 for a scalar, and also for an array parameter, whose header gives no size.
    int size = 0;
    bool fifo = false;
    QString place; // "fichier, ligne n" of its declaration
};

// The place is left out, since it differs between two otherwise equal declarations. LONG twice is
// accepted, LONG and then FLOAT is a conflict, and so are two arrays of different sizes.
bool sameDeclaration(const Variable &a, const Variable &b)
{
    return a.type == b.type && a.array == b.array && a.size == b.size && a.fifo == b.fifo;
}

// Filled by collectRoutines before the lines are checked. Calls are matched against the number of
// parameters and whether there is a value to return, not against parameter types.
struct Routine
{
    bool function = false;
    int parameters = 0;
    bool defined = false; // a body, not only a declaration
    QString place;
};

// Where function is false there is no value to use: INC(x) stands as a statement but is refused
// inside an expression.
struct Intrinsic
{
    int arguments;
    bool function;
};

// The compiler's own instructions and functions.
const QHash<QString, Intrinsic> &intrinsics()
{
    // Built on first use and shared from then on. The keys stay in upper case because they are
    // looked up with the folded spelling of a token.
    static const QHash<QString, Intrinsic> table = {
        {QStringLiteral("INC"), {1, false}},         {QStringLiteral("DEC"), {1, false}},
        {QStringLiteral("FIFO_CLEAR"), {1, false}},  {QStringLiteral("FIFO_EMPTY"), {1, true}},
        {QStringLiteral("FIFO_FULL"), {1, true}},    {QStringLiteral("READ_TIMER"), {0, true}},
        {QStringLiteral("SHIFT_LEFT"), {2, true}},   {QStringLiteral("SHIFT_RIGHT"), {2, true}},
        {QStringLiteral("ABS"), {1, true}},          {QStringLiteral("SQRT"), {1, true}},
        {QStringLiteral("SIN"), {1, true}},          {QStringLiteral("COS"), {1, true}},
        {QStringLiteral("TAN"), {1, true}},          {QStringLiteral("ARCSIN"), {1, true}},
        {QStringLiteral("ARCCOS"), {1, true}},       {QStringLiteral("ARCTAN"), {1, true}},
        {QStringLiteral("LN"), {1, true}},           {QStringLiteral("LOG"), {1, true}},
        {QStringLiteral("EXP"), {1, true}},          {QStringLiteral("ROUND"), {1, true}},
    };
    return table;
}

// PAR_1..PAR_80 and FPAR_1..FPAR_80, the process's global parameters.
std::optional<Variable> predeclared(const QString &upper)
{
    // The pattern itself refuses 0, a leading zero and a third digit, so the test below only has
    // to cut off 81 to 99. PAR_7 gives a LONG and FPAR_7 a FLOAT, while PAR_07 and PAR_81 are left
    // as ordinary names.
    static const QRegularExpression parameter(QStringLiteral("^(F?)PAR_([1-9][0-9]?)$"));
    const QRegularExpressionMatch match = parameter.match(upper);
    if (match.hasMatch() && match.captured(2).toInt() <= 80)
        return Variable{match.captured(1).isEmpty() ? QStringLiteral("LONG") : QStringLiteral("FLOAT"), false, 0, false,
                        QStringLiteral("le système")};
    if (upper == QLatin1String("GLOBALDELAY") || upper == QLatin1String("PROCESSDELAY"))
        return Variable{QStringLiteral("LONG"), false, 0, false, QStringLiteral("le système")};
    return std::nullopt;
}

// Accepts DATA_1 to DATA_200. Unlike PAR_1, these names still need a DIM, so the answer only tells
// declare which rules apply to the name.
bool isDataArray(const QString &upper)
{
    static const QRegularExpression data(QStringLiteral("^DATA_([1-9][0-9]{0,2})$"));
    const QRegularExpressionMatch match = data.match(upper);
    return match.hasMatch() && match.captured(1).toInt() <= 200;
}

// Compared with folded tokens, so the entries stay in upper case. The message in Checker::type
// spells out the same list and has to change with it.
const QStringList Types{QStringLiteral("LONG"), QStringLiteral("FLOAT"), QStringLiteral("INTEGER"),
                        QStringLiteral("SHORT"), QStringLiteral("STRING")};

enum class BlockKind { If, For, Do, Sub, Function };

struct Block
{
    BlockKind kind;
    QString variable; // FOR: its counter; SUB, FUNCTION: its name
    bool hasElse = false;
    int file = 0;
    int line = 0;
};

// Message for a block whose end is missing. The callers report it at the line that opened the
// block, not at the line where the gap was noticed.
QString opening(const Block &block)
{
    switch (block.kind) {
    case BlockKind::If:
        return QStringLiteral("IF sans ENDIF");
    case BlockKind::For:
        return QStringLiteral("FOR %1 sans NEXT").arg(block.variable);
    case BlockKind::Do:
        return QStringLiteral("DO sans UNTIL");
    case BlockKind::Sub:
        return QStringLiteral("SUB %1 sans ENDSUB").arg(block.variable);
    case BlockKind::Function:
        return QStringLiteral("FUNCTION %1 sans ENDFUNCTION").arg(block.variable);
    }
    return {};
}

// The order of the values matters: Checker::section compares them to refuse a repeated or late
// label, and None has to stay the smallest.
enum class Section { None, Init, Event, Finish };

class Checker
{
public:
    Checker(const Program &program, Diagnostics &diagnostics)
        : m_program(program)
        , m_diagnostics(diagnostics)
    {
        // The system's own variables, there from the start (so that the
        // table does not grow while an expression holds one of its entries).
        for (int k = 1; k <= 80; ++k) {
            for (const char *prefix : {"PAR_", "FPAR_"}) {
                const QString name = QLatin1String(prefix) + QString::number(k);
                // Dereferenced without a test because k stays between 1 and 80, which predeclared
                // accepts for both prefixes.
                m_globals.insert(name, *predeclared(name));
            }
        }
        for (const char *name : {"GLOBALDELAY", "PROCESSDELAY"})
            m_globals.insert(QLatin1String(name), *predeclared(QLatin1String(name)));
    }

    // After the lines come the checks that only the end of the program can settle: blocks still
    // open and sections that did not appear. A line that fails keeps the state changes it had
    // already made, and the next line goes on from there. Once the limit is reached in the loop,
    // the return skips these closing checks too.
    void run()
    {
        collectRoutines();
        for (const LogicalLine &line : m_program.lines) {
            if (m_diagnostics.size() >= MaxDiagnostics)
                return;
            // Set before statement runs, because open, dim and routineStart take their positions
            // from it.
            m_line = &line;
            try {
                statement(line.tokens);
            } catch (const LineError &error) {
                report(line.file, line.line, error.message);
            }
        }
        // At least 1, so that an empty source still gets a line number counted from 1.
        const int last = std::max(1, m_program.sourceLineCount);
        closeBlocks(false);
        if (!m_seenEvent)
            report(0, last, QStringLiteral("section EVENT: absente"));
        if (!m_seenFinish)
            report(0, last, QStringLiteral("section FINISH: absente"));
    }

private:
    // ---------------------------------------------------------------- reporting

    void report(int file, int line, const QString &message)
    {
        // The limit is tested here as well as in run, because closing several blocks can add more
        // than one message for a single line.
        if (m_diagnostics.size() < MaxDiagnostics)
            m_diagnostics.append({m_program.files.value(file), line, message});
    }

    QString place(const LogicalLine &line) const
    {
        return QStringLiteral("%1, ligne %2").arg(QFileInfo(m_program.files.value(line.file)).fileName()).arg(line.line);
    }

    // ---------------------------------------------------------------- routines

    // Routine headers, wherever they are, so that calls can come first.
    void collectRoutines()
    {
        // The first header met for a name fixes its kind and parameter count, and routineStart
        // compares the other headers of that name with it. Nothing is reported in this pass, or
        // the same mistake would appear twice.
        for (const LogicalLine &line : m_program.lines) {
            const Tokens &t = line.tokens;
            if (t.isEmpty())
                continue;
            qsizetype i = 0;
            bool declaration = false;
            if (t[0].isKeyword(u"DECLARE")) {
                declaration = true;
                i = 1;
            }
            if (i >= t.size() || !(t[i].isKeyword(u"SUB") || t[i].isKeyword(u"FUNCTION")))
                continue;
            const bool function = t[i].isKeyword(u"FUNCTION");
            if (i + 1 >= t.size() || t[i + 1].kind != TokenKind::Identifier)
                continue; // reported when the line is read
            const QString name = t[i + 1].folded;
            int count = 0;
            try {
                qsizetype k = i + 2;
                count = int(parameterList(t, k).size());
            } catch (const LineError &) {
                // No entry is made from such a header. routineStart parses the same parameters and
                // fails there, if not earlier, before it looks the name up.
                continue;
            }
            const auto existing = m_routines.constFind(name);
            if (existing != m_routines.constEnd()) {
                // Conflicts are reported when the line is read.
                if (!declaration && !existing->defined) {
                    // A DECLARE came first. The body takes over as the place shown in messages,
                    // while the kind and count stay those of the DECLARE.
                    m_routines[name].defined = true;
                    m_routines[name].place = place(line);
                }
                continue;
            }
            m_routines.insert(name, {function, count, !declaration, place(line)});
        }
    }

    // The type written after AS is checked but not kept, and neither is BYREF or BYVAL. Only the
    // name, the array mark and the number of parameters matter later.
    struct Parameter
    {
        QString name;
        bool array = false;
    };

    // "(a, BYREF b[], c AS FLOAT)" from `i` (on the "("), to its end.
    QList<Parameter> parameterList(const Tokens &t, qsizetype &i) const
    {
        // Leaves i just after the closing parenthesis. For "(a, BYREF b[])" the result is a, then
        // b marked as an array. The parentheses may be left out only where the line ends: "SUB f"
        // has no parameter, but in "FUNCTION f AS FLOAT" the AS stands where "(" is expected and
        // fails.
        QList<Parameter> parameters;
        if (i >= t.size())
            return parameters; // no parentheses: no parameter
        expectOperator(t, i, u"(");
        // Handled apart so that the loop can demand a name on each turn: "()" passes, while "(a,)"
        // fails after the comma.
        if (i < t.size() && t[i].isOperator(u")")) {
            ++i;
            return parameters;
        }
        while (true) {
            if (i < t.size() && (t[i].isKeyword(u"BYREF") || t[i].isKeyword(u"BYVAL")))
                ++i;
            const Token &name = identifier(t, i, QStringLiteral("nom de paramètre"));
            Parameter parameter{name.folded};
            if (i < t.size() && t[i].isOperator(u"[")) {
                ++i;
                expectOperator(t, i, u"]");
                parameter.array = true;
            }
            if (i < t.size() && t[i].isKeyword(u"AS")) {
                ++i;
                type(t, i);
            }
            parameters.append(parameter);
            if (i < t.size() && t[i].isOperator(u",")) {
                ++i;
                continue;
            }
            expectOperator(t, i, u")");
            return parameters;
        }
    }

    // ---------------------------------------------------------------- token helpers

    static QString describe(const Tokens &t, qsizetype i)
    {
        // The bound is tested first because callers also pass an index just past the last token,
        // when the line stops too early.
        return i < t.size() ? QStringLiteral("« %1 »").arg(t[i].text) : QStringLiteral("la fin de la ligne");
    }

    // Moves i only on success. The bound comes before the token access, so a line that ends early
    // gives a message and no read past the list.
    static void expectOperator(const Tokens &t, qsizetype &i, QStringView op)
    {
        if (i >= t.size() || !t[i].isOperator(op))
            fail(QStringLiteral("« %1 » attendu au lieu de %2").arg(op.toString(), describe(t, i)));
        ++i;
    }

    static void expectKeyword(const Tokens &t, qsizetype &i, QStringView word)
    {
        if (i >= t.size() || !t[i].isKeyword(word))
            fail(QStringLiteral("%1 attendu au lieu de %2").arg(word.toString(), describe(t, i)));
        ++i;
    }

    static void expectEnd(const Tokens &t, qsizetype i)
    {
        if (i < t.size())
            fail(QStringLiteral("texte inattendu : %1").arg(describe(t, i)));
    }

    // Reserved words are also of kind Identifier, hence the separate test that keeps them from
    // being used as names. The result refers into the token list and is valid only as long as that
    // list.
    static const Token &identifier(const Tokens &t, qsizetype &i, const QString &what)
    {
        if (i >= t.size() || t[i].kind != TokenKind::Identifier || isReservedWord(t[i].folded))
            fail(QStringLiteral("%1 attendu au lieu de %2").arg(what, describe(t, i)));
        return t[i++];
    }

    static QString type(const Tokens &t, qsizetype &i)
    {
        if (i >= t.size() || t[i].kind != TokenKind::Identifier || !Types.contains(t[i].folded))
            fail(QStringLiteral("type attendu (LONG, FLOAT, INTEGER, SHORT ou STRING) au lieu de %1").arg(describe(t, i)));
        return t[i++].folded;
    }

    // ---------------------------------------------------------------- names

    const Variable *variable(const QString &upper) const
    {
        // Inside a routine, locals hide globals of the same name. The pointer leads into the hash,
        // so it must not be kept across an insertion into that scope; callers use it only while
        // reading the current line.
        if (m_inRoutine) {
            const auto local = m_locals.constFind(upper);
            if (local != m_locals.constEnd())
                return &*local;
        }
        const auto global = m_globals.constFind(upper);
        return global != m_globals.constEnd() ? &*global : nullptr;
    }

    void declare(const Token &name, const Variable &declared)
    {
        // Tested whatever the scope, so a DIM inside a routine cannot hide PAR_1 or GLOBALDELAY
        // either.
        if (predeclared(name.folded))
            fail(QStringLiteral("\"%1\" est une variable du système : elle ne se déclare pas").arg(name.text));
        if (m_routines.contains(name.folded) || intrinsics().contains(name.folded))
            fail(QStringLiteral("\"%1\" est le nom d'une routine").arg(name.text));
        // Other names beginning with DATA_ are refused as well: DATA_0 and DATA_201 fail here,
        // while DATA_200 goes on to the next test, which asks for an array.
        if (name.folded.startsWith(QLatin1String("DATA_")) && !isDataArray(name.folded))
            fail(QStringLiteral("\"%1\" : les tableaux du système vont de DATA_1 à DATA_200").arg(name.text));
        if (isDataArray(name.folded) && !declared.array)
            fail(QStringLiteral("\"%1\" est un tableau du système : il se déclare avec sa taille").arg(name.text));
        // Only the current scope is searched, so a DIM in a routine may reuse the name of a global
        // with another type.
        QHash<QString, Variable> &scope = m_inRoutine ? m_locals : m_globals;
        const auto existing = scope.constFind(name.folded);
        if (existing != scope.constEnd()) {
            // Declaring a name again exactly as before changes nothing.
            if (sameDeclaration(*existing, declared))
                return;
            fail(QStringLiteral("\"%1\" est déjà déclaré autrement (%2)").arg(name.text, existing->place));
        }
        scope.insert(name.folded, declared);
    }

    // ---------------------------------------------------------------- statements

    void requireCode(const Token &first)
    {
        // m_section never returns to None, so this refuses only code that stands before the first
        // label and outside a routine.
        if (m_section == Section::None && !m_inRoutine)
            fail(QStringLiteral("instruction %1 hors d'une section et d'une routine").arg(first.text));
    }

    void statement(const Tokens &t)
    {
        // Labels, declarations and routine ends are dealt with before requireCode because they may
        // stand outside a section; the statements after it may not. What no keyword claims ends up
        // in simpleStatement as an assignment or a call.
        const Token &first = t.front();
        // Section labels: "LOWINIT :", "EVENT : ".
        if (t.size() >= 2 && t[1].isOperator(u":")) {
            expectEnd(t, 2);
            section(first);
            return;
        }
        if (first.kind != TokenKind::Identifier)
            fail(QStringLiteral("instruction attendue au lieu de %1").arg(describe(t, 0)));

        const QString &word = first.folded;
        if (word == QLatin1String("DIM"))
            return dim(t);
        if (word == QLatin1String("SUB") || word == QLatin1String("FUNCTION"))
            return routineStart(t, 0, false);
        if (word == QLatin1String("DECLARE"))
            return routineStart(t, 1, true);
        if (word == QLatin1String("ENDSUB") || word == QLatin1String("ENDFUNCTION"))
            return routineEnd(t);

        requireCode(first);
        if (word == QLatin1String("IF"))
            return ifStatement(t);
        if (word == QLatin1String("ELSE")) {
            expectEnd(t, 1);
            // Only the innermost block counts, so an ELSE inside a FOR that is still open fails
            // even if an IF surrounds the loop.
            if (m_blocks.isEmpty() || m_blocks.back().kind != BlockKind::If)
                fail(QStringLiteral("ELSE sans IF"));
            if (m_blocks.back().hasElse)
                fail(QStringLiteral("deuxième ELSE pour le même IF"));
            m_blocks.back().hasElse = true;
            return;
        }
        if (word == QLatin1String("ENDIF")) {
            expectEnd(t, 1);
            close(BlockKind::If, QStringLiteral("ENDIF sans IF"));
            return;
        }
        if (word == QLatin1String("FOR"))
            return forStatement(t);
        if (word == QLatin1String("NEXT"))
            return nextStatement(t);
        if (word == QLatin1String("DO")) {
            expectEnd(t, 1);
            open(BlockKind::Do);
            return;
        }
        if (word == QLatin1String("UNTIL")) {
            // Closed before the condition is read, so that a mistake in the condition does not
            // also leave the DO to be reported as open.
            close(BlockKind::Do, QStringLiteral("UNTIL sans DO"));
            qsizetype i = 1;
            expression(t, i);
            expectEnd(t, i);
            return;
        }
        if (word == QLatin1String("RETURN")) {
            if (!m_inRoutine)
                fail(QStringLiteral("RETURN hors d'une routine"));
            qsizetype i = 1;
            if (i < t.size())
                expression(t, i);
            expectEnd(t, i);
            return;
        }
        if (word == QLatin1String("END") || word == QLatin1String("EXIT")) {
            expectEnd(t, 1);
            return;
        }
        // Keeps a misplaced keyword from reaching simpleStatement, which would call it an unknown
        // routine.
        if (isReservedWord(word))
            fail(QStringLiteral("%1 n'est pas attendu ici").arg(first.text));
        simpleStatement(t, 0);
    }

    void section(const Token &label)
    {
        Section next = Section::None;
        if (label.isKeyword(u"LOWINIT") || label.isKeyword(u"INIT"))
            next = Section::Init;
        else if (label.isKeyword(u"EVENT"))
            next = Section::Event;
        else if (label.isKeyword(u"FINISH"))
            next = Section::Finish;
        else
            fail(QStringLiteral("section inconnue « %1: »").arg(label.text));
        // Blocks may not run across a label. A routine left open ends here too, so the lines that
        // follow are no longer read with its locals.
        closeBlocks(false);
        // Labels must strictly increase, so a second EVENT: fails, and so does LOWINIT: after
        // FINISH:. LOWINIT and INIT share one value and count as duplicates of each other. After a
        // failure the previous section stays current.
        if (next <= m_section)
            fail(QStringLiteral("section %1: en double ou hors de l'ordre LOWINIT:, EVENT:, FINISH:").arg(label.text));
        m_section = next;
        m_seenEvent = m_seenEvent || next == Section::Event;
        m_seenFinish = m_seenFinish || next == Section::Finish;
    }

    // "DIM a, b[10] AS FLOAT [AS FIFO]"
    void dim(const Tokens &t)
    {
        if (m_section != Section::None && !m_inRoutine)
            fail(QStringLiteral("DIM dans une section : les déclarations précèdent LOWINIT:"));
        qsizetype i = 1;
        // Collected first because the type and the FIFO mark come after the names and apply to all
        // of them. A line that does not parse therefore declares nothing. "DIM a, b[10] AS LONG"
        // gives a with 0 and b with 10.
        QList<std::pair<Token, int>> names; // name, array size (0: scalar)
        while (true) {
            const Token &name = identifier(t, i, QStringLiteral("nom de variable"));
            int size = 0;
            if (i < t.size() && t[i].isOperator(u"[")) {
                ++i;
                if (i >= t.size() || t[i].kind != TokenKind::Number)
                    fail(QStringLiteral("taille de tableau attendue au lieu de %1").arg(describe(t, i)));
                bool ok = false;
                size = t[i].text.toInt(&ok);
                // A size of 0 must not pass, since it stands for a scalar in names. toInt also
                // clears ok for a fraction or for a number too large for an int.
                if (!ok || size < 1)
                    fail(QStringLiteral("taille de tableau invalide « %1 »").arg(t[i].text));
                ++i;
                expectOperator(t, i, u"]");
            }
            names.append({name, size});
            if (i < t.size() && t[i].isOperator(u",")) {
                ++i;
                continue;
            }
            break;
        }
        expectKeyword(t, i, u"AS");
        const QString declaredType = type(t, i);
        bool fifo = false;
        if (i < t.size() && t[i].isKeyword(u"AS")) {
            ++i;
            expectKeyword(t, i, u"FIFO");
            fifo = true;
        }
        expectEnd(t, i);
        // Declared from left to right: if one name fails, those before it stay declared and those
        // after it do not.
        for (const auto &[name, size] : names) {
            if (fifo && size == 0)
                fail(QStringLiteral("une FIFO se déclare avec sa taille : \"%1\"").arg(name.text));
            declare(name, {declaredType, size > 0, size, fifo, place(*m_line)});
        }
    }

    // "SUB name(params)", "FUNCTION name(params) AS type", and the same
    // after DECLARE for a routine the system provides.
    void routineStart(const Tokens &t, qsizetype i, bool declaration)
    {
        // Routines come before the first label and do not nest. This is also why a routine's block
        // is the lowest one in m_blocks.
        if (m_section != Section::None || m_inRoutine || !m_blocks.isEmpty())
            fail(QStringLiteral("%1 à l'intérieur d'une section ou d'une routine").arg(t.front().text));
        if (declaration && (i >= t.size() || !(t[i].isKeyword(u"SUB") || t[i].isKeyword(u"FUNCTION"))))
            fail(QStringLiteral("DECLARE attend SUB ou FUNCTION"));
        const bool function = t[i].isKeyword(u"FUNCTION");
        ++i;
        const Token &name = identifier(t, i, QStringLiteral("nom de routine"));
        if (intrinsics().contains(name.folded) || predeclared(name.folded) || m_globals.contains(name.folded))
            fail(QStringLiteral("\"%1\" est déjà le nom d'une variable ou d'une instruction").arg(name.text));
        const QList<Parameter> parameters = parameterList(t, i);
        if (function) {
            expectKeyword(t, i, u"AS");
            type(t, i);
        }
        expectEnd(t, i);

        // collectRoutines has read this header with the same parameterList and left an entry, so
        // the lookup finds one. Without that earlier pass, operator[] would insert an empty
        // routine here and compare against it.
        const Routine &known = m_routines[name.folded];
        if (known.function != function || known.parameters != parameters.size()) {
            fail(QStringLiteral("la routine \"%1\" est déclarée ailleurs autrement (%2)").arg(name.text, known.place));
        }
        // A DECLARE has no body, so it opens neither a block nor a scope.
        if (declaration)
            return;
        QSet<QString> &seen = m_bodies;
        // m_routines cannot tell a second body from the first, because collectRoutines has already
        // marked the routine as defined; m_bodies records the bodies actually reached.
        if (seen.contains(name.folded))
            fail(QStringLiteral("la routine \"%1\" est définie deux fois").arg(name.text));
        seen.insert(name.folded);

        m_inRoutine = true;
        m_locals.clear();
        for (const Parameter &parameter : parameters) {
            if (m_locals.contains(parameter.name))
                fail(QStringLiteral("paramètre \"%1\" en double").arg(parameter.name));
            m_locals.insert(parameter.name, {QStringLiteral("FLOAT"), parameter.array, 0, false, place(*m_line)});
        }
        // Only a function has a result to assign. For a SUB the name stays empty, so target and
        // primary treat it like any other routine name.
        m_routineName = function ? name.folded : QString();
        open(function ? BlockKind::Function : BlockKind::Sub, name.text);
    }

    void routineEnd(const Tokens &t)
    {
        expectEnd(t, 1);
        const bool function = t.front().isKeyword(u"ENDFUNCTION");
        const BlockKind kind = function ? BlockKind::Function : BlockKind::Sub;
        if (!m_inRoutine)
            fail(QStringLiteral("%1 sans %2").arg(t.front().text, function ? QStringLiteral("FUNCTION") : QStringLiteral("SUB")));
        // Reports and drops the blocks left open in the body but keeps the routine's own, whose
        // kind is tested next. ENDSUB in a FUNCTION fails there and leaves the function open, so a
        // later ENDFUNCTION can still close it.
        closeBlocks(true);
        if (m_blocks.isEmpty() || m_blocks.back().kind != kind)
            fail(QStringLiteral("%1 ne ferme pas la routine ouverte").arg(t.front().text));
        m_blocks.removeLast();
        m_inRoutine = false;
        m_locals.clear();
        m_routineName.clear();
    }

    void ifStatement(const Tokens &t)
    {
        qsizetype then = -1;
        for (qsizetype k = 1; k < t.size(); ++k) {
            if (t[k].isKeyword(u"THEN")) {
                then = k;
                break;
            }
        }
        if (then < 0)
            fail(QStringLiteral("THEN manquant après la condition de IF"));
        // A list of its own makes the expression methods stop at THEN as at the end of a line. In
        // "IF a > 1 THEN" the THEN is token 4, so mid(1, 3) takes a, > and 1.
        const Tokens condition = t.mid(1, then - 1);
        // The block is open whatever its condition holds, so that a mistake
        // there is not followed by "ELSE sans IF" and "ENDIF sans IF".
        if (then + 1 == t.size())
            open(BlockKind::If);
        if (condition.isEmpty())
            fail(QStringLiteral("condition manquante après IF"));
        qsizetype i = 0;
        expression(condition, i);
        expectEnd(condition, i);
        if (then + 1 < t.size()) {
            // "IF c THEN statement" on one line needs no ENDIF.
            const Tokens rest = t.mid(then + 1);
            // END and EXIT come before the test for reserved words and, as in statement, take
            // nothing after them.
            if (rest.size() == 1 && (rest.front().isKeyword(u"END") || rest.front().isKeyword(u"EXIT")))
                return;
            if (rest.front().kind != TokenKind::Identifier || isReservedWord(rest.front().folded))
                fail(QStringLiteral("instruction attendue après THEN au lieu de %1").arg(describe(rest, 0)));
            simpleStatement(rest, 0);
        }
    }

    void forStatement(const Tokens &t)
    {
        qsizetype i = 1;
        const Token &counter = identifier(t, i, QStringLiteral("variable de boucle"));
        // Opened before the counter and the bounds are checked, so that a mistake in them is not
        // followed by a complaint about the NEXT.
        open(BlockKind::For, counter.text);
        const Variable *v = variable(counter.folded);
        if (!v)
            fail(QStringLiteral("\"%1\" n'est pas déclaré").arg(counter.text));
        if (v->array)
            fail(QStringLiteral("la variable de boucle \"%1\" est un tableau").arg(counter.text));
        expectOperator(t, i, u"=");
        expression(t, i);
        expectKeyword(t, i, u"TO");
        expression(t, i);
        if (i < t.size() && t[i].isKeyword(u"STEP")) {
            ++i;
            expression(t, i);
        }
        expectEnd(t, i);
    }

    void nextStatement(const Tokens &t)
    {
        qsizetype i = 1;
        const Token &counter = identifier(t, i, QStringLiteral("variable de boucle après NEXT"));
        expectEnd(t, i);
        if (m_blocks.isEmpty() || m_blocks.back().kind != BlockKind::For)
            fail(QStringLiteral("NEXT %1 sans FOR").arg(counter.text));
        // Taken off even when the names differ: a wrong name after NEXT costs one message, and the
        // loop is not reported again as open.
        const Block block = m_blocks.takeLast();
        // The block keeps the counter as it was written, for messages, so it is put in upper case
        // to match the folded token.
        if (block.variable.toUpper() != counter.folded) {
            fail(QStringLiteral("NEXT %1 ne ferme pas la boucle FOR %2 (ligne %3)")
                     .arg(counter.text, block.variable)
                     .arg(block.line));
        }
    }

    // An assignment or a call, from token `i`.
    void simpleStatement(const Tokens &t, qsizetype i)
    {
        const Token &name = t[i];
        if (name.kind != TokenKind::Identifier)
            fail(QStringLiteral("instruction attendue au lieu de %1").arg(describe(t, i)));
        const qsizetype next = i + 1;
        // Looks ahead without moving i. The "=" has to follow the name or the bracket that closes
        // its index, because "=" is also a comparison. For x[y[1]] = 2 the depth runs 1, 2, 1, 0,
        // and the token after the last bracket decides. If the brackets never close, the line is
        // read as a call.
        const bool assignment = [&] {
            if (next < t.size() && t[next].isOperator(u"="))
                return true;
            if (next < t.size() && t[next].isOperator(u"[")) {
                // "x[i] = ..."
                int depth = 0;
                for (qsizetype k = next; k < t.size(); ++k) {
                    if (t[k].isOperator(u"["))
                        ++depth;
                    else if (t[k].isOperator(u"]") && --depth == 0)
                        return k + 1 < t.size() && t[k + 1].isOperator(u"=");
                }
            }
            return false;
        }();
        if (assignment) {
            ++i;
            target(name, t, i);
            expectOperator(t, i, u"=");
            expression(t, i);
            expectEnd(t, i);
            return;
        }
        ++i;
        call(name, t, i, false);
        expectEnd(t, i);
    }

    void target(const Token &name, const Tokens &t, qsizetype &i)
    {
        if (!m_routineName.isEmpty() && name.folded == m_routineName)
            return; // a function's result
        const Variable *v = variable(name.folded);
        if (!v) {
            // Affects only the message: a name known as a routine is not described as undeclared.
            if (m_routines.contains(name.folded) || intrinsics().contains(name.folded))
                fail(QStringLiteral("affectation impossible à la routine \"%1\"").arg(name.text));
            fail(QStringLiteral("\"%1\" n'est pas déclaré").arg(name.text));
        }
        index(name, *v, t, i);
    }

    // The "[i]" after an array name; none after a scalar; a FIFO takes and
    // gives its values without one.
    void index(const Token &name, const Variable &v, const Tokens &t, qsizetype &i)
    {
        if (i < t.size() && t[i].isOperator(u"[")) {
            if (!v.array)
                fail(QStringLiteral("\"%1\" n'est pas un tableau").arg(name.text));
            ++i;
            expression(t, i);
            expectOperator(t, i, u"]");
            return;
        }
        if (v.array && !v.fifo)
            fail(QStringLiteral("le tableau \"%1\" s'utilise avec un indice").arg(name.text));
    }

    // A routine call from just after its name; `value`: inside an expression.
    void call(const Token &name, const Tokens &t, qsizetype &i, bool value)
    {
        int expected = 0;
        bool function = false;
        // The compiler's own names are tried before the program's routines. A variable is looked
        // for last, and only to give a clearer message.
        if (const auto intrinsic = intrinsics().constFind(name.folded); intrinsic != intrinsics().constEnd()) {
            expected = intrinsic->arguments;
            function = intrinsic->function;
        } else if (const auto routine = m_routines.constFind(name.folded); routine != m_routines.constEnd()) {
            expected = routine->parameters;
            function = routine->function;
        } else if (variable(name.folded)) {
            fail(QStringLiteral("\"%1\" est une variable, pas une routine").arg(name.text));
        } else {
            fail(QStringLiteral("routine inconnue \"%1\"").arg(name.text));
        }
        // The reverse is allowed: a function called as a statement simply has its result dropped.
        if (value && !function)
            fail(QStringLiteral("la routine \"%1\" ne renvoie pas de valeur").arg(name.text));
        // Parentheses may be missing when no argument is expected: READ_TIMER and READ_TIMER()
        // both count 0. ABS alone fails with 1 expected and 0 given.
        int given = 0;
        if (i < t.size() && t[i].isOperator(u"(")) {
            ++i;
            if (i < t.size() && t[i].isOperator(u")")) {
                ++i;
            } else {
                while (true) {
                    argument(t, i);
                    ++given;
                    if (i < t.size() && t[i].isOperator(u",")) {
                        ++i;
                        continue;
                    }
                    expectOperator(t, i, u")");
                    break;
                }
            }
        }
        if (given != expected) {
            fail(QStringLiteral("la routine \"%1\" attend %2 argument(s), %3 donné(s)")
                     .arg(name.text)
                     .arg(expected)
                     .arg(given));
        }
    }

    // An argument may be a whole array.
    void argument(const Tokens &t, qsizetype &i)
    {
        // The comma or parenthesis after the name shows that it fills the argument alone.
        // Otherwise the name goes through expression to index, which refuses a plain array without
        // an index: f(tab, 1) passes tab whole, f(tab + 1) fails.
        if (i + 1 < t.size() && t[i].kind == TokenKind::Identifier
            && (t[i + 1].isOperator(u",") || t[i + 1].isOperator(u")"))) {
            if (const Variable *v = variable(t[i].folded); v && v->array) {
                ++i;
                return;
            }
        }
        expression(t, i);
    }

    // ---------------------------------------------------------------- expressions

    void expression(const Tokens &t, qsizetype &i)
    {
        // The levels call each other from the loosest binding to the tightest: OR and XOR, AND,
        // NOT and comparisons, sums, products, signs, powers. In "a OR b AND c" the second operand
        // of OR is the whole of "b AND c". Nothing is evaluated and no type is worked out; only
        // the form, the names and the argument counts are checked.
        andExpression(t, i);
        while (i < t.size() && (t[i].isKeyword(u"OR") || t[i].isKeyword(u"XOR"))) {
            ++i;
            andExpression(t, i);
        }
    }

    void andExpression(const Tokens &t, qsizetype &i)
    {
        notExpression(t, i);
        while (i < t.size() && t[i].isKeyword(u"AND")) {
            ++i;
            notExpression(t, i);
        }
    }

    void notExpression(const Tokens &t, qsizetype &i)
    {
        // NOT takes in the comparison that follows it, so "NOT a = b" reads as NOT (a = b).
        if (i < t.size() && t[i].isKeyword(u"NOT")) {
            ++i;
            notExpression(t, i);
            return;
        }
        additive(t, i);
        static const QStringList comparisons{QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"),
                                             QStringLiteral(">"), QStringLiteral("<="), QStringLiteral(">=")};
        // An if and not a loop: one comparison per level. In "a < b < c" the second "<" is left
        // unread, and the caller then refuses it as unexpected.
        if (i < t.size() && t[i].kind == TokenKind::Operator && comparisons.contains(t[i].text)) {
            ++i;
            additive(t, i);
        }
    }

    void additive(const Tokens &t, qsizetype &i)
    {
        multiplicative(t, i);
        while (i < t.size() && (t[i].isOperator(u"+") || t[i].isOperator(u"-"))) {
            ++i;
            multiplicative(t, i);
        }
    }

    void multiplicative(const Tokens &t, qsizetype &i)
    {
        unary(t, i);
        while (i < t.size() && (t[i].isOperator(u"*") || t[i].isOperator(u"/") || t[i].isKeyword(u"MOD"))) {
            ++i;
            unary(t, i);
        }
    }

    void unary(const Tokens &t, qsizetype &i)
    {
        // The sign lies outside the power, so "-a ^ 2" applies it to a ^ 2. The exponent is read
        // by unary again, which accepts "2 ^ -1" and groups "a ^ b ^ c" from the right.
        if (i < t.size() && (t[i].isOperator(u"-") || t[i].isOperator(u"+"))) {
            ++i;
            unary(t, i);
            return;
        }
        primary(t, i);
        if (i < t.size() && t[i].isOperator(u"^")) {
            ++i;
            unary(t, i);
        }
    }

    void primary(const Tokens &t, qsizetype &i)
    {
        // Reached when an operator or "=" ends the line, as in "x = a +".
        if (i >= t.size())
            fail(QStringLiteral("expression incomplète"));
        const Token &token = t[i];
        if (token.kind == TokenKind::Number || token.kind == TokenKind::String) {
            ++i;
            return;
        }
        if (token.isOperator(u"(")) {
            ++i;
            expression(t, i);
            expectOperator(t, i, u")");
            return;
        }
        if (token.kind != TokenKind::Identifier || isReservedWord(token.folded))
            fail(QStringLiteral("valeur attendue au lieu de %1").arg(describe(t, i)));
        // Moved past the name first, because index and call both start on the token after it.
        ++i;
        if (!m_routineName.isEmpty() && token.folded == m_routineName)
            return; // a function reading its own result
        // Variables are tried before routines, so a parameter named like a routine hides it in
        // expressions.
        if (const Variable *v = variable(token.folded)) {
            index(token, *v, t, i);
            return;
        }
        if (m_routines.contains(token.folded) || intrinsics().contains(token.folded)) {
            call(token, t, i, true);
            return;
        }
        fail(QStringLiteral("\"%1\" n'est pas déclaré").arg(token.text));
    }

    // ---------------------------------------------------------------- blocks

    void open(BlockKind kind, const QString &variable = {})
    {
        m_blocks.append({kind, variable, false, m_line->file, m_line->line});
    }

    void close(BlockKind kind, const QString &unmatched)
    {
        // A missing inner end costs one message. With a FOR inside an IF and no NEXT, ENDIF
        // reports the FOR at its own line and then closes the IF. Only one level is skipped this
        // way: if the next block does not match either, the call fails. A routine's block is never
        // removed here.
        if (m_blocks.isEmpty() || m_blocks.back().kind != kind) {
            if (!m_blocks.isEmpty() && m_blocks.back().kind != BlockKind::Sub
                && m_blocks.back().kind != BlockKind::Function) {
                const Block open = m_blocks.takeLast();
                report(open.file, open.line, opening(open));
                if (!m_blocks.isEmpty() && m_blocks.back().kind == kind) {
                    m_blocks.removeLast();
                    return;
                }
            }
            fail(unmatched);
        }
        m_blocks.removeLast();
    }

    // Reports the blocks left open, each at its own line; `keepRoutine`
    // stops at the routine being closed.
    void closeBlocks(bool keepRoutine)
    {
        // Works from the innermost block outwards, so the messages come in that order.
        while (!m_blocks.isEmpty()) {
            const Block &block = m_blocks.back();
            if (keepRoutine && (block.kind == BlockKind::Sub || block.kind == BlockKind::Function))
                return;
            // block refers to the last entry of the list, so it has to be used before removeLast.
            report(block.file, block.line, opening(block));
            if (block.kind == BlockKind::Sub || block.kind == BlockKind::Function) {
                // The scope ends with its block; otherwise the lines after it would still count as
                // the routine's body and see its locals.
                m_inRoutine = false;
                m_locals.clear();
                m_routineName.clear();
            }
            m_blocks.removeLast();
        }
    }

    // Both are references and no copy is kept, so the program and the diagnostics have to outlive
    // the checker.
    const Program &m_program;
    Diagnostics &m_diagnostics;
    // Points into m_program.lines and is null until run reaches its first line.
    const LogicalLine *m_line = nullptr;
    QHash<QString, Variable> m_globals;
    // The parameters and DIMs of the routine being read, emptied when a routine starts and when it
    // ends.
    QHash<QString, Variable> m_locals;
    QHash<QString, Routine> m_routines;
    QSet<QString> m_bodies;
    // Open blocks, innermost last.
    QList<Block> m_blocks;
    Section m_section = Section::None;
    bool m_inRoutine = false;
    QString m_routineName; // the function being read, upper case
    bool m_seenEvent = false;
    bool m_seenFinish = false;
};

} // namespace

// Each call has a Checker of its own, so no declaration carries over from one program to the next.
Diagnostics checkProgram(const Program &program)
{
    Diagnostics diagnostics;
    Checker(program, diagnostics).run();
    return diagnostics;
}

namespace {

Diagnostics checkText(const QString &text, const QString &sourcePath, const QStringList &includeDirectories,
                      Program &program)
{
    // The same list goes to the preprocessor and then to the checker, so messages already in it
    // count towards the limit that run and report apply.
    Diagnostics diagnostics;
    Preprocessor preprocessor(includeDirectories, diagnostics);
    program = preprocessor.run(sourcePath, text);
    Checker(program, diagnostics).run();
    return diagnostics;
}

} // namespace

Diagnostics checkText(const QString &text, const QString &sourcePath, const QStringList &includeDirectories)
{
    // For callers that want only the messages; the preprocessed program is dropped on return.
    Program program;
    return checkText(text, sourcePath, includeDirectories, program);
}

Diagnostics checkSource(const QString &sourcePath, const QStringList &includeDirectories, Program &program)
{
    QString text;
    if (!readSourceText(sourcePath, text))
        return {{sourcePath, 1, QStringLiteral("impossible de lire le fichier source")}};
    return checkText(text, sourcePath, includeDirectories, program);
}

Diagnostics checkSource(const QString &sourcePath, const QStringList &includeDirectories)
{
    Program program;
    return checkSource(sourcePath, includeDirectories, program);
}

// Works on bytes already in memory and guesses their encoding from their content. sourcePath is
// not opened here, only passed on with the decoded text.
Diagnostics checkBytes(QByteArrayView bytes, const QString &sourcePath, const QStringList &includeDirectories)
{
    return checkText(platform::decode(bytes, platform::guessEncoding(bytes)), sourcePath, includeDirectories);
}

} // namespace tavilo::adbasic
