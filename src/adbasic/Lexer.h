#pragma once

#include <QList>
#include <QString>

namespace tavilo::adbasic {

enum class TokenKind { Identifier, Number, String, Operator };

struct Token
{
    TokenKind kind;
    QString text;   // as written (operators: "<>", "(", ...)
    QString folded; // identifiers: upper case, for comparisons

    bool is(TokenKind k, QStringView t) const
    {
        return kind == k && (k == TokenKind::Identifier ? folded == t : text == t);
    }
    bool isOperator(QStringView t) const { return is(TokenKind::Operator, t); }
    bool isKeyword(QStringView upper) const { return is(TokenKind::Identifier, upper); }
};

using Tokens = QList<Token>;

// The tokens of one line of ADbasic, without its comment (from a "'" outside
// a string to the end of the line). Numbers are decimal, reals ("3.3",
// "1.5E-3"), hexadecimal with an "h" suffix ("0FFh", "80h") and binary with
// a "b" suffix ("1100b"). On a lexical error, returns what was read before
// it and sets `error`.
Tokens tokenize(QStringView line, QString *error);

} // namespace tavilo::adbasic

namespace tavilo::adbasic {

// The dialect's reserved words (upper case): they name no variable, routine
// or definition.
bool isReservedWord(const QString &upper);

} // namespace tavilo::adbasic
