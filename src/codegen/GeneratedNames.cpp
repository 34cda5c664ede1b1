/*
 * Stops the generation with an Error when a channel name cannot serve in the generated programs,
 * or a trial type name cannot serve as a file name. checkChannelNames gathers the channels into
 * one list, tests each name by itself and against the earlier ones, then compares the names built
 * from each channel with all of them. The checks change nothing in the document, and the first
 * problem found ends them.
 */
#include "codegen/GeneratedNames.h"

#include "document/XMLClasses.h"
#include "hardware/SerialSensors.h"
#include "platform/Error.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace tavilo::codegen {

using namespace document;

namespace {

// Names the programs use for themselves, and the keywords of ADbasic and of
// the Pascal of the simulation, compared without regard to case.
const QSet<QString> &fixedNames()
{
    // Built once, at the first call, and stored case-folded. A lookup must therefore pass a folded
    // name: "Index" is found only as "index".
    static const QSet<QString> names = [] {
        const char *const list[] = {
            // the real-time program
            "FEG", "INDEX", "temps", "TAB_PARAM", "TERMINER_SEQUENCE_TYPE", "IN_TIMER", "Acquisition_ENUM",
            "Generation_SNUM", "Analog_In_Max", "Analog_In_Min", "Analog_Out_Max", "Analog_Out_Min",
            "GLOBALDELAY", "PROCESSDELAY",
            // the simulation library
            "TAB_DATA", "REALTIME_LOOP_STATE", "RLS_STOPPED", "RLS_INIT", "RLS_EVENT", "RLS_FINISH",
            "TTAB_DATA_PARAM", "TStimuli",
            // ADbasic
            "IF", "THEN", "ELSE", "ENDIF", "FOR", "TO", "STEP", "NEXT", "DO", "UNTIL", "DIM", "AS", "LONG",
            "FLOAT", "INTEGER", "SHORT", "STRING", "FIFO", "SUB", "ENDSUB", "FUNCTION", "ENDFUNCTION", "RETURN",
            "AND", "OR", "NOT", "XOR", "MOD", "REM", "END", "EXIT", "INC", "DEC", "EVENT", "LOWINIT", "INIT",
            "FINISH", "BYREF", "BYVAL", "DECLARE", "IMPORT",
            // Pascal
            "ARRAY", "BEGIN", "CASE", "CONST", "DIV", "DOWNTO", "FILE", "GOTO", "IN", "LABEL", "NIL", "OF",
            "PACKED", "PROCEDURE", "PROGRAM", "RECORD", "REPEAT", "SET", "TYPE", "VAR", "WHILE", "WITH",
            "UNIT", "USES", "INTERFACE", "IMPLEMENTATION", "LIBRARY", "EXPORTS", "SHL", "SHR", "TRUE",
            "FALSE", "ROUND", "TRUNC", "SUCC", "PRED",
        };
        QSet<QString> set;
        for (const char *name : list)
            set.insert(QString::fromLatin1(name).toCaseFolded());
        return set;
    }();
    return names;
}

// PAR_n, FPAR_n and DATA_n are the system's own arrays and parameters.
bool isSystemName(const QString &name)
{
    // The anchors make the whole name count: "par_1" and "FPAR_20" are reserved, while "PAR_X" and
    // "DATA_1B" are not.
    static const QRegularExpression pattern(QStringLiteral("^(F?PAR|DATA)_[0-9]+$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(name).hasMatch();
}

struct Channel
{
    QString name;
    QString kind; // for messages: "entrée analogique" ...
};

QList<Channel> channelsOf(const TXMLROOTType &root)
{
    // All kinds share one list because their names end up in the same programs: an analog input
    // and a digital output may not have the same name either. The order of the lists decides which
    // of two conflicting channels is reported.
    QList<Channel> channels;
    for (const TXMLEANType c : root.EAN())
        channels.append({c.NOM(), QStringLiteral("l'entrée analogique")});
    for (const TXMLSANType c : root.SAN())
        channels.append({c.NOM(), QStringLiteral("la sortie analogique")});
    for (const TXMLENUMType c : root.ENUM())
        channels.append({c.NOM(), QStringLiteral("l'entrée numérique")});
    for (const TXMLSNUMType c : root.SNUM())
        channels.append({c.NOM(), QStringLiteral("la sortie numérique")});
    for (const TXMLCANINTType c : root.CANINT())
        channels.append({c.NOM(), QStringLiteral("le canal interne")});
    // Only the sensors whose values the program reads lend their name to code.
    for (const TXMLPSERIEType c : root.PSERIE()) {
        if (hardware::hasDerivedChannels(c.SYSTEME()))
            channels.append({c.NOM(), QStringLiteral("le capteur du port série %1").arg(c.NUMERO())});
    }
    return channels;
}

// The names the program builds from a channel's name.
QStringList builtNames(const QString &name)
{
    // A channel "Vm" gives "Acquisition_Vm", "Nouveau_Vm" and so on, then "Vm_TAB" and "Vm_INDEX".
    // A new variable pattern in the generated code needs an entry here, or its conflicts go
    // unnoticed.
    static const char *const prefixes[] = {"Acquisition_", "Nouveau_", "Generation_", "TRANSFERT_", "Transfert_"};
    QStringList names;
    for (const char *prefix : prefixes)
        names << QLatin1String(prefix) + name;
    names << name + QStringLiteral("_TAB") << name + QStringLiteral("_INDEX");
    return names;
}

// The reason is inserted in the middle of a sentence, right after the channel's name and kind, so
// it has to start with a verb and end without a full stop.
[[noreturn]] void refuse(const Channel &channel, const QString &reason)
{
    throw Error(QStringLiteral("Le nom \"%1\" de %2 %3 : le code temps réel ne peut pas être généré. "
                               "Renommez ce canal dans la configuration hardware.")
                    .arg(channel.name, channel.kind, reason));
}

} // namespace

bool isCodeIdentifier(const QString &name)
{
    // The empty test has to come first, since front() requires a character.
    if (name.isEmpty() || name.front().isDigit())
        return false;
    for (const QChar c : name) {
        // The ranges are spelled out because QChar's own letter and digit tests accept accented
        // letters and the digits of other scripts.
        const bool ascii = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
        if (!ascii && c != u'_')
            return false;
    }
    return true;
}

void checkChannelNames(const TXMLROOTType &root)
{
    const QList<Channel> channels = channelsOf(root);
    QHash<QString, Channel> byName; // folded name -> channel
    for (const Channel &channel : channels) {
        if (!isCodeIdentifier(channel.name)) {
            refuse(channel, QStringLiteral("n'est pas un identificateur valide (lettres sans accent, chiffres et "
                                           "« _ », sans commencer par un chiffre)"));
        }
        // Folding gives "Vm" and "VM" the same key, as the generated languages do not distinguish
        // them.
        const QString folded = channel.name.toCaseFolded();
        if (fixedNames().contains(folded) || isSystemName(channel.name))
            refuse(channel, QStringLiteral("est un nom réservé du programme"));
        // Finds exact duplicates as well as names that differ by case. Since a channel is inserted
        // only after its tests, the later of the two is refused and the earlier one is quoted.
        if (byName.contains(folded)) {
            const Channel &other = byName.value(folded);
            refuse(channel, QStringLiteral("ne diffère de celui de %1 (\"%2\") que par les majuscules")
                                .arg(other.kind, other.name));
        }
        byName.insert(folded, channel);
    }
    // A second pass is needed because byName must be complete: a built name can equal that of a
    // channel further down the list.
    for (const Channel &channel : channels) {
        for (const QString &built : builtNames(channel.name)) {
            const auto clash = byName.constFind(built.toCaseFolded());
            // With channels "X" and "x_tab", the name "X_TAB" built from the first folds to the
            // second. The error asks to rename "x_tab", the channel found, and quotes "X" as the
            // origin. A channel cannot clash with itself, as built names are longer than the name.
            if (clash != byName.constEnd()) {
                refuse(*clash, QStringLiteral("est aussi le nom que le programme donne à une variable de %1 \"%2\"")
                                   .arg(channel.kind, channel.name));
            }
        }
    }
}

void checkSourceFileName(const QString &name)
{
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    // Trimming refuses a name made only of blanks. A final dot or space is refused too, because
    // Windows drops them from file names and the file would get another name.
    bool safe = !name.trimmed().isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
                && !name.endsWith(u'.') && !name.endsWith(u' ');
    for (const QChar c : name) {
        // Codes below 32 are control characters, which Windows does not accept in file names.
        if (c.unicode() < 32 || forbidden.contains(c))
            safe = false;
    }
    if (!safe) {
        throw Error(QStringLiteral("Le nom de la séquence type \"%1\" ne peut pas servir de nom de fichier "
                                   "source (vide, ou contenant l'un des caractères / \\ : * ? \" < > | ) : "
                                   "renommez la séquence type.")
                        .arg(name));
    }
}

} // namespace tavilo::codegen
