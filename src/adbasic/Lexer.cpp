/*
 * Splits one line of ADbasic into identifiers, numbers, strings and operators, and tells which
 * words are reserved. The scanner picks a branch from the first character, consumes the longest
 * run that could belong to that token, and hands number runs to stricter checks. Reserved words
 * come out as ordinary identifiers; the separate lookup, given the upper-case form stored in the
 * token, tells them apart. The first malformed piece stops the scan with a message and the tokens
 * found before it.
 */
#include "adbasic/Lexer.h"

namespace tavilo::adbasic {

namespace {

bool isIdentifierStart(QChar c)
{
    // ASCII letters only: an accented letter outside a string or comment ends up as an unexpected
    // character.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isIdentifierPart(QChar c)
{
    return isIdentifierStart(c) || isDigit(c);
}

bool allOf(QStringView text, bool (*predicate)(QChar))
{
    // An empty text fails, so a suffix with no digits before it is never a number.
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (!predicate(c))
            return false;
    }
    return true;
}

bool isHexDigit(QChar c)
{
    return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool isBinaryDigit(QChar c)
{
    return c == u'0' || c == u'1';
}

// Digits, an optional point and decimals, an optional exponent.
bool isDecimal(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    qsizetype digits = 0;
    while (i < n && isDigit(text[i]))
        ++i, ++digits;
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && isDigit(text[i]))
            ++i, ++digits;
    }
    // At least one digit is needed on either side of the point: "5." and ".5" pass, "." does not.
    if (digits == 0)
        return false;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        // An exponent mark needs digits after it, so "1E" and "1E+" are refused.
        if (i >= n || !isDigit(text[i]))
            return false;
        while (i < n && isDigit(text[i]))
            ++i;
    }
    // Anything left over fails, which is how "1.2.3" and "10h" are turned down here; the latter
    // gets its chance as hexadecimal.
    return i == n;
}

// A 32-bit pattern at most, leading zeros aside.
bool fitsIn32Bits(QStringView digits, int bitsPerDigit)
{
    qsizetype first = 0;
    while (first < digits.size() && digits[first] == u'0')
        ++first;
    // Counts digits, not the value: "0FFFFFFFFh" drops its leading zero and has 8 digits of 4
    // bits, exactly 32, while "100000000h" needs 36 and is refused.
    return (digits.size() - first) * bitsPerDigit <= 32;
}

bool isNumber(QStringView text)
{
    if (isDecimal(text))
        return true;
    // The text must not be empty. The suffix is the last character alone, so "101b" is binary but
    // "101Bh" is hexadecimal with B as a digit.
    const QChar suffix = text.back();
    const QStringView body = text.chopped(1);
    // A hexadecimal number must start with a decimal digit, since "FFh" would already have been
    // read as an identifier; it is written "0FFh".
    if (suffix == u'h' || suffix == u'H')
        return isDigit(text.front()) && allOf(body, isHexDigit) && fitsIn32Bits(body, 4);
    if (suffix == u'b' || suffix == u'B')
        return allOf(body, isBinaryDigit) && fitsIn32Bits(body, 1);
    return false;
}

} // namespace

// `error` must point to a string: it is written on failure and left untouched on success, so the
// caller has to pass it empty to tell the two apart.
Tokens tokenize(QStringView line, QString *error)
{
    Tokens tokens;
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = line[i];
        if (c == u' ' || c == u'\t') {
            ++i;
            continue;
        }
        // Strings are consumed whole further down, so an apostrophe inside quotes never gets here.
        if (c == u'\'')
            break; // a comment to the end of the line
        if (isIdentifierStart(c)) {
            const qsizetype start = i;
            while (i < n && isIdentifierPart(line[i]))
                ++i;
            const QString text = line.mid(start, i - start).toString();
            tokens.append({TokenKind::Identifier, text, text.toUpper()});
            continue;
        }
        if (isDigit(c) || (c == u'.' && i + 1 < n && isDigit(line[i + 1]))) {
            const qsizetype start = i;
            // Takes letters and extra points too, so that "12abc" is reported as one bad number
            // instead of passing as a number followed by a name.
            while (i < n && (isIdentifierPart(line[i]) || line[i] == u'.'))
                ++i;
            // The sign of an exponent: "1.5E-3".
            if (i + 1 < n && (line[i] == u'+' || line[i] == u'-') && (line[i - 1] == u'e' || line[i - 1] == u'E')
                && isDecimal(line.mid(start, i - start - 1)) && isDigit(line[i + 1])) {
                // For "1.5E-3" the run stopped at the sign; "1.5" before the E is decimal and a
                // digit follows, so the sign and "3" join the number. In "0Eh-3" the character
                // before the sign is "h", and the minus stays an operator.
                ++i;
                while (i < n && isDigit(line[i]))
                    ++i;
            }
            const QString text = line.mid(start, i - start).toString();
            if (!isNumber(text)) {
                *error = QStringLiteral("nombre mal formé \"%1\"").arg(text);
                return tokens;
            }
            tokens.append({TokenKind::Number, text, {}});
            continue;
        }
        if (c == u'"') {
            const qsizetype end = line.indexOf(u'"', i + 1);
            if (end < 0) {
                *error = QStringLiteral("chaîne de caractères non terminée");
                return tokens;
            }
            // The token keeps both quotes. There is no escape: the next quote always closes the
            // string.
            tokens.append({TokenKind::String, line.mid(i, end - i + 1).toString(), {}});
            i = end + 1;
            continue;
        }
        if (c == u'<' || c == u'>') {
            // Two-character operators are tried before the single ones, otherwise "<=" would come
            // out as "<" and "=". A lone "<" or ">" falls through to the list below.
            if (i + 1 < n && (line[i + 1] == u'=' || (c == u'<' && line[i + 1] == u'>'))) {
                tokens.append({TokenKind::Operator, line.mid(i, 2).toString(), {}});
                i += 2;
                continue;
            }
        }
        static const QString singles = QStringLiteral("()[],=<>+-*/^:");
        if (singles.contains(c)) {
            tokens.append({TokenKind::Operator, QString(c), {}});
            ++i;
            continue;
        }
        *error = QStringLiteral("caractère inattendu « %1 »").arg(c);
        return tokens;
    }
    return tokens;
}

} // namespace tavilo::adbasic

namespace tavilo::adbasic {

bool isReservedWord(const QString &upper)
{
    static const QStringList words{
        QStringLiteral("IF"),       QStringLiteral("THEN"),     QStringLiteral("ELSE"),        QStringLiteral("ENDIF"),
        QStringLiteral("FOR"),      QStringLiteral("TO"),       QStringLiteral("STEP"),        QStringLiteral("NEXT"),
        QStringLiteral("DO"),       QStringLiteral("UNTIL"),    QStringLiteral("DIM"),         QStringLiteral("AS"),
        QStringLiteral("LONG"),     QStringLiteral("FLOAT"),    QStringLiteral("INTEGER"),     QStringLiteral("SHORT"),
        QStringLiteral("STRING"),   QStringLiteral("FIFO"),     QStringLiteral("SUB"),         QStringLiteral("ENDSUB"),
        QStringLiteral("FUNCTION"), QStringLiteral("ENDFUNCTION"), QStringLiteral("RETURN"),   QStringLiteral("AND"),
        QStringLiteral("OR"),       QStringLiteral("NOT"),      QStringLiteral("XOR"),         QStringLiteral("MOD"),
        QStringLiteral("REM"),      QStringLiteral("END"),      QStringLiteral("EXIT"),        QStringLiteral("BYREF"),
        QStringLiteral("BYVAL"),    QStringLiteral("DECLARE"),  QStringLiteral("IMPORT"),      QStringLiteral("LOWINIT"),
        QStringLiteral("INIT"),     QStringLiteral("EVENT"),    QStringLiteral("FINISH"),
    };
    // The comparison is case-sensitive, so the argument must already be in upper case, as in an
    // identifier token's third field.
    return words.contains(upper);
}

} // namespace tavilo::adbasic
