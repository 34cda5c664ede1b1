/*
 * Writes a protocol as XML text by joining fragments: a fixed header, one list of channels, then
 * the numbered trial types with their blocks and functions. Functions and blocks refer to channels
 * by name alone, so the names and ranges used in the trial types have to agree with those the
 * channel list declares. The content depends on nothing but the two counts, so the same arguments
 * give the same bytes from one run to the next. Apart from function parameters, which are escaped,
 * text goes in as it is and must already be valid XML.
 */
#include "LargeProtocol.h"

#include <QString>
#include <QStringList>

#include <algorithm>

namespace {

constexpr int AnalogInputs = 8;
// Both the declared size of the internal arrays and the bound of the element numbers, which run
// from 1 to 4.
constexpr int ArraySize = 4;

// As many channels as one process can transfer: the channel table stays
// within the 80 data indices (and PAR_ counters) of the system.
QByteArray channels()
{
    QByteArray xml;
    // Odd inputs get an FE of 1000 and even ones 500, so the table holds two different values.
    for (int i = 1; i <= AnalogInputs; ++i) {
        xml += QStringLiteral("<EAN NOM=\"E%1\" FE=\"%2\" GAIN=\"1\" NUMERO=\"%1\" UNITE=\"V\" AMIN=\"-10\" AMAX=\"10\" "
                              "UMIN=\"-10\" UMAX=\"10\" TAILLETAMPON=\"1000\" />")
                   .arg(i)
                   .arg(i % 2 ? 1000 : 500)
                   .toUtf8();
    }
    for (int i = 1; i <= 4; ++i)
        xml += QStringLiteral("<SAN NOM=\"S%1\" FE=\"1000\" NUMERO=\"%1\" TAILLETAMPON=\"1000\" />").arg(i).toUtf8();
    for (int i = 1; i <= 8; ++i) {
        xml += QStringLiteral("<ENUM NOM=\"DI%1\" NUMERO=\"%1\" TAILLETAMPON=\"1000\" />").arg(i).toUtf8();
        // Outputs are numbered from 17 to 24, apart from the inputs' 1 to 8: DO1 has number 17.
        xml += QStringLiteral("<SNUM NOM=\"DO%1\" NUMERO=\"%2\" TAILLETAMPON=\"1000\" />").arg(i).arg(16 + i).toUtf8();
    }
    // C1 to C4 are parameters numbered like themselves, the others pure channels. Multiples of 5
    // are arrays and multiples of 3 integers, so C15 is an integer array and C7 a single
    // floating-point value.
    for (int i = 1; i <= 20; ++i) {
        xml += QStringLiteral("<CANINT NOM=\"C%1\" GENRE=\"%2\" FENUMPAR=\"%3\" TAILLE=\"%4\" FORMAT=\"%5\" PROPAG=\"0\" "
                              "VALEUR=\"0\" TAILLETAMPON=\"1000\" />")
                   .arg(i)
                   .arg(i <= 4 ? "PARAMETRE" : "PUR")
                   .arg(i <= 4 ? i : 1000)
                   .arg(i % 5 == 0 ? ArraySize : 1)
                   .arg(i % 3 ? "Flottant" : "Entier")
                   .toUtf8();
    }
    // The Transfert of each trial type names PS1_C2_X, which depends on the port name and the
    // number of sensors given here.
    xml += "<PSERIE NUMERO=\"1\" NOM=\"PS1\" SYSTEME=\"Polhemus\" BAUDRATE=\"115200\" NBBITDATA=\"8\" NBBITSTOP=\"1\" "
           "PARITE=\"Sans\" FLUX=\"RS485\" MODE=\"Continu (120,60,40,30 Hz)\" FREQUENCE=\"30\" NBCAPTEURS=\"2\" "
           "TAILLETAMPON=\"1000\" />";
    return xml;
}

QByteArray function(const char *genre, const char *file, const QStringList &inputs, const QStringList &outputs,
                    const QStringList &parameters)
{
    QByteArray xml = QStringLiteral("<FONCTION GENRE=\"%1\" TITRE=\"f\" FICHIER=\"%2\" DUREE=\"0\">")
                         .arg(QLatin1String(genre), QLatin1String(file))
                         .toUtf8();
    for (const QString &name : inputs)
        xml += "<ENTREE NOM=\"" + name.toUtf8() + "\" />";
    for (const QString &name : outputs)
        xml += "<SORTIE NOM=\"" + name.toUtf8() + "\" />";
    // Parameters may be operators: the ">" of AnalogWait has to become "&gt;" to stay valid in an
    // attribute. Channel names are inserted unescaped.
    for (const QString &name : parameters)
        xml += "<PARAM NOM=\"" + name.toHtmlEscaped().toUtf8() + "\" />";
    return xml + "<ADBASIC /><PASCAL /></FONCTION>";
}

// A computed internal channel a function can read or write as a value: C5,
// C10, C15 and C20 are arrays, so one of their elements stands for them (the
// whole array is only for Transfert).
QString computedValue(int n)
{
    // Runs over C5 to C20, leaving out the parameters C1 to C4. Since 16 is a multiple of the
    // array size, each array appears with one fixed element: n = 0 gives C5[1], 5 gives C10[2], 10
    // gives C15[3] and 15 gives C20[4].
    const int channel = n % 16 + 5;
    return channel % 5 == 0 ? QStringLiteral("C%1[%2]").arg(channel).arg(n % ArraySize + 1)
                            : QStringLiteral("C%1").arg(channel);
}

// The k-th function of a trial type: the library's functions in turn.
QByteArray libraryFunction(int k)
{
    const QString in = QStringLiteral("E%1").arg(k % AnalogInputs + 1);
    const QString pure = computedValue(k);
    // The cycle of 7 functions shares no factor with the 8 inputs or the 16 channels, so a
    // function meets different channels as k grows. For example k = 10 gives SortieNum on DO3, and
    // k = 17 gives the same function on DO2.
    switch (k % 7) {
    case 0:
        return function("T", "GainOffset", {in}, {pure}, {QStringLiteral("2"), QStringLiteral("0.5")});
    case 1:
        return function("T", "Seuil", {in}, {pure}, {QStringLiteral("C1")});
    case 2:
        return function("A", "Duree", {}, {}, {QStringLiteral("3")});
    case 3:
        return function("A", "SortieNum", {}, {QStringLiteral("DO%1").arg(k % 8 + 1)}, {QStringLiteral("1")});
    case 4:
        return function("A", "AnIn", {in}, {}, {});
    case 5:
        return function("A", "AnalogWait", {in}, {}, {QStringLiteral(">"), QStringLiteral("0.5")});
    default:
        return function("A", "InitCanal", {}, {pure, computedValue(k + 1)},
                        {QStringLiteral("0"), QStringLiteral("1")});
    }
}

QByteArray block(const char *genre, const QByteArray &content)
{
    const QByteArray kind(genre);
    // The conditions use C7 and C9, which are single values by the rules of channels(); C9 is also
    // an integer. The raw strings are not escaped later, hence the "&gt;" written out.
    const QByteArray params = kind == "IF"    ? R"(PARAM1="C7" PARAM2="&gt;" PARAM3="0")"
                              : kind == "FOR" ? R"(PARAM1="C9" PARAM2="1" PARAM3="3")"
                                              : R"(PARAM1="" PARAM2="" PARAM3="")";
    return "<BLOC NOM=\"\" GENRE=\"" + kind + "\" " + params
           + R"( ADBASICCODE1="" ADBASICCODE2="" DELPHICODE1="" DELPHICODE2="">)" + content
           + "<DUMMYNODEBLOC /></BLOC>";
}

QByteArray trialType(int index, int functions)
{
    // Four working blocks of equal share, the last one nested in an IF.
    const int perBlock = std::max(1, (functions - 2) / 4);
    QByteArray parts[4];
    // Two places are kept for the stimulus and the Transfert. With 100 functions, perBlock is 98 /
    // 4 = 24: three parts get 24 and the last takes 26, as min() sends k = 96 and 97 there too.
    // The floor of 1 on perBlock avoids a division by zero below 6 functions.
    for (int k = 0; k < functions - 2; ++k)
        parts[std::min(3, k / perBlock)] += libraryFunction(k);
    parts[0] += function("S", "stim.dat", {}, {QStringLiteral("S1"), QStringLiteral("DO8")}, {});
    // Here C5 is bound as a whole array, which the other functions never do, next to a single
    // element of C10.
    parts[3] += function("A", "Transfert", {},
                         {QStringLiteral("E1"), QStringLiteral("C5"), QStringLiteral("C10[2]"), QStringLiteral("PS1_C2_X")},
                         {});
    // The third part sits in a FOR inside the IF, after the second part; the first and the last
    // are plain blocks at the top level.
    return "<ST NOM=\"ST" + QByteArray::number(index) + "\" FULLSCREEN=\"0\" STATUSBAR=\"1\">" + block("DEBUT", {})
           + block("NORMAL", parts[0]) + block("IF", parts[1] + block("FOR", parts[2])) + block("NORMAL", parts[3])
           + block("FIN", {})
           + R"(<LISTECANAUXENREG NOMCANAL="E1" /><LISTECANAUXVISU NOMCANAL="C5" /><GRAPHES GENRE="Oscillo" TEMPSVISU="1" ECHELLEYAUTO="1" YMIN="0" YMAX="1" ECHELLEXAUTO="1" XMIN="0" XMAX="1"><COURBES NOMCANALORDO="E1" NOMCANALABSC="temps" COLOR="1" /></GRAPHES><DUMMYNODEST /></ST>)";
}

} // namespace

QByteArray largeProtocol(int trialTypes, int functionsPerTrialType)
{
    QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?><ROOT><EXPERIENCE FEG="1000" NBSESSIONS="0" NOM="grand"><DUMMYNODEEXPE /></EXPERIENCE><CTRLEAN AMPLITUDE="-10-10V" SEDIFF="SE" /><CTRLSAN AMPLITUDE="-10-10V" /><CTRLESNUM FE="1000" /><FORMATNOMFICHIERSSAVE UseNOMCANAL="1" UseNOMST="0" UseNOMSESSION="0" UseNUMSESSION="1" UseNUMESSAI="1" />)";
    xml += channels();
    // Trial types are numbered from 1. Their function index starts again at 0 each time, so they
    // differ in name alone.
    for (int st = 1; st <= trialTypes; ++st)
        xml += trialType(st, functionsPerTrialType);
    return xml + "</ROOT>";
}
