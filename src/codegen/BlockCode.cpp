// The label and the opening and closing lines of a block, in ADbasic and in
// Pascal, from its kind and its three parameters.

#include "codegen/BlockCode.h"

namespace tavilo::codegen {

namespace {

// Pascal block code spans two lines joined by a single carriage return, as
// the assemblers copy it into the source unchanged.
constexpr QChar CR = u'\r';

} // namespace

void ExpandBlockCode(document::TXMLBLOCType block)
{
    const QString kind = block.GENRE();
    if (kind == QLatin1String("NORMAL")) {
        block.setNOM(QStringLiteral("BLOC - NORMAL"));
        block.setADBASICCODE1(QString());
        block.setADBASICCODE2(QString());
        block.setDELPHICODE1(QString());
        block.setDELPHICODE2(QString());
        return;
    }
    // The begin and end blocks carry the procedure frames of the simulation
    // library; they, and any unknown kind, are left as they are.
    if (kind != QLatin1String("FOR") && kind != QLatin1String("DO") && kind != QLatin1String("IF"))
        return;

    const QString p1 = block.PARAM1();
    const QString p2 = block.PARAM2();
    const QString p3 = block.PARAM3();
    if (kind == QLatin1String("FOR")) {
        block.setNOM(QStringLiteral("Pour ") + p1 + QStringLiteral(" allant de ") + p2 + QStringLiteral(" à ") + p3);
        block.setADBASICCODE1(QStringLiteral("FOR ") + p1 + QStringLiteral(" = ") + p2 + QStringLiteral(" TO ") + p3);
        block.setADBASICCODE2(QStringLiteral("NEXT ") + p1);
        block.setDELPHICODE1(p1 + QStringLiteral(":=") + p2 + QLatin1Char(';') + CR + QStringLiteral("WHILE ")
                             + p1 + QStringLiteral(" <= ") + p3 + QStringLiteral(" DO BEGIN"));
        block.setDELPHICODE2(p1 + QStringLiteral(" := SUCC(") + p1 + QStringLiteral(");") + CR
                             + QStringLiteral("END;"));
        return;
    }

    // DO and IF: P2 is a comparison operator between P1 and P3, written
    // without blanks.
    const QString condition = p1 + p2 + p3;
    if (kind == QLatin1String("DO")) {
        block.setNOM(QStringLiteral("Faire ... tant que  ") + p1 + QStringLiteral(" est ") + p2 + QStringLiteral(" à ") + p3);
        block.setADBASICCODE1(QStringLiteral("DO"));
        block.setADBASICCODE2(QStringLiteral("UNTIL (") + condition + QLatin1Char(')'));
        block.setDELPHICODE1(QStringLiteral("REPEAT"));
        block.setDELPHICODE2(QStringLiteral("UNTIL (") + condition + QStringLiteral(");"));
        return;
    }
    block.setNOM(QStringLiteral("Si ") + p1 + QStringLiteral(" est ") + p2 + QStringLiteral(" à ") + p3);
    block.setADBASICCODE1(QStringLiteral("IF (") + condition + QStringLiteral(") THEN"));
    block.setADBASICCODE2(QStringLiteral("ENDIF"));
    block.setDELPHICODE1(QStringLiteral("IF (") + condition + QStringLiteral(") THEN BEGIN"));
    block.setDELPHICODE2(QStringLiteral("END;"));
}

} // namespace tavilo::codegen
