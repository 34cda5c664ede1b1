// The code of the document's channels in the real-time program: each one is
// read or written when the event counter reaches its next due sample, then
// its due sample moves on by its period.

#include "codegen/AssemblyContext.h"

#include "document/XMLClasses.h"
#include "hardware/InfoCanaux.h"
#include "platform/Error.h"
#include "platform/Numbers.h"
#include "settings/Configuration.h"

#include <QDir>
#include <QMap>

#include <array>

#include <cmath>

namespace tavilo::codegen {

using namespace document;
using hardware::TInfoCanaux;

QString codeReal(double value)
{
    return platform::formatReal(value, u'.');
}

// Shared by the periodic acquisition and by the functions that read at once, so both pass a
// channel's settings in the same way. The order of the six arguments is that of the Call_AnIn
// routine, with each minimum before its maximum.
QString analogReadCall(const TXMLEANType &input)
{
    return QStringLiteral("Call_AnIn(") + QString::number(input.NUMERO()) + u',' + QString::number(input.GAIN())
           + u',' + codeReal(input.AMIN()) + u',' + codeReal(input.AMAX()) + u',' + codeReal(input.UMIN()) + u','
           + codeReal(input.UMAX()) + u')';
}

QString AssemblyContext::libraryInclude(const QString &relativePath) const
{
    // RepRacine is joined as it stands, so it must already end with a separator; only the relative
    // part has its separators converted.
    return QStringLiteral("#INCLUDE ") + configuration.RepRacine + QDir::toNativeSeparators(relativePath);
}

void AssemblyContext::addLibrary(const QString &relativePath)
{
    lists.library << libraryInclude(relativePath) << QString();
}

void AssemblyContext::addLibraryOnce(const QString &relativePath)
{
    // The whole line is compared, so a file that addLibrary() or addRoutines() has already put in
    // the list counts as present too.
    const QString line = libraryInclude(relativePath);
    if (!lists.library.contains(line))
        lists.library << line << QString();
}

namespace {

const QString Empty;

// The channel's period (column 3 of its row).
QString periodOf(const AssemblyContext &context, const QString &name)
{
    const int row = context.table.indexOf(name);
    // A missing channel stops the assembly, because an empty period would leave an unfinished
    // addition in the generated code.
    if (row < 0) {
        throw Error(QStringLiteral("Le canal \"%1\" est absent de la table des canaux : son code ne peut pas "
                                   "être généré.")
                        .arg(name));
    }
    // The period stays text: the callers paste it after "+ " in the line that moves the due sample
    // on.
    return context.table.cell(TInfoCanaux::Period, row);
}

// Per system type, in the order of SystemKind (Pro, Gold, Pro2, Gold2,
// Pro2OldCards): a system include or a routine file of "Fonctions/Inf/",
// an empty text meaning nothing for that system.
using PerSystem = std::array<const char *, 5>;

// The access routines of one kind of channel, then an empty library line.
void addRoutines(AssemblyContext &context, const PerSystem &includes, const PerSystem &libraries)
{
    // An unknown system has no entry in the two arrays, so it must be excluded before its value
    // serves as an index. It still gets the empty library line.
    if (context.system != SystemKind::Unknown) {
        const size_t k = size_t(context.system);
        // An empty text begins with its terminating zero, so testing the first character is enough
        // to skip it.
        if (*includes[k])
            context.lists.addInclude(QStringLiteral("#INCLUDE ") + QLatin1String(includes[k]));
        if (*libraries[k])
            context.lists.library << context.libraryInclude(QStringLiteral("Fonctions/Inf/")
                                                            + QLatin1String(libraries[k]));
    }
    context.lists.library << Empty;
}

// "TAB_PARAM" carries the parameters between the PC and the process, each
// at the place its number gives.
void addParameterTable(AssemblyContext &context)
{
    // The map serves two purposes: it finds a number used twice and can name both channels, and it
    // keeps its keys sorted, so that lastKey() is the largest number.
    QMap<int, QString> numbers; // parameter number -> channel
    for (const TXMLCANINTType c : context.root.CANINT()) {
        // Channels of kind "PUR" live only inside the process. They have no place in the table,
        // and their number is not checked.
        if (c.GENRE() == QLatin1String("PUR"))
            continue;
        const double value = c.FENUMPAR();
        // Written as a negation so that a value that is not a number is refused as well, since
        // every comparison with it is false. 2.5 fails the floor test, and the upper limit keeps
        // the conversion to int in range.
        if (!(value >= 1.0) || value != std::floor(value) || value > 1.0e6) {
            throw Error(QStringLiteral("Le paramètre \"%1\" a le numéro %2 : un numéro de paramètre est un entier "
                                       "à partir de 1.")
                            .arg(c.NOM(), codeReal(value)));
        }
        const int number = int(value);
        // Two parameters with one number would read and write the same element, and the later
        // write-back would replace the earlier.
        if (numbers.contains(number)) {
            throw Error(QStringLiteral("Les paramètres \"%1\" et \"%2\" ont le même numéro %3 : chacun doit avoir "
                                       "le sien dans le tableau des paramètres.")
                            .arg(numbers.value(number), c.NOM())
                            .arg(number));
        }
        numbers.insert(number, c.NOM());
    }
    if (numbers.isEmpty())
        return;
    // Sized by the largest number, since the parameters are placed by their
    // numbers, not by their count.
    DeclarationList &decl = context.lists.declaration;
    decl.append(QStringLiteral("REM ******** Tableau de parametres"));
    decl.append(QStringLiteral("#DEFINE TAB_PARAM DATA_200"));
    // Parameters numbered 1, 2 and 7 give TAB_PARAM[7], although only three elements are used.
    decl.append(QStringLiteral("DIM TAB_PARAM[%1] AS FLOAT").arg(numbers.lastKey()));
    decl.append(Empty);
}

// Adds the routines, the voltage range, the input mode and then the periodic reading of each
// analog input. Without such inputs nothing is added, not even the routine files.
void addAnalogInputs(AssemblyContext &context)
{
    const TXMLEANTypeList inputs = context.root.EAN();
    if (inputs.isEmpty())
        return;
    ProgramLists &l = context.lists;
    addRoutines(context, {"ADWPAD.INC", "", "", "", ""},
                {"CALLANIN.INC", "CALLANINGold.INC", "CALLANINPro2.INC", "CALLANINGold2.INC",
                 "CALLANINPro2OldCards.INC"});

    l.declaration.append(QStringLiteral("REM ******** Dynamique Entrees analogiques"));
    const QString amplitude = context.root.CTRLEAN().AMPLITUDE();
    // Takes the maximum before the minimum, in the order the two definitions are written.
    const auto range = [&](const char *max, const char *min) {
        l.declaration.append(QStringLiteral("#DEFINE Analog_In_Max ") + QLatin1String(max));
        l.declaration.append(QStringLiteral("#DEFINE Analog_In_Min ") + QLatin1String(min));
    };
    if (amplitude == QLatin1String("-10-10V"))
        range("10.0", "-10.0");
    else if (amplitude == QLatin1String("-5-5V"))
        range("5.0", "-5.0");
    else if (amplitude == QLatin1String("0-10V"))
        range("10.0", "0.0");
    l.declaration.append(Empty);

    // The input mode is set once for the whole card, in the initialisation and only on the Pro
    // systems: the second argument is 0 for "SE" and 1 for any other setting.
    if (isProFamily(context.system)) {
        l.lowinit << (context.root.CTRLEAN().SEDIFF() == QLatin1String("SE")
                          ? QStringLiteral("SE_DIFF(1,0) '******** Mode entrées analogiques")
                          : QStringLiteral("SE_DIFF(1,1)'******** Mode entrées analogiques"));
    }

    // Each input gets three variables: its value, the index of its next due sample (Acquisition_)
    // and a flag (Nouveau_) that is 1 only during the events that bring a new sample. Functions
    // can test the flag to avoid using one sample twice.
    for (const TXMLEANType c : inputs) {
        const QString v = c.NOM();
        const QString p = periodOf(context, v);
        l.declaration.append(QStringLiteral("REM ******** Entree analogique : ") + v);
        l.declaration.append(QStringLiteral("DIM ") + v + QStringLiteral(" AS FLOAT"));
        l.declaration.append(QStringLiteral("DIM Acquisition_") + v + QStringLiteral(" AS LONG"));
        l.declaration.append(QStringLiteral("DIM Nouveau_") + v + QStringLiteral(" AS LONG"));
        l.declaration.append(Empty);
        // Starting at 0 makes the first event, where INDEX is 0, take a sample.
        l.lowinit << QStringLiteral("Acquisition_") + v + QStringLiteral(" = 0 '******** init acquisition ") + v;
        // With a period of 5 the input is read at INDEX 0, 5, 10 and so on. The test is an
        // equality, so the period must be a whole number of events above zero: with 0 the due
        // sample would stay behind INDEX and the input would be read only once.
        l.event << Empty << QStringLiteral("Nouveau_") + v + QStringLiteral(" = 0")
                << QStringLiteral("IF (INDEX = Acquisition_") + v + QStringLiteral(") THEN")
                << QStringLiteral("   ") + v + QStringLiteral(" = ") + analogReadCall(c)
                << QStringLiteral("   Acquisition_") + v + QStringLiteral(" = Acquisition_") + v + QStringLiteral(" + ") + p
                << QStringLiteral("   Nouveau_") + v + QStringLiteral(" = 1") << QStringLiteral("ENDIF");
    }
    l.event << Empty;
    l.lowinit << Empty;
}

// Works as the inputs do, but the writing goes to the output list, apart from the event code in
// which the blocks compute the values. There is no flag for new values here.
void addAnalogOutputs(AssemblyContext &context)
{
    const TXMLSANTypeList outputs = context.root.SAN();
    if (outputs.isEmpty())
        return;
    ProgramLists &l = context.lists;
    addRoutines(context, {"ADWPDA.INC", "", "ADwinPro2.inc", "", "ADwinPro2.inc"},
                {"CALLANOUT.INC", "CALLANOUTGold.INC", "CALLANOUTPro2.INC", "CALLANOUTGold2.INC", "CALLANOUT.INC"});

    l.declaration.append(QStringLiteral("'******** Dynamique Sorties analogiques"));
    // The range of the outputs is fixed at plus or minus 10, unlike that of the inputs, which
    // follows the document.
    l.declaration.append(QStringLiteral("#DEFINE Analog_Out_Max 10.0"));
    l.declaration.append(QStringLiteral("#DEFINE Analog_Out_Min -10.0"));
    l.declaration.append(Empty);
    for (const TXMLSANType c : outputs) {
        const QString v = c.NOM();
        const QString p = periodOf(context, v);
        l.declaration.append(QStringLiteral("REM ******** Sortie analogique : ") + v);
        l.declaration.append(QStringLiteral("DIM ") + v + QStringLiteral(" AS FLOAT"));
        l.declaration.append(QStringLiteral("DIM Generation_") + v + QStringLiteral(" AS LONG"));
        l.declaration.append(Empty);
        l.lowinit << QStringLiteral("Generation_") + v + QStringLiteral(" = 0 '******** init generation ") + v;
        // The channel's variable is sent as it is when the output falls due; between two due
        // samples, changes to it do not reach the card.
        l.output << QStringLiteral("IF (INDEX = Generation_") + v + QStringLiteral(") THEN")
                 << QStringLiteral("    Call_AnOut(") + QString::number(c.NUMERO()) + u',' + v + u')'
                 << QStringLiteral("    Generation_") + v + QStringLiteral(" = Generation_") + v + QStringLiteral(" + ") + p
                 << QStringLiteral("ENDIF") << Empty;
    }
    l.lowinit << Empty;
}

// One bit per digital output line, combined with a bitwise OR so that two
// outputs on one line set that bit once rather than carrying into the next.
void addDigitalDirections(AssemblyContext &context)
{
    const TXMLENUMTypeList inputs = context.root.ENUM();
    const TXMLSNUMTypeList outputs = context.root.SNUM();
    // Inputs alone are enough to go on: the direction lines are then written with no output bit
    // set.
    if (inputs.isEmpty() && outputs.isEmpty())
        return;
    QStringList &lowinit = context.lists.lowinit;
    lowinit << QStringLiteral("REM ******** Configuration Entrees/Sorties numeriques");
    switch (context.system) {
    case SystemKind::Pro:
    case SystemKind::Pro2OldCards: {
        quint32 low = 0, high = 0;
        for (const TXMLSNUMType c : outputs) {
            const int n = c.NUMERO();
            // Checked before the shifts, which are undefined in C++ for a negative count or one of
            // 32 and more.
            if (n < 1 || n > 32) {
                throw Error(QStringLiteral("La sortie numérique \"%1\" est sur la ligne %2 : les lignes vont de 1 à 32.")
                                .arg(c.NOM())
                                .arg(n));
            }
            if (n <= 16)
                low |= 1u << (n - 1);
            else
                high |= 1u << (n - 17);
        }
        lowinit << QStringLiteral("DIGPROG1(1,%1)").arg(low) << QStringLiteral("DIGPROG2(1,%1)").arg(high);
        break;
    }
    case SystemKind::Gold:
    // On the Gold systems the setting is fixed and does not depend on the lines the channels use.
    case SystemKind::Gold2:
        lowinit << QStringLiteral("CONF_DIO(1100b)");
        break;
    case SystemKind::Pro2: {
        int groups = 0;
        for (const TXMLSNUMType c : outputs) {
            const int n = c.NUMERO();
            groups |= n < 9 ? 1 : n <= 16 ? 2 : n <= 24 ? 4 : 8;
        }
        lowinit << QStringLiteral("P2_DIGPROG(1,%1)").arg(groups);
        break;
    }
    case SystemKind::Unknown:
        break;
    }
    lowinit << Empty;
}

// Digital inputs are read, and digital outputs written, all together at the
// period of the last one in document order.
struct DigitalCode
{
    const char *counter;      // "Acquisition_ENUM", "Generation_SNUM"
    const char *initialising; // "acquisition ENUM" ...
    const char *heading;      // the declarations' comment
    PerSystem libraries;
    // A plain function pointer: the lambdas given for it must not capture anything. It returns the
    // line that reads or writes one channel, without indentation.
    QString (*access)(const QString &name, int number); // one channel's line
    bool output;                                        // in the output list rather than EVENT
};

// A template because the input and output lists are different types; all that is asked of a
// channel is its NOM and NUMERO.
template <class List>
void addDigitalChannels(AssemblyContext &context, const List &channels, const DigitalCode &code)
{
    if (channels.isEmpty())
        return;
    ProgramLists &l = context.lists;
    addRoutines(context, {"ADWPDIO.INC", "", "ADwinPro2.inc", "", "ADwinPro2.inc"}, code.libraries);
    const QString counter = QLatin1String(code.counter);
    l.lowinit << counter + QStringLiteral(" = 0 '******** init ") + QLatin1String(code.initialising);
    l.declaration.append(QStringLiteral("REM ******** ") + QLatin1String(code.heading));
    l.declaration.append(QStringLiteral("DIM ") + counter + QStringLiteral(" AS LONG"));
    // A reference, so that the lines go straight into the chosen list of the context.
    QStringList &target = code.output ? l.output : l.event;
    target << QStringLiteral("IF (INDEX = ") + counter + QStringLiteral(") THEN");
    // Overwritten by each channel, so with periods 10 and then 4 the whole group runs every 4
    // events. periodOf() is still called for each one, which reports any channel missing from the
    // table.
    QString lastPeriod;
    for (const auto c : channels) {
        const QString v = c.NOM();
        lastPeriod = periodOf(context, v);
        l.declaration.append(QStringLiteral("DIM ") + v + QStringLiteral(" AS LONG"));
        target << QStringLiteral("   ") + code.access(v, c.NUMERO());
    }
    l.declaration.append(Empty);
    // One counter and one IF enclose all the channels of the group. The list is known not to be
    // empty here, so a period has been found.
    target << QStringLiteral("   ") + counter + QStringLiteral(" = ") + counter + QStringLiteral(" + ") + lastPeriod
           << QStringLiteral("ENDIF") << Empty;
    l.lowinit << Empty;
}

void addDigitalInputs(AssemblyContext &context)
{
    addDigitalChannels(context, context.root.ENUM(),
                       {"Acquisition_ENUM", "acquisition ENUM", "Entrees numeriques",
                        {"CALLDIGIN.INC", "CALLDIGINGold.INC", "CALLDIGINPro2.INC", "CALLDIGINGold2.INC",
                         "CALLDIGINPro2OldCards.INC"},
                        [](const QString &v, int number) {
                            return v + QStringLiteral(" = Call_DigIn(") + QString::number(number) + u')';
                        },
                        false});
}

void addDigitalOutputs(AssemblyContext &context)
{
    addDigitalChannels(context, context.root.SNUM(),
                       {"Generation_SNUM", "generation SNUM", "Sorties numeriques",
                        {"CALLDIGOUT.INC", "CALLDIGOUTGold.INC", "CALLDIGOUTPro2.INC", "CALLDIGOUTGold2.INC",
                         "CALLDIGOUT.INC"},
                        [](const QString &v, int number) {
                            return QStringLiteral("Call_DigOut(") + QString::number(number) + u',' + v + u')';
                        },
                        true});
}

// Two cases: a parameter takes its value from TAB_PARAM at start-up and gives it back at the end,
// while a "PUR" channel gets its own storage and a due sample, like an analog input.
void addInternalChannels(AssemblyContext &context)
{
    ProgramLists &l = context.lists;
    for (const TXMLCANINTType c : context.root.CANINT()) {
        const QString v = c.NOM();
        const int row = context.table.indexOf(v);
        // periodOf() throws for a channel without a row, so the negative row never reaches the
        // cell() calls below.
        if (row < 0)
            periodOf(context, v); // reports the missing row
        if (context.table.cell(TInfoCanaux::InternalKind, row) != QLatin1String("PUR")) {
            // addParameterTable() has already refused fractional and out-of-range numbers, so the
            // conversion loses nothing. That is one reason it runs first.
            const QString number = QString::number(qint64(c.FENUMPAR()));
            l.declaration.append(QStringLiteral("REM ******** Paramètre : ") + v);
            l.declaration.append(QStringLiteral("DIM ") + v
                                 + (context.table.cell(TInfoCanaux::ValueType, row) == QLatin1String("float")
                                        ? QStringLiteral(" AS FLOAT")
                                        : QStringLiteral(" AS LONG")));
            l.lowinit << v + QStringLiteral(" = TAB_PARAM[") + number + QStringLiteral("] '******** init param ") + v;
            // The final value goes back to the same element it was read from, where the PC can
            // find what the process made of it.
            l.finish << QStringLiteral("TAB_PARAM[") + number + QStringLiteral("] = ") + v
                            + QStringLiteral("'******** maj param ") + v;
        } else {
            const int size = c.TAILLE();
            // A size of 1 declares a plain variable, "DIM v AS LONG"; a size of 100 declares the
            // array "DIM v[100] AS LONG".
            const bool scalar = size == 1;
            const QString type = c.FORMAT() == QLatin1String("Flottant") ? QStringLiteral(" AS FLOAT")
                                                                          : QStringLiteral(" AS LONG");
            l.declaration.append((scalar ? QStringLiteral("REM ******** Canal interne (scalaire) : ")
                                         : QStringLiteral("REM ******** Canal interne (tableau) : "))
                                 + v);
            l.declaration.append(QStringLiteral("DIM ") + v
                                 + (scalar ? QString() : u'[' + QString::number(size) + u']') + type);
            l.declaration.append(QStringLiteral("DIM Acquisition_") + v + QStringLiteral(" AS LONG"));
            l.declaration.append(QStringLiteral("DIM Nouveau_") + v + QStringLiteral(" AS LONG"));
            l.lowinit << QStringLiteral("Acquisition_") + v + QStringLiteral(" = 0 '******** init acquisition ") + v;
            const QString p = context.table.cell(TInfoCanaux::Period, row);
            // Only the due sample and the flag are handled here: no value is read, since no
            // hardware lies behind the channel. The code of the functions has to fill it.
            l.event << Empty << QStringLiteral("Nouveau_") + v + QStringLiteral(" = 0")
                    << QStringLiteral("IF (INDEX = Acquisition_") + v + QStringLiteral(") THEN")
                    << QStringLiteral("   Acquisition_") + v + QStringLiteral(" = Acquisition_") + v
                           + QStringLiteral(" + ") + p
                    << QStringLiteral("   Nouveau_") + v + QStringLiteral(" = 1") << QStringLiteral("ENDIF");
        }
        l.declaration.append(Empty);
        l.event << Empty;
        l.lowinit << Empty;
    }
}

} // namespace

// The order counts. The parameter table comes first, because its checks protect
// addInternalChannels(), which uses its TAB_PARAM name. The digital directions are added before
// the digital channels, so their set-up lines come earlier in the initialisation. All steps share
// the lists of the context.
void addChannelCode(AssemblyContext &context)
{
    addParameterTable(context);
    addAnalogInputs(context);
    addAnalogOutputs(context);
    addDigitalDirections(context);
    addDigitalInputs(context);
    addDigitalOutputs(context);
    addInternalChannels(context);
}

} // namespace tavilo::codegen
