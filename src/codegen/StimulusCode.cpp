/*
 * Builds what one stimulus function adds to two generated programs, the real-time ADbasic one and
 * its Pascal simulation, by appending lines to the sections of `code`. Both play the same scheme:
 * a Transfert_ counter per output starts at the period, so the first pass takes a value, then one
 * more each time the count comes round. ADbasic takes that value from a FIFO, Pascal from one
 * TStimuli object shared by the function's outputs.
 */
#include "codegen/StimulusCode.h"

namespace tavilo::codegen {

using document::CodeSection;
using hardware::TInfoCanaux;

namespace {

// A file name inside a Pascal string literal: quotes are doubled.
QString pascalString(QString text)
{
    // `text` is a copy, so the caller's name stays as it was: l'essai.txt comes back as
    // 'l''essai.txt', outer quotes included.
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

} // namespace

void appendStimulusCode(const FunctionBindings &function, qint64 number, const TInfoCanaux &table,
                        GeneratedCode &code)
{
    // The number keeps the Pascal objects of several stimulus functions apart, for example Stim_2
    // and Stim_3.
    const QString stim = QStringLiteral("Stim_") + QString::number(number);
    SectionLines &adbasic = code.adbasic;
    SectionLines &pascal = code.pascal;

    pascal[CodeSection::VAR] << QStringLiteral("     ") + stim + QStringLiteral(": TStimuli;");
    pascal[CodeSection::LOWINIT] << stim + QStringLiteral(" := TStimuli.Create(") + pascalString(function.file)
                                        + QStringLiteral(");");
    pascal[CodeSection::FINISH] << QStringLiteral("IF ") + stim + QStringLiteral(" <> nil THEN ") + stim
                                       + QStringLiteral(".FreeValues;");
    adbasic[CodeSection::CODE] << QStringLiteral("REM ******** Début recupération données du PC (Stimuli)");

    for (int o = 0; o < function.outputs.size(); ++o) {
        const QString &n = function.outputs[o];
        if (n.isEmpty())
            continue;
        const int row = requireOutputRow(table, function, o);
        const QString i = table.cell(TInfoCanaux::DataIndex, row);
        const QString p = table.cell(TInfoCanaux::Period, row);
        const QString b = table.cell(TInfoCanaux::BufferSize, row);
        // Pascal does not turn a real into an integer on assignment, so an "int" channel needs
        // trunc() around the value read; other types get plain brackets.
        const bool integer = table.cell(TInfoCanaux::ValueType, row) == QLatin1String("int");
        const QString counter = QStringLiteral("Transfert_") + n;

        // The FIFO array is DATA_i under the alias n_tab. Reads go through the alias, while
        // FIFO_FULL, FIFO_CLEAR and PAR_ take the bare number i, so both must come from the same
        // table row.
        adbasic[CodeSection::VAR] << QStringLiteral("REM ******** Variables pour génération de : ") + n
                                  << QStringLiteral("#DEFINE ") + n + QStringLiteral("_tab DATA_") + i
                                  << QStringLiteral("DIM ") + n + QStringLiteral("_tab[") + b
                                         + QStringLiteral("] AS FLOAT AS FIFO")
                                  << QStringLiteral("DIM ") + counter + QStringLiteral(" AS LONG");
        // Starting at the period makes the first event read at once. With a period of 10, event 1
        // finds 10, resets to 0 and ends at 1; event 11 finds 10 again.
        adbasic[CodeSection::LOWINIT] << counter + QStringLiteral(" = ") + p;
        // FIFO_FULL gives the number of elements in use, so 0 means the PC has not delivered in
        // time: PAR_i counts the miss and the output keeps its previous value. Otherwise reading
        // the alias takes the oldest element out of the FIFO.
        adbasic[CodeSection::CODE] << QStringLiteral("IF (") + counter + QStringLiteral(" = ") + p
                                          + QStringLiteral(") THEN")
                                   << QStringLiteral("   ") + counter + QStringLiteral(" = 0")
                                   << QStringLiteral("   IF (FIFO_FULL(") + i + QStringLiteral(") = 0) THEN")
                                   << QStringLiteral("      PAR_") + i + QStringLiteral(" = PAR_") + i
                                          + QStringLiteral(" + 1")
                                   << QStringLiteral("      FIFO_CLEAR(") + i + QLatin1Char(')')
                                   << QStringLiteral("   ELSE")
                                   << QStringLiteral("      ") + n + QStringLiteral(" = ") + n
                                          + QStringLiteral("_tab")
                                   << QStringLiteral("   ENDIF") << QStringLiteral("ENDIF")
                                   << QStringLiteral("INC(") + counter + QLatin1Char(')');

        pascal[CodeSection::VAR] << QStringLiteral("     ") + counter + QStringLiteral(": INTEGER;");
        pascal[CodeSection::LOWINIT] << counter + QStringLiteral(" := ") + p + QLatin1Char(';');
        // The channel name is the key under which the simulation asks TStimuli for the value.
        const QString value = stim + QStringLiteral(".GetValue('") + n + QStringLiteral("')");
        pascal[CodeSection::CODE] << QStringLiteral("IF (") + counter + QStringLiteral(" = ") + p
                                         + QStringLiteral(") THEN")
                                  << QStringLiteral("BEGIN")
                                  << QStringLiteral("  ") + counter + QStringLiteral(" := 0;")
                                  << QStringLiteral("  ") + n + QStringLiteral(" := ")
                                         + (integer ? QStringLiteral("trunc(") : QStringLiteral("("))
                                         + value + QStringLiteral(");")
                                  << QStringLiteral("END;")
                                  << QStringLiteral("Inc(") + counter + QStringLiteral(");");
    }
    adbasic[CodeSection::CODE] << QStringLiteral("REM ******** Fin recupération données du PC (Stimuli)")
                               << QString();
}

} // namespace tavilo::codegen
