// The label and the opening and closing lines of a block, in ADbasic and in
// Pascal, from its kind and its three parameters.

#include "document/XMLClasses.h"

namespace tavilo::document {

namespace {

// Pascal block code spans two lines joined by a single carriage return, as
// the assemblers copy it into the source unchanged.
constexpr QChar CR = u'\r';

} // namespace

void TXMLBLOCType::ExpandBlockCode()
{
    const QString kind = GENRE();
    if (kind == QLatin1String("NORMAL")) {
        setNOM(QStringLiteral("BLOC - NORMAL"));
        setADBASICCODE1(QString());
        setADBASICCODE2(QString());
        setDELPHICODE1(QString());
        setDELPHICODE2(QString());
        return;
    }
    // The begin and end blocks carry the procedure frames of the simulation
    // library; they, and any unknown kind, are left as they are.
    if (kind != QLatin1String("FOR") && kind != QLatin1String("DO") && kind != QLatin1String("IF"))
        return;

    const QString p1 = PARAM1();
    const QString p2 = PARAM2();
    const QString p3 = PARAM3();
    if (kind == QLatin1String("FOR")) {
        setNOM(QStringLiteral("Pour ") + p1 + QStringLiteral(" allant de ") + p2 + QStringLiteral(" à ") + p3);
        setADBASICCODE1(QStringLiteral("FOR ") + p1 + QStringLiteral(" = ") + p2 + QStringLiteral(" TO ") + p3);
        setADBASICCODE2(QStringLiteral("NEXT ") + p1);
        setDELPHICODE1(p1 + QStringLiteral(":=") + p2 + QLatin1Char(';') + CR + QStringLiteral("WHILE ")
                       + p1 + QStringLiteral(" <= ") + p3 + QStringLiteral(" DO BEGIN"));
        setDELPHICODE2(p1 + QStringLiteral(" := SUCC(") + p1 + QStringLiteral(");") + CR
                       + QStringLiteral("END;"));
        return;
    }

    // DO and IF: P2 is a comparison operator between P1 and P3, written
    // without blanks.
    const QString condition = p1 + p2 + p3;
    if (kind == QLatin1String("DO")) {
        setNOM(QStringLiteral("Faire ... tant que  ") + p1 + QStringLiteral(" est ") + p2 + QStringLiteral(" à ") + p3);
        setADBASICCODE1(QStringLiteral("DO"));
        setADBASICCODE2(QStringLiteral("UNTIL (") + condition + QLatin1Char(')'));
        setDELPHICODE1(QStringLiteral("REPEAT"));
        setDELPHICODE2(QStringLiteral("UNTIL (") + condition + QStringLiteral(");"));
        return;
    }
    setNOM(QStringLiteral("Si ") + p1 + QStringLiteral(" est ") + p2 + QStringLiteral(" à ") + p3);
    setADBASICCODE1(QStringLiteral("IF (") + condition + QStringLiteral(") THEN"));
    setADBASICCODE2(QStringLiteral("ENDIF"));
    setDELPHICODE1(QStringLiteral("IF (") + condition + QStringLiteral(") THEN BEGIN"));
    setDELPHICODE2(QStringLiteral("END;"));
}

} // namespace tavilo::document
