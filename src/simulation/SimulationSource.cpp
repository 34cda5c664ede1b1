// The Pascal counterpart of the ADbasic program of a trial type: the same
// blocks and function code (the PASCAL sections of the code expansion),
// collected in eleven lists and wrapped in the procedures INIT, EVENT and
// FINISH that the blocks DEBUT and FIN frame.

#include "simulation/SimulationSource.h"

#include "codegen/DescriptionFile.h"
#include "hardware/ChannelTable.h"
#include "hardware/InfoCanaux.h"
#include "platform/Error.h"
#include "settings/Configuration.h"
#include "simulation/ModelAccess.h"

#include <QSet>

namespace tavilo::simulation {

using namespace document;
using hardware::TInfoCanaux;

namespace {

// Builds the text of a Pascal library from a trial type of the document. A builder checks the
// trial type and its channels, then appends code to separate lists: channels and serial sensors
// first, then the blocks, visited recursively with their functions expanded on the way. Blocks of
// genre DEBUT and FIN are closed last, once the lists they enclose are complete, and the lists are
// joined in the order Pascal needs. Each item carries an index naming the block, function or
// sensor it came from, so a line of the written file can be traced back to its origin.
const QString Debut = QStringLiteral("DEBUT");
const QString Fin = QStringLiteral("FIN");
const QString Normal = QStringLiteral("NORMAL");

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Reserved words of the Pascal dialect the libraries are compiled in, and
// the names the generated library declares itself; compared in upper case,
// as Pascal compares names.
const QSet<QString> &takenNames()
{
    // Built on the first call and kept for the life of the program; later calls just return the
    // same set. Words added here must be in upper case, since the lookup converts the candidate to
    // upper case and not the set.
    static const QSet<QString> names = [] {
        QSet<QString> set;
        for (const char *word :
             {"AND", "ARRAY", "AS", "ASM", "BEGIN", "CASE", "CLASS", "CONST", "CONSTRUCTOR", "DESTRUCTOR",
              "DISPINTERFACE", "DIV", "DO", "DOWNTO", "ELSE", "END", "EXCEPT", "EXPORTS", "FILE",
              "FINALIZATION", "FINALLY", "FOR", "FUNCTION", "GOTO", "IF", "IMPLEMENTATION", "IN", "INHERITED",
              "INITIALIZATION", "INLINE", "INTERFACE", "IS", "LABEL", "LIBRARY", "MOD", "NIL", "NOT",
              "OBJECT", "OF", "OPERATOR", "OR", "OUT", "PACKED", "PROCEDURE", "PROGRAM", "PROPERTY", "RAISE",
              "RECORD", "REPEAT", "RESOURCESTRING", "SET", "SHL", "SHR", "STRING", "THEN", "THREADVAR", "TO",
              "TRY", "TYPE", "UNIT", "UNTIL", "USES", "VAR", "WHILE", "WITH", "XOR",
              // declared by the library, its units and its frame
              "FEG", "TEMPS", "INDEX", "TAB_DATA", "TAB_PARAM", "REALTIME_LOOP_STATE", "NMAX", "RLS_STOPPED",
              "RLS_INIT", "RLS_EVENT", "RLS_FINISH", "TTAB_DATA_PARAM", "INIT", "EVENT", "FINISH",
              "LIBRARYPROC", "DLLPROC", "MATH", "SYSUTILS", "TAVILIB", "STIMULICLASS", "TSTIMULI",
              "TSTIMULUS", "DOUBLE", "INTEGER", "ROUND", "TRUNC"})
            set.insert(QLatin1String(word));
        return set;
    }();
    return names;
}

// Turns the yes or no answer of isPascalVariableName into an error that names the channel and
// tells the user to rename it. Channel names are written unchanged into the generated code, so a
// bad one would otherwise surface as a Pascal compile error.
void checkVariableName(const QString &name)
{
    if (!isPascalVariableName(name)) {
        throw Error(QStringLiteral("Le nom du canal %1 ne peut pas servir de nom de variable dans le code de "
                                   "simulation : un nom commence par une lettre sans accent ou « _ », ne "
                                   "contient que des lettres sans accent, des chiffres et « _ », et n'est ni un "
                                   "mot réservé du Pascal ni un nom que la simulation déclare elle-même (FEG, "
                                   "TEMPS, INDEX, ...). Renommez le canal pour simuler.")
                        .arg(quoted(name)));
    }
}

// A trial type with its top-level blocks copied into a list, so that they can be indexed and
// walked several times: by addSerialSensors, by the visit loop and by closeFrames.
struct TrialTypeFrame
{
    TXMLSTType trialType;
    QList<TXMLBLOCType> topBlocks;
};

// Finds the trial type at a position counted from 1 and checks the structure the builder relies
// on. With 2 trial types, positions 1 and 2 are accepted, while 0 and 3 throw.
TrialTypeFrame trialTypeAt(const TXMLROOTType &root, int position)
{
    const int count = root.ST().Count();
    if (position < 1 || position > count) {
        throw Error(QStringLiteral("La séquence type n°%1 n'existe pas : le document en compte %2.")
                        .arg(position)
                        .arg(count));
    }
    // Items counts from 0 while the position counts from 1, hence the subtraction: position 1
    // reads item 0.
    TrialTypeFrame frame{root.ST().Items(position - 1), {}};
    for (const TXMLBLOCType block : frame.trialType.BLOC())
        frame.topBlocks << block;
    const QString name = quoted(frame.trialType.NOM());
    // DEBUT has to come first because visit appends its opening code as the first item of m_init,
    // and closeFrames later cuts the list after exactly that item. The emptiness test must stay in
    // front of the call to front().
    if (frame.topBlocks.isEmpty() || frame.topBlocks.front().GENRE() != Debut) {
        throw Error(QStringLiteral("La séquence type %1 ne commence pas par son bloc DEBUT, qui porte "
                                   "l'en-tête de la procédure INIT : sa simulation ne peut pas être générée.")
                        .arg(name));
    }
    // FIN may stand anywhere among the top-level blocks; one nested inside another block is not
    // counted. Without it nothing would supply the opening and closing code of the last procedure.
    const bool hasFin = std::any_of(frame.topBlocks.begin(), frame.topBlocks.end(),
                                    [](const TXMLBLOCType &block) { return block.GENRE() == Fin; });
    if (!hasFin) {
        throw Error(QStringLiteral("La séquence type %1 n'a pas de bloc FIN, qui porte la procédure FINISH "
                                   "et la fin de la bibliothèque : sa simulation ne peut pas être générée.")
                        .arg(name));
    }
    return frame;
}

// Runs before any list is filled, so a bad name or format stops the generation early. For an array
// channel the bare name is checked, without the [1] suffix its rows carry in the channel table.
void checkChannels(const TXMLROOTType &root)
{
    for (const TXMLEANType c : root.EAN())
        checkVariableName(c.NOM());
    for (const TXMLSANType c : root.SAN())
        checkVariableName(c.NOM());
    for (const TXMLENUMType c : root.ENUM())
        checkVariableName(c.NOM());
    for (const TXMLSNUMType c : root.SNUM())
        checkVariableName(c.NOM());
    for (const TXMLCANINTType c : root.CANINT()) {
        // An internal channel needs a second check because addInternalChannels treats anything
        // other than "Flottant" as INTEGER; an unknown format would otherwise be typed as an
        // integer without notice. The comparison is case-sensitive.
        checkVariableName(c.NOM());
        const QString format = c.FORMAT();
        if (format != QLatin1String("Flottant") && format != QLatin1String("Entier")) {
            throw Error(QStringLiteral("Le canal interne %1 a le format %2 : seuls les formats \"Flottant\" et "
                                       "\"Entier\" peuvent être simulés. Corrigez son format pour simuler.")
                            .arg(quoted(c.NOM()), quoted(format)));
        }
    }
}

// A list of the generation: its items, each with the origin it was
// appended under (an index into the builder's origins, -1 for the frame
// and the channels' code).
class Lines
{
public:
    // Takes the address of the origin index, not its value, so each append records whatever origin
    // is current at that moment. The integer must outlive the list.
    explicit Lines(const int *currentOrigin)
        : m_current(currentOrigin)
    {
    }

    Lines &operator<<(const QString &line)
    {
        // The text and its origin are always added together: text and origins keep the same
        // length, and entry i of one describes entry i of the other. Every operation of the class
        // has to preserve this.
        text << line;
        origins << *m_current;
        return *this;
    }
    Lines &operator<<(const QStringList &lines)
    {
        for (const QString &line : lines)
            *this << line;
        return *this;
    }
    // Joining two lists copies the origins already recorded instead of stamping the current one,
    // so the labels survive the reordering in closeFrames and the final assembly in build.
    Lines &operator<<(const Lines &other)
    {
        text << other.text;
        origins << other.origins;
        return *this;
    }
    void prepend(const QString &line)
    {
        text.prepend(line);
        origins.prepend(*m_current);
    }
    // Compares whole items exactly, including spaces and letter case: "X : DOUBLE;" and "x :
    // DOUBLE;" count as different lines here, although Pascal sees the same declaration.
    bool contains(const QString &line) const { return text.contains(line); }
    bool isEmpty() const { return text.isEmpty(); }
    // Cuts the same range out of both lists so they stay aligned. A count of -1 takes everything
    // from the given index to the end.
    Lines mid(qsizetype from, qsizetype count = -1) const
    {
        Lines part(m_current);
        part.text = text.mid(from, count);
        part.origins = origins.mid(from, count);
        return part;
    }

    QStringList text;
    QList<int> origins;

private:
    const int *m_current;
};

// Holds the state of one generation. The lists only grow and are never reset, so each generation
// needs its own builder. It must not be copied, because the lists point at the m_origin of the
// builder they were created in.
class SourceBuilder
{
public:
    SourceBuilder(const TXMLROOTType &root, int position, const SourceSettings &settings)
        : m_root(root)
        , m_position(position)
        , m_settings(settings)
        , m_feg(root.EXPERIENCE().FEG())
        , m_table(simulationChannelTable(root, settings.nbProcess, settings.numProcess))
        , m_expansion{settings.descriptionDirectory, settings.systemType}
    {
    }

    // Fills the lists in a fixed order, then joins them. Within a list, the order of the calls is
    // the order of the generated statements, so moving a call changes what the Pascal code does
    // and not just its layout.
    AnnotatedSource build()
    {
        TrialTypeFrame frame = trialTypeAt(m_root, m_position);
        checkChannels(m_root);

        // Carries the VAR keyword that opens the declaration section, so it must be the first item
        // of m_declarations; the later entries are bare declarations that continue it.
        m_declarations << QStringLiteral("VAR  FEG : DOUBLE;");
        m_initial << QStringLiteral(" ") << QStringLiteral("FEG := ") + QString::number(m_feg) + QLatin1Char(';');
        // INDEX counts samples from 1, so one is taken off to start the time at zero. With FEG at
        // 1000, index 1 gives 0 and index 1001 gives 1.
        m_acquisition << QStringLiteral(" ") << QStringLiteral("Temps := (INDEX-1)/FEG;") << QStringLiteral(" ");
        addAnalogInputs();
        addAnalogOutputs();
        addDigitalInputs();
        addDigitalOutputs();
        addInternalChannels();
        // Comes after the channels and before the blocks, so the sensors' code stands behind the
        // channel reads in m_acquisition and ahead of the code of the blocks that may use its
        // results.
        addSerialSensors(frame);
        // Closes the m_initial part. closeFrames places the functions' LOWINIT lines and the code
        // of the DEBUT block behind it, so they run after this assignment.
        m_initial << QStringLiteral("REALTIME_LOOP_STATE := RLS_EVENT;") << QStringLiteral(" ");

        int number = 0;
        for (const TXMLBLOCType &block : frame.topBlocks)
            visit(block, 0, QString::number(++number));
        // Must follow the whole visit: the closing code depends on m_stimulusCleanUp, and the
        // split of m_init needs the opening item that visit puts there.
        closeFrames(frame);

        m_declarations << QStringLiteral("     TEMPS : DOUBLE;") << QStringLiteral(" ");
        // Stimulus functions need an extra procedure for their clean-up. It runs the collected
        // statements twice, first as they are and then with FreeValues replaced by Free, so
        // "S1.FreeValues;" is followed by "S1.Free;". The values have to go first, while the
        // objects that hold them still exist.
        if (!m_stimulusCleanUp.isEmpty()) {
            QString objects = m_stimulusCleanUp;
            objects.replace(QLatin1String("FreeValues"), QLatin1String("Free"));
            m_subroutines << QStringLiteral(" ") << QStringLiteral("PROCEDURE LibraryProc(Reason : integer);")
                          << QStringLiteral("BEGIN") << QStringLiteral("  IF Reason = 0 THEN")
                          << QStringLiteral("  BEGIN") << QStringLiteral("    ") + m_stimulusCleanUp
                          << QStringLiteral("    ") + objects << QStringLiteral("  END;") << QStringLiteral("END;")
                          << QStringLiteral(" ");
        }

        Lines source(&m_origin);
        // Built this late because the USES clause depends on whether any stimulus clean-up was
        // collected. All origin scopes have ended by now, so the header's lines get the origin -1.
        source << header();
        // Declarations must precede the code that uses them, so the subroutines come before the
        // procedures. Acquisition is followed by generation, so outputs are written after the
        // blocks have computed their values for the sample.
        source << m_includes << m_imports << m_declarations << m_subroutines << m_library << m_init
               << m_acquisition << m_generation << m_finish;
        AnnotatedSource result;
        result.lines = source.text;
        result.origins.reserve(source.origins.size());
        // Replaces each index by its text. Items of the frame and of the channels have -1 and get
        // an empty string, which keeps origins as long as lines.
        for (const int origin : std::as_const(source.origins))
            result.origins << (origin < 0 ? QString() : m_originTexts.at(origin));
        return result;
    }

private:
    QStringList header() const
    {
        const QString uses =
            m_stimulusCleanUp.isEmpty()
                ? QStringLiteral("USES MATH, SysUtils, taviLib;")
                : QStringLiteral("USES MATH, SysUtils, taviLib, StimuliClass in '")
                      + QString(m_settings.rootDirectory).replace(QLatin1Char('\''), QStringLiteral("''"))
                      + QStringLiteral("StimuliClass.pas';");
        return {QStringLiteral("Library ST") + QString::number(m_position) + QLatin1Char(';'),
                QStringLiteral(" "),
                uses,
                QStringLiteral(" "),
                QStringLiteral("CONST NMAX = 1024;"),
                QStringLiteral("      RLS_STOPPED = -1;"),
                QStringLiteral("      RLS_INIT  =  0;"),
                QStringLiteral("      RLS_EVENT   =  1;"),
                QStringLiteral("      RLS_FINISH  =  2;"),
                QStringLiteral(" "),
                QStringLiteral("TYPE TTAB_DATA_PARAM  = array[1..NMAX] of DOUBLE;"),
                QStringLiteral(" ")};
    }

    // Looks a channel up by its exact name in the table and throws when it is absent, so callers
    // can pass the result to cell without testing for -1.
    int row(const QString &name) const
    {
        const int r = m_table.indexOf(name);
        if (r < 0) {
            throw Error(QStringLiteral("Le canal %1 manque à la table des canaux : la simulation ne peut pas "
                                       "être générée.")
                            .arg(quoted(name)));
        }
        return r;
    }
    QString cell(int column, int r) const { return m_table.cell(column, r); }

    // Gives every analog input its own counter, holding the next sample index at which to read. It
    // starts at 1 and grows by the period, so a period of 5 reads at samples 1, 6 and 11. Between
    // reads the variable keeps its last value.
    void addAnalogInputs()
    {
        for (const TXMLEANType c : m_root.EAN()) {
            const int r = row(c.NOM());
            const QString v = cell(TInfoCanaux::Name, r);
            const QString i = cell(TInfoCanaux::DataIndex, r);
            const QString p = cell(TInfoCanaux::Period, r);
            m_declarations << QStringLiteral("     ") + v + QStringLiteral(" : DOUBLE;")
                           << QStringLiteral("     Acquisition_") + v + QStringLiteral(" : INTEGER;")
                           << QStringLiteral("     Nouveau_") + v + QStringLiteral(" : INTEGER;");
            m_initial << QStringLiteral("Acquisition_") + v + QStringLiteral(" := 1;");
            // The flag is cleared at every sample and raised only when a value is read, so code
            // further on can tell a fresh value from a held one. The mixed case of Acquisition_
            // and acquisition_ is harmless, as Pascal ignores case.
            m_acquisition << QStringLiteral("Nouveau_") + v + QStringLiteral(" := 0;")
                          << QStringLiteral("IF (index = Acquisition_") + v + QStringLiteral(") THEN BEGIN")
                          << QStringLiteral("   ") + v + QStringLiteral(" := TAB_DATA[") + i + QStringLiteral("];")
                          << QStringLiteral("   acquisition_") + v + QStringLiteral(" := acquisition_") + v
                                 + QLatin1Char('+') + p + QLatin1Char(';')
                          << QStringLiteral("   Nouveau_") + v + QStringLiteral(" := 1;") << QStringLiteral("END;")
                          << QString();
        }
    }

    // Mirrors addAnalogInputs with a counter per output, but its code goes to m_generation. The
    // value written to TAB_DATA is therefore the one the blocks left in the variable during the
    // same sample.
    void addAnalogOutputs()
    {
        for (const TXMLSANType c : m_root.SAN()) {
            const int r = row(c.NOM());
            const QString v = cell(TInfoCanaux::Name, r);
            const QString i = cell(TInfoCanaux::DataIndex, r);
            const QString p = cell(TInfoCanaux::Period, r);
            m_declarations << QStringLiteral("     ") + v + QStringLiteral(" : DOUBLE;")
                           << QStringLiteral("     Generation_") + v + QStringLiteral(" : INTEGER;");
            m_initial << QStringLiteral("Generation_") + v + QStringLiteral(" := 1;");
            m_generation << QStringLiteral("IF (index = Generation_") + v + QStringLiteral(") THEN BEGIN")
                         << QStringLiteral("   TAB_DATA[") + i + QStringLiteral("] := ") + v + QLatin1Char(';')
                         << QStringLiteral("   generation_") + v + QStringLiteral(" := generation_") + v
                                + QLatin1Char('+') + p + QLatin1Char(';')
                         << QStringLiteral("END;") << QString();
        }
    }

    // All digital inputs share a single counter and are read together in one IF block. With no
    // such channel nothing is emitted, neither counter nor empty block.
    void addDigitalInputs()
    {
        const TXMLENUMTypeList channels = m_root.ENUM();
        if (channels.isEmpty())
            return;
        m_declarations << QStringLiteral("     Acquisition_ENUM : INTEGER;");
        m_initial << QStringLiteral("Acquisition_ENUM := 1;");
        m_acquisition << QStringLiteral("IF (index=acquisition_ENUM) THEN BEGIN");
        QString firstPeriod;
        for (const TXMLENUMType c : channels) {
            const int r = row(c.NOM());
            const QString v = cell(TInfoCanaux::Name, r);
            // The shared counter can advance by just one amount, so the period of the first
            // channel is kept and applied to the whole group.
            if (firstPeriod.isNull())
                firstPeriod = cell(TInfoCanaux::Period, r);
            m_declarations << QStringLiteral("     ") + v + QStringLiteral(" : INTEGER;");
            // Pascal does not assign a real to an INTEGER variable without a conversion, hence the
            // Round around the table value.
            m_acquisition << QStringLiteral("   ") + v + QStringLiteral(" := Round(TAB_DATA[")
                                 + cell(TInfoCanaux::DataIndex, r) + QStringLiteral("]);");
        }
        m_acquisition << QStringLiteral("   acquisition_ENUM := acquisition_ENUM +") + firstPeriod + QLatin1Char(';')
                      << QStringLiteral("END;") << QString();
    }

    // Groups the digital outputs as addDigitalInputs groups the inputs: one counter, stepped by
    // the first channel's period. No conversion is needed in this direction, since Pascal accepts
    // an integer where a real is expected.
    void addDigitalOutputs()
    {
        const TXMLSNUMTypeList channels = m_root.SNUM();
        if (channels.isEmpty())
            return;
        m_declarations << QStringLiteral("     generation_SNUM : INTEGER;");
        m_initial << QStringLiteral("generation_SNUM := 1;");
        m_generation << QStringLiteral("IF (index=generation_SNUM) THEN BEGIN");
        QString firstPeriod;
        for (const TXMLSNUMType c : channels) {
            const int r = row(c.NOM());
            const QString v = cell(TInfoCanaux::Name, r);
            if (firstPeriod.isNull())
                firstPeriod = cell(TInfoCanaux::Period, r);
            m_declarations << QStringLiteral("     ") + v + QStringLiteral(" : INTEGER;");
            m_generation << QStringLiteral("   TAB_DATA[") + cell(TInfoCanaux::DataIndex, r) + QStringLiteral("] := ")
                                + v + QLatin1Char(';');
        }
        m_generation << QStringLiteral("   generation_SNUM := generation_SNUM+") + firstPeriod + QLatin1Char(';')
                     << QStringLiteral("END;") << QString();
    }

    void addInternalChannels()
    {
        for (const TXMLCANINTType c : m_root.CANINT()) {
            const QString name = c.NOM();
            // A size of zero or less is treated as 1, so the channel becomes a plain variable and
            // no array with an empty range is declared.
            const int size = std::max(1, c.TAILLE());
            const QString type = c.FORMAT() == QLatin1String("Flottant") ? QStringLiteral("DOUBLE")
                                                                         : QStringLiteral("INTEGER");
            // Arrays have a table row per element, named with its index, and the first one
            // supplies the slot, period and kind for the whole array. A channel T of size 3 is
            // looked up as T[1].
            const int r = row(size == 1 ? name : name + QStringLiteral("[1]"));
            const QString v = cell(TInfoCanaux::Name, r);
            const int i = cell(TInfoCanaux::DataIndex, r).toInt();
            const QString p = cell(TInfoCanaux::Period, r);
            // The kind "PUR" marks a channel the blocks compute and the simulation writes back at
            // its period; any other kind is read as a parameter. The type derived from the format
            // matters only to the first case, as parameters are always declared DOUBLE.
            if (cell(TInfoCanaux::InternalKind, r) == QLatin1String("PUR"))
                addComputedChannel(name, size, type, v, i, p);
            else
                addParameter(name, size, v, i);
        }
    }

    // Spreads one channel over both halves of the sample. The acquisition part raises the Nouveau_
    // flag when the channel is due, the blocks then compute the value, and the generation part
    // tests the flag and stores the result. The flag thus links the two parts without a second
    // counter.
    void addComputedChannel(const QString &name, int size, const QString &type, const QString &v, int i,
                            const QString &p)
    {
        m_declarations << (size == 1 ? QStringLiteral("     ") + name + QStringLiteral(" : ") + type + QLatin1Char(';')
                                     : QStringLiteral("     ") + name + QStringLiteral(" : array[1..")
                                           + QString::number(size) + QStringLiteral("] OF ") + type + QLatin1Char(';'))
                       << QStringLiteral("     Nouveau_") + name + QStringLiteral(" : INTEGER;")
                       << QStringLiteral("     Acquisition_") + name + QStringLiteral(" : INTEGER;");
        m_initial << QStringLiteral("Acquisition_") + name + QStringLiteral(" := 1;");
        m_acquisition << QStringLiteral("Nouveau_") + name + QStringLiteral(" := 0;")
                      << QStringLiteral("IF (index = acquisition_") + name + QStringLiteral(") THEN BEGIN")
                      << QStringLiteral("   acquisition_") + name + QStringLiteral(" := acquisition_") + name
                             + QLatin1Char('+') + p + QLatin1Char(';')
                      << QStringLiteral("   Nouveau_") + name + QStringLiteral(" := 1;") << QStringLiteral("END;")
                      << QString();
        m_generation << QStringLiteral("IF (nouveau_") + name + QStringLiteral(" = 1) THEN BEGIN");
        if (size == 1) {
            m_generation << QStringLiteral("   TAB_DATA[") + QString::number(i) + QStringLiteral("] := ") + v
                                + QLatin1Char(';');
        } else {
            // Elements count from 1 and their slots follow on from the first, hence the minus one:
            // with i = 7 and size 3, elements 1, 2 and 3 go to TAB_DATA[7], [8] and [9]. The bare
            // name is used because v already contains the index [1].
            for (int k = 1; k <= size; ++k) {
                m_generation << QStringLiteral("   TAB_DATA[") + QString::number(i + k - 1) + QStringLiteral("] := ")
                                    + name + QLatin1Char('[') + QString::number(k) + QStringLiteral("];");
            }
        }
        m_generation << QStringLiteral("END;") << QString();
    }

    // A parameter is read once, in INIT. An array of parameters is declared
    // as an array and read element by element (its elements' slots follow
    // each other from the first one's).
    void addParameter(const QString &name, int size, const QString &v, int i)
    {
        // The scalar case returns early; v is the variable's name here, whereas for an array it
        // would be the first element's.
        if (size == 1) {
            m_declarations << QStringLiteral("     ") + v + QStringLiteral(" : DOUBLE;");
            m_initial << v + QStringLiteral(" := TAB_PARAM[") + QString::number(i) + QStringLiteral("];");
            return;
        }
        m_declarations << QStringLiteral("     ") + name + QStringLiteral(" : array[1..") + QString::number(size)
                              + QStringLiteral("] OF DOUBLE;");
        for (int k = 1; k <= size; ++k) {
            m_initial << name + QLatin1Char('[') + QString::number(k) + QStringLiteral("] := TAB_PARAM[")
                             + QString::number(i + k - 1) + QStringLiteral("];");
        }
    }

    // Maps the sensor system named in the document to the description file of its function. The
    // match is exact, and an unlisted system yields an empty name.
    static QString sensorFunctionFile(const QString &system)
    {
        if (system == QLatin1String("Polhemus"))
            return QStringLiteral("polhemus");
        if (system == QLatin1String("Bird"))
            return QStringLiteral("fob");
        if (system == QLatin1String("SummaGrid IV"))
            return QStringLiteral("SummaGridIV");
        return {};
    }

    // Each serial sensor brings its code through a function built for it in
    // the trial type's second block, expanded, and removed again.
    void addSerialSensors(const TrialTypeFrame &frame)
    {
        int k = 0;
        for (const TXMLPSERIEType port : m_root.PSERIE()) {
            ++k;
            const TXMLBLOCType host = frame.topBlocks.value(1, frame.topBlocks.front());
            TXMLFONCTIONTypeList functions = host.FONCTION();
            // The function leaves the document as it came: an unmodified
            // document stays unmodified.
            document::DomState *state = host.domState();
            // Read before Add touches the document, so it records the state as the caller left it.
            const bool wasModified = state && state->modified;
            TXMLFONCTIONType function = functions.Add();
            // Remembers where the temporary function landed, at the end of the list, so that the
            // guard below can delete that same entry.
            const int position = functions.Count() - 1;
            // Undoes the insertion in its destructor, so the temporary function also disappears
            // when expandFunction or another call throws. The modified flag is cleared only if it
            // was not set beforehand; earlier changes by the user stay marked.
            struct Remove
            {
                TXMLFONCTIONTypeList &list;
                int position;
                document::DomState *state;
                bool wasModified;
                ~Remove()
                {
                    list.Delete(position);
                    if (state && !wasModified)
                        state->modified = false;
                }
            } remove{functions, position, state, wasModified};

            function.setGENRE(QStringLiteral("A"));
            function.setTITRE(QStringLiteral("Sans titre"));
            function.setFICHIER(sensorFunctionFile(port.SYSTEME()));
            function.setDUREE(0);
            function.ensureCodeVariants();
            const QString number = QString::number(k);
            // The parameters are appended in a fixed order: sensor number, period, one data index
            // per matching table row, then the number again. The first sensor with period 10 and
            // rows at indexes 5 and 6 gets 1, 10, 5, 6, 1.
            function.PARAM().Add().setNOM(number);
            function.PARAM().Add().setNOM(
                QString::number(hardware::channelPeriod(m_feg, port.FREQUENCE(), port.NOM())));
            const QString sensor = port.NOM();
            for (int r = 0; r < m_table.rowCount(); ++r) {
                const QString rowName = cell(TInfoCanaux::Name, r);
                // Each matching row adds an input and a parameter together, so the inputs and
                // their data indexes stay in the same order.
                if (rowName.contains(sensor) && cell(TInfoCanaux::Serial, r) == QLatin1String("1")) {
                    function.ENTREE().Add().setNOM(rowName);
                    function.PARAM().Add().setNOM(cell(TInfoCanaux::DataIndex, r));
                }
            }
            function.PARAM().Add().setNOM(number);

            const OriginScope origin(*this, QStringLiteral("capteur série %1 (port %2)")
                                                .arg(quoted(sensor), QString::number(port.NUMERO())));
            expandFunction(function, m_expansion, m_table, m_cache);
            // The sections are copied out while the function still exists, since the guard deletes
            // it at the end of this pass. Unlike in distribute, LOWINIT goes to m_initial, so it
            // runs before the LOWINIT of the blocks' functions.
            const TXMLPASCALType pascal = function.PASCAL();
            m_includes << pascal.lines(CodeSection::INCLUDE);
            m_imports << pascal.lines(CodeSection::IMPORT);
            m_declarations << pascal.lines(CodeSection::VAR);
            m_initial << pascal.lines(CodeSection::LOWINIT);
            m_acquisition << pascal.lines(CodeSection::CODE);
            m_finish << pascal.lines(CodeSection::FINISH);
            m_subroutines << pascal.lines(CodeSection::FCTSSP);
            m_library << pascal.lines(CodeSection::LIBRARY);
        }
    }

    // `path` is the block's place: its position among its siblings from 1,
    // joined by dots from the top ("2.1").
    void visit(const TXMLBLOCType &block, int depth, const QString &path)
    {
        // Three spaces per nesting level, which affects only the layout of the generated source.
        const QString indent(depth * 3, QLatin1Char(' '));
        const QString genre = block.GENRE();
        const QString where = QStringLiteral("bloc %1 %2").arg(path, quoted(block.NOM()));
        {
            // The frames of DEBUT and FIN are the library's own: a fault there
            // is not the user's block.
            const OriginScope origin(*this, genre == Debut || genre == Fin ? QString() : where);
            if (genre == Debut)
                m_init << block.DELPHICODE1();
            else if (genre == Fin)
                m_finish.prepend(block.DELPHICODE1());
            else
                m_acquisition << indent + block.DELPHICODE1();
        }

        int number = 0;
        // A block's functions come before its nested blocks, whatever their order in the document.
        // Each function is expanded first, because distribute reads the PASCAL sections that the
        // expansion fills.
        for (TXMLFONCTIONType function : block.FONCTION()) {
            const OriginScope origin(*this, QStringLiteral("%1, fonction %2 %3 (%4)")
                                                .arg(where, QString::number(++number), quoted(function.TITRE()),
                                                     function.FICHIER()));
            expandFunction(function, m_expansion, m_table, m_cache);
            distribute(function, genre, indent);
        }
        int child = 0;
        for (const TXMLBLOCType nested : block.BLOC())
            visit(nested, depth + 1, path + QLatin1Char('.') + QString::number(++child));

        // Closes an ordinary block after its functions and children, so the generated structures
        // nest properly. DEBUT and FIN are left to closeFrames, which needs the finished lists.
        if (genre != Debut && genre != Fin) {
            const OriginScope origin(*this, where);
            m_acquisition << indent + block.DELPHICODE2();
        }
    }

    // While it lives, what is appended comes from `text` (nothing in
    // particular when it is empty).
    class OriginScope
    {
    public:
        OriginScope(SourceBuilder &builder, const QString &text)
            : m_builder(builder)
            , m_previous(builder.m_origin)
        {
            // An empty text sets -1 instead of keeping the outer origin, so a scope can also hide
            // a label that is in force around it.
            if (text.isEmpty()) {
                builder.m_origin = -1;
                return;
            }
            builder.m_originTexts << text;
            builder.m_origin = int(builder.m_originTexts.size()) - 1;
        }
        // Restoring the previous index lets scopes nest, and it happens on an exception too.
        ~OriginScope() { m_builder.m_origin = m_previous; }
        OriginScope(const OriginScope &) = delete;
        OriginScope &operator=(const OriginScope &) = delete;

    private:
        SourceBuilder &m_builder;
        int m_previous;
    };

    // Sends each section of an expanded function to its list. Only CODE depends on the block's
    // genre; LOWINIT always goes to the INIT part and FINISH to the last procedure, wherever the
    // function stands.
    void distribute(const TXMLFONCTIONType &function, const QString &genre, const QString &indent)
    {
        const TXMLPASCALType pascal = function.PASCAL();
        m_includes << pascal.lines(CodeSection::INCLUDE);
        m_imports << pascal.lines(CodeSection::IMPORT);
        for (const QString &line : pascal.lines(CodeSection::VAR)) {
            // Several functions can bring the same declaration, and Pascal rejects a variable
            // declared twice, so a line already present is skipped.
            if (!m_declarations.contains(line))
                m_declarations << line;
        }
        m_init << pascal.lines(CodeSection::LOWINIT);
        const QStringList code = pascal.lines(CodeSection::CODE);
        if (genre == Debut) {
            m_init << code;
        } else if (genre == Fin) {
            m_finish << code;
        } else {
            // Blocks of other genres than NORMAL wrap their functions in a structure of their own,
            // so the code is set one step deeper than the block's opening line.
            const QString codeIndent = genre == Normal ? indent : indent + QStringLiteral("   ");
            for (const QString &line : code)
                m_acquisition << codeIndent + line;
        }
        const QStringList finish = pascal.lines(CodeSection::FINISH);
        m_finish << finish;
        // The clean-up lines of stimulus functions are also kept as one string, for LibraryProc.
        // They are joined with nothing between them, so each line must be a complete statement
        // with its semicolon.
        if (function.GENRE() == QLatin1String("S"))
            m_stimulusCleanUp += finish.join(QString());
        m_subroutines << pascal.lines(CodeSection::FCTSSP);
        m_library << pascal.lines(CodeSection::LIBRARY);
    }

    void closeFrames(const TrialTypeFrame &frame)
    {
        for (const TXMLBLOCType &block : frame.topBlocks) {
            const QString genre = block.GENRE();
            if (genre == Debut) {
                // Splits m_init after the opening code of DEBUT and inserts m_initial there, so
                // FEG, the counters and the parameters are set before any function code of INIT
                // runs.
                Lines init = m_init.mid(0, 1);
                init << m_initial << m_init.mid(1) << block.DELPHICODE2();
                m_init = init;
            } else if (genre == Fin) {
                QString closing = block.DELPHICODE2();
                // The handler must be installed in the library's main block, before the final
                // "END.", since Pascal ignores what follows it. A closing text that finishes with
                // "BEGIN" and "END." loses those 4 characters, then gains the DLLProc assignment
                // and a new "END.".
                if (!m_stimulusCleanUp.isEmpty()) {
                    const qsizetype end = closing.indexOf(QLatin1String("END."));
                    if (end >= 0)
                        closing.remove(end, 4);
                    closing += QStringLiteral("  DLLProc := @LibraryProc;") + QLatin1Char('\n')
                               + QStringLiteral("END.");
                }
                m_finish << QStringLiteral(" ") << QStringLiteral("REALTIME_LOOP_STATE := RLS_STOPPED;")
                         << QStringLiteral(" ") << closing;
            }
        }
    }

    // Held by reference, like m_settings, so both must outlive the builder. The temporary builder
    // in generateAnnotatedSimulationSource satisfies this, as it ends within the call.
    const TXMLROOTType &m_root;
    const int m_position;
    const SourceSettings &m_settings;
    const int m_feg;
    const TInfoCanaux m_table;
    const codegen::ExpansionSettings m_expansion;
    // Shared by all expansions of this generation, those of the serial sensors and those of the
    // blocks' functions.
    codegen::DescriptionCache m_cache;
    // Also serves as a flag: when it is not empty, the header uses StimuliClass, LibraryProc is
    // generated and closeFrames installs it. These three must stay in step, or the library would
    // refer to something it does not declare.
    QString m_stimulusCleanUp;

    // Where the lines being appended come from: an index into
    // m_originTexts, -1 for none.
    int m_origin = -1;
    // Entries are only added, never removed, so an index recorded in a list stays valid until
    // build resolves it.
    QStringList m_originTexts;

    // The eleven lists; the header is built last.
    Lines m_includes{&m_origin}, m_imports{&m_origin}, m_declarations{&m_origin}, m_initial{&m_origin},
        m_init{&m_origin}, m_acquisition{&m_origin}, m_generation{&m_origin}, m_finish{&m_origin},
        m_subroutines{&m_origin}, m_library{&m_origin};
};

} // namespace

SourceSettings sourceSettings(const settings::Configuration &configuration)
{
    // The values are matched by position, so their order must follow the fields of SourceSettings.
    // Swapping the two process numbers or two of the strings would still compile.
    return {configuration.RepRacine, configuration.RepFichiersInf, configuration.NbProcess,
            configuration.NumProcess, configuration.SystemType};
}

int trialTypePosition(const TXMLROOTType &root, const QString &name)
{
    // The count is raised before the comparison, so the result starts at 1 and can be passed
    // directly to the generation functions. Names are compared exactly, with letter case.
    int position = 0;
    for (const TXMLSTType trialType : root.ST()) {
        ++position;
        if (trialType.NOM() == name)
            return position;
    }
    throw Error(QStringLiteral("Le document n'a pas de séquence type %1.").arg(quoted(name)));
}

AnnotatedSource generateAnnotatedSimulationSource(const TXMLROOTType &root, int position,
                                                 const SourceSettings &settings)
{
    return SourceBuilder(root, position, settings).build();
}

QStringList generateSimulationSource(const TXMLROOTType &root, int position, const SourceSettings &settings)
{
    return generateAnnotatedSimulationSource(root, position, settings).lines;
}

QString AnnotatedSource::originOfFileLine(int fileLine) const
{
    // The file holds one item per line; an item that holds line breaks of
    // its own (a block's frame) takes as many lines.
    int first = 1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int span = 1 + int(lines[i].count(QLatin1Char('\n')));
        if (fileLine < first + span)
            return fileLine >= first ? origins.value(i) : QString();
        first += span;
    }
    return {};
}

// Tests plain ASCII ranges instead of Unicode letter classes, so accented letters are refused. A
// digit is allowed anywhere but in first place: X2 passes and 2X does not. An empty name is
// refused.
bool isPascalVariableName(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !(digit && i > 0))
            return false;
    }
    // Pascal ignores case, so a channel called Temps clashes with the library's TEMPS and is
    // refused, whatever its spelling in the document.
    return !takenNames().contains(name.toUpper());
}

} // namespace tavilo::simulation
