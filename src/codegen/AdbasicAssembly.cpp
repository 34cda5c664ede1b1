// The ADbasic program of one trial type: a fixed skeleton around the code of
// the channels, the serial sensors and the trial type's blocks and
// functions, whose lines the code expansion stored in the document.

#include "codegen/AdbasicAssembly.h"

#include "codegen/AssemblyContext.h"
#include "codegen/GeneratedNames.h"
#include "codegen/SerialSensorCode.h"
#include "document/XMLClasses.h"
#include "hardware/ChannelTable.h"
#include "hardware/InfoCanaux.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "settings/Configuration.h"

#include <QDir>

#include <array>

namespace tavilo::codegen {

using namespace document;

namespace {

const QString Empty;
const QString AnIn = QStringLiteral("AnIn");
const QString AnalogWait = QStringLiteral("AnalogWait");

// The one place the assembly builds its channel table: the data indices of
// the configured process.
hardware::TInfoCanaux channelTable(const TXMLROOTType &root, const settings::Configuration &configuration)
{
    return hardware::BuildChannelTable(root, configuration);
}

// Indentation of generated code is three blanks per nesting level: level 0 gives none, level 2
// gives six.
QString blanks(int level)
{
    return QString(level * 3, u' ');
}

// Fills the work lists of one AssemblyContext, which the channel and serial sensor code fill as
// well. Most steps append, so the order of the calls is the order of the lines inside each
// section: skeleton() first, then the channels, the serial sensors and the blocks. closing() comes
// last because it prepends to the finish list, and program() then joins the header and the lists.
class Assembler
{
public:
    Assembler(AssemblyContext &context, const QString &trialTypeName, MessageLines &messages)
        : m_context(context)
        , m_lists(context.lists)
        , m_trialType(trialTypeName)
        , m_messages(messages)
    {
    }

    // Has to run before any other step, because it writes the "LOWINIT :" and "EVENT : " labels at
    // the head of their lists, and lines added earlier would stand above their label.
    void skeleton()
    {
        const TXMLROOTType &root = m_context.root;
        const settings::Configuration &c = m_context.configuration;
        // "ADWINGOLD" (and a system type the program does not know) has no
        // system include: no line at all, rather than an empty one.
        if (const QString include = systemInclude(); !include.isEmpty())
            m_lists.addInclude(include);
        m_lists.addInclude(m_context.libraryInclude(QStringLiteral("Fonctions/Inf/TAVILIB.INC")));

        DeclarationList &decl = m_lists.declaration;
        decl.append(Empty);
        // The elapsed time lives in the global float variable that carries the process number, so
        // process 2 uses fpar_2 and does not share it with a process of another number.
        decl.append(QStringLiteral("#DEFINE temps fpar_%1").arg(c.NumProcess));
        decl.append(Empty);
        decl.append(QStringLiteral("DIM FEG as INTEGER"));
        decl.append(QStringLiteral("DIM INDEX as INTEGER"));
        decl.append(Empty);

        // The time between two events is counted in processor ticks of 25 ns or 3.3 ns, depending
        // on the system. With FEG = 1000 the generated formula gives 10^9/(1000 * 25) = 40000
        // ticks, or about 303030 with 3.3. An unknown system gets no GLOBALDELAY line.
        const bool tick25 = m_context.system == SystemKind::Pro || m_context.system == SystemKind::Gold;
        const bool tick33 = m_context.system == SystemKind::Pro2 || m_context.system == SystemKind::Gold2
                            || m_context.system == SystemKind::Pro2OldCards;
        // FEG is assigned ahead of GLOBALDELAY because the generated formula reads the variable,
        // not the number.
        m_lists.lowinit << QStringLiteral("LOWINIT :") << QStringLiteral("FEG = %1").arg(m_context.feg);
        if (tick25)
            m_lists.lowinit << QStringLiteral("GLOBALDELAY = 10^9/(FEG * 25)");
        else if (tick33)
            m_lists.lowinit << QStringLiteral("GLOBALDELAY = 10^9/(FEG * 3.3)");
        m_lists.lowinit << QStringLiteral("INDEX = 0") << Empty;

        m_lists.event << QStringLiteral("EVENT : ");
        // The timer is read as the first statement of the event, ahead of all channel code, and
        // only when the document has serial ports.
        if (!root.PSERIE().isEmpty()) {
            decl.append(QStringLiteral("DIM IN_TIMER AS LONG"));
            m_lists.event << QStringLiteral("IN_TIMER = READ_TIMER()");
        }
        // INDEX is still 0 during the first event, since it is incremented at the end of each one;
        // time therefore starts at 0.
        m_lists.event << QStringLiteral("temps = INDEX/FEG");
    }

    void serialSensors()
    {
        for (const TXMLPSERIEType port : m_context.root.PSERIE())
            AddSerialSensorCode(port, m_context);
    }

    // Each top-level block is expanded with all its nested blocks before the next one starts, so
    // the document order is the execution order within the event. The counter b serves only the
    // progress messages and starts at 0.
    void blocks(const TXMLSTType &trialType)
    {
        int b = 0;
        for (TXMLBLOCType block : trialType.BLOC()) {
            addLine(m_messages, QStringLiteral("   Traitement du bloc : %1").arg(b++));
            traverse(block, 0);
            m_lists.event << Empty;
        }
    }

    // Must follow blocks(): end blocks prepend their own opening line to the finish list, and the
    // label has to stand above those lines too.
    void closing()
    {
        // Three prepends in reverse order: the list then begins with "INC(index)", an empty line
        // and "FINISH :". The increment thus stands above the label, outside the FINISH section,
        // and belongs to the code that runs at each event.
        m_lists.finish.prepend(QStringLiteral("FINISH :"));
        m_lists.finish.prepend(Empty);
        m_lists.finish.prepend(QStringLiteral("INC(index)"));
        m_lists.declaration.append(QStringLiteral("DIM TERMINER_SEQUENCE_TYPE AS LONG"));
        m_lists.declaration.append(Empty);
        // The stop flag is cleared at start-up and tested after the output lines of all channels,
        // which are already in the list. An event that sets it to 1 therefore still passes through
        // that output code before END.
        m_lists.lowinit << QStringLiteral("TERMINER_SEQUENCE_TYPE = 0") << Empty;
        m_lists.output << QStringLiteral("IF (TERMINER_SEQUENCE_TYPE=1) THEN") << QStringLiteral("    END")
                       << QStringLiteral("ENDIF") << Empty;
    }

    QStringList program() const { return header() + m_lists.concatenated(); }

private:
    QString systemInclude() const
    {
        switch (m_context.system) {
        case SystemKind::Pro:
            return QStringLiteral("#INCLUDE ADWINPRO.INC");
        case SystemKind::Pro2:
        case SystemKind::Pro2OldCards:
            return QStringLiteral("#INCLUDE ADwinPro1.inc");
        case SystemKind::Gold2:
            return QStringLiteral("#INCLUDE ADwinGoldII.inc");
        case SystemKind::Gold:
        case SystemKind::Unknown:
            break;
        }
        return {};
    }

    // The header depends on the configured ADbasic version: starred lines for 4, quoted comment
    // lines for 5. Any other version gives no header, and the program starts directly with the
    // work lists. The process number is the one skeleton() uses for fpar_.
    QStringList header() const
    {
        const int p = m_context.configuration.NumProcess;
        switch (m_context.configuration.adBasicVersion) {
        case 4: {
            const QString stars(40, u'*');
            QStringList lines{stars};
            const QString texts[] = {
                QStringLiteral(" Prozeßnummer = %1").arg(p), QStringLiteral(" Delay = 1000"),
                QStringLiteral(" Eventsource = 0"),         QStringLiteral(" Number of Loops = 0"),
                QStringLiteral(" Priorität = 0"),           QStringLiteral(" Version = 1"),
                QStringLiteral(" FastStop = 0"),            QStringLiteral(" AdbasicVersion = 4000001"),
                QStringLiteral(" ATSRAM = 0"),              QStringLiteral(" OPT_LEVEL = 1"),
                QStringLiteral(" SAVECOMPIL = 0"),
            };
            for (const QString &text : texts)
                lines << QStringLiteral("*\t") + text;
            lines << stars;
            return lines;
        }
        case 5:
            return {QStringLiteral("'<ADbasic Header, Headerversion 001.001>"),
                    QStringLiteral("' Process_Number                 = %1").arg(p),
                    QStringLiteral("' Initial_Processdelay           = 1000"),
                    QStringLiteral("' Eventsource                    = Timer"),
                    QStringLiteral("' Control_long_Delays_for_Stop   = No"),
                    QStringLiteral("' Priority                       = High"),
                    QStringLiteral("' Version                        = 1"),
                    QStringLiteral("' ADbasic_Version                = 5.0.2"),
                    QStringLiteral("' Optimize                       = Yes"),
                    QStringLiteral("' Optimize_Level                 = 1"),
                    QStringLiteral("' Info_Last_Save                 = PC  PC\\anonymous"),
                    QStringLiteral("'<Header End>")};
        default:
            return {};
        }
    }

    // Writes the block's opening line, the code of its functions, its nested blocks, then its
    // closing line. All functions of a block come before all of its nested blocks. Begin and end
    // blocks are told apart by their own kind, which is read again at each level and not passed
    // down from the parent.
    void traverse(const TXMLBLOCType &block, int level)
    {
        const QString indent = blanks(level);
        const QString genre = block.GENRE();
        const bool begin = genre == QLatin1String("DEBUT");
        const bool end = genre == QLatin1String("FIN");
        // An end block's opening line goes to the top of the finish list, above what is already
        // there, such as the parameter write-backs of the internal channels. With two end blocks
        // the later one's line stands first.
        if (begin)
            m_lists.lowinit << block.ADBASICCODE1();
        else if (end)
            m_lists.finish.prepend(block.ADBASICCODE1());
        else
            m_lists.event << indent + block.ADBASICCODE1();

        // A NORMAL block has no ADbasic lines of its own, so its functions stay at the block's
        // level. In a FOR block at level 1, the FOR and NEXT lines get three blanks and the
        // functions' code six.
        const QString codeIndent = genre == QLatin1String("NORMAL") ? indent : indent + blanks(1);
        for (const TXMLFONCTIONType function : block.FONCTION()) {
            addLine(m_messages, indent + QStringLiteral("        Traitement de la fonction : ") + function.TITRE()
                                    + QStringLiteral(" - ") + function.GENRE() + QStringLiteral(" - ")
                                    + function.FICHIER());
            addFunction(function, begin, end, codeIndent);
        }

        int k = 0;
        for (const TXMLBLOCType nested : block.BLOC()) {
            addLine(m_messages, blanks(level + 1) + QStringLiteral("        Traitement du bloc : %1").arg(k++));
            traverse(nested, level + 1);
        }

        // Only blocks that go to the event list are closed here. For a loop or a condition this is
        // the NEXT, UNTIL or ENDIF that pairs with the line written above, at the same
        // indentation.
        if (!begin && !end)
            m_lists.event << indent + block.ADBASICCODE2();
    }

    // Sorts the stored lines of one function into the work lists by section. begin and end
    // redirect only the CODE section; declarations, initialisation, finish code and routines go to
    // the same lists whatever the kind of block.
    void addFunction(const TXMLFONCTIONType &function, bool begin, bool end, const QString &codeIndent)
    {
        const QString file = function.FICHIER();
        // Must come before the lines are collected below: the patch changes the text in the
        // document, and the collection copies that text. In the other order the program would
        // receive the previous reading line.
        if (file == AnIn || file == AnalogWait)
            patchAnalogRead(function, file == AnIn);

        // One bucket per section, indexed by the numeric value of CodeSection, so CodeSectionCount
        // has to stay above every value forEachLine can report.
        std::array<QStringList, CodeSectionCount> sections;
        function.ADBASIC().forEachLine([&](CodeSection section, const TXMLCodeLineType &line) {
            sections[size_t(section)] << line.TEXT();
        });
        const auto lines = [&](CodeSection s) -> const QStringList & { return sections[size_t(s)]; };

        for (const QString &line : lines(CodeSection::INCLUDE))
            m_lists.addInclude(line);
        m_lists.import << lines(CodeSection::IMPORT);

        // A line already declared (by a channel, any case) is not declared
        // again; the others name the function they serve.
        const QStringList &vars = lines(CodeSection::VAR);
        for (const QString &line : vars) {
            if (!m_lists.declaration.contains(line))
                m_lists.declaration.append(line + QStringLiteral(" 'Utilisé par ") + file);
        }
        if (!vars.isEmpty())
            m_lists.declaration.append(Empty);

        const QStringList &lowinit = lines(CodeSection::LOWINIT);
        if (!lowinit.isEmpty())
            m_lists.lowinit << lowinit << Empty;

        // Indentation is applied only in the event list; lines moved to the initialisation or the
        // finish are written as stored.
        for (const QString &line : lines(CodeSection::CODE)) {
            if (begin)
                m_lists.lowinit << line;
            else if (end)
                m_lists.finish << line;
            else
                m_lists.event << codeIndent + line;
        }

        // Runs after the CODE loop, so in an end block the function's finish lines follow its code
        // lines.
        const QStringList &finish = lines(CodeSection::FINISH);
        if (!finish.isEmpty())
            m_lists.finish << finish << Empty;

        m_lists.subroutine << lines(CodeSection::FCTSSP);
        m_lists.library << lines(CodeSection::LIBRARY);
    }

    // "AnIn" and "AnalogWait" read their analog input at once, with the
    // input's own gain and ranges, which only the assembly knows how to
    // write: line 1 (AnIn) or line 3 (AnalogWait) of their code is
    // rewritten in the document.
    void patchAnalogRead(const TXMLFONCTIONType &function, bool anIn)
    {
        // The label contains the words "séquence type", which assembleProgram() looks for to
        // decide whether an error already names the trial type. Rewording it would make the name
        // appear twice in the message.
        const QString label = QStringLiteral("La fonction \"%1\" (%2) de la séquence type \"%3\"")
                                  .arg(function.TITRE(), function.FICHIER(), m_trialType);
        // Only the first input counts. A function without inputs leaves the name empty, so that
        // Items(0) is not asked of an empty list.
        const TXMLENTREETypeList inputs = function.ENTREE();
        const QString inputName = inputs.isEmpty() ? QString() : inputs.Items(0).NOM();
        std::optional<TXMLEANType> input;
        // The name is compared exactly, case included, and the first match wins. The optional
        // stays empty when the input is missing or is another kind of channel, which is reported
        // just below.
        for (const TXMLEANType c : m_context.root.EAN()) {
            if (c.NOM() == inputName) {
                input = c;
                break;
            }
        }
        if (!input) {
            throw Error(label + QStringLiteral(" lit l'entrée \"%1\", qui n'est pas une entrée analogique : branchez "
                                               "une entrée analogique sur sa première entrée.")
                                    .arg(inputName));
        }
        const QString call = analogReadCall(*input);
        const int lineIndex = anIn ? 0 : 2;
        TXMLCODETypeList code = function.ADBASIC().CODE();
        if (code.Count() <= lineIndex) {
            throw Error(label + QStringLiteral(" n'a pas de ligne %1 dans son code ADbasic, où s'écrit la lecture de "
                                               "l'entrée : vérifiez son fichier de description \"%2.inf\".")
                                    .arg(lineIndex + 1)
                                    .arg(function.FICHIER()));
        }
        QString text;
        if (anIn) {
            text = inputName + QStringLiteral(" = ") + call;
        } else {
            const TXMLPARAMTypeList parameters = function.PARAM();
            if (parameters.Count() < 2) {
                throw Error(label + QStringLiteral(" attend un opérateur et un seuil (paramètres 1 et 2)."));
            }
            // The parameters are pasted without blanks, the operator first and the threshold
            // second: ">" and "2.5" give "UNTIL (Call_AnIn(...)>2.5)".
            text = QStringLiteral("UNTIL (") + call + parameters.Items(0).NOM() + parameters.Items(1).NOM() + u')';
        }
        // The code line is a handle on the document, so setting its text changes the document even
        // though the function was received as const. The comparison avoids marking it modified for
        // an identical text.
        TXMLCodeLineType line = code.Items(lineIndex);
        if (line.TEXT() != text)
            line.setTEXT(text);
    }

    AssemblyContext &m_context;
    // An alias of m_context.lists: what the free functions add through the context and what this
    // class adds end up in the same lists. The context must outlive the assembler.
    ProgramLists &m_lists;
    const QString m_trialType;
    MessageLines &m_messages;
};

// A stimulus output fills its FIFO DATA_i from the PC, a transferred
// channel empties the same DATA_i into the PC: one channel cannot be both,
// or each side would take the other's values. A stimulus output is recorded
// from the values played, without a transfer.
void checkTransfersAgainstStimuli(const TXMLSTType &trialType)
{
    QStringList transferred;
    QStringList played;
    trialType.CollectTransferChannels(transferred);
    trialType.CollectStimulusOutputs(played);
    // Names are compared without case because ADbasic does not distinguish it. The first conflict
    // found stops the assembly.
    for (const QString &name : std::as_const(transferred)) {
        if (played.contains(name, Qt::CaseInsensitive)) {
            throw Error(QStringLiteral("Le canal \"%1\" est à la fois joué par un stimulus et transféré par une fonction "
                                       "Transfert : les deux utiliseraient la même FIFO. Retirez-le du Transfert ; les "
                                       "valeurs jouées d'une sortie de stimulus s'enregistrent sans transfert")
                            .arg(name));
        }
    }
}

} // namespace

QString sourcesDirectory(const settings::Configuration &configuration)
{
    return platform::withTrailingSeparator(configuration.RepManips) + QStringLiteral("BinSources")
           + QDir::separator();
}

// The whole text is built in memory. Nothing is written to disk here, but the document may change
// through the patched analog reads.
QStringList assembleProgram(const TXMLROOTType &root, int k, const settings::Configuration &configuration,
                            MessageLines &messages)
{
    const TXMLSTType trialType = root.ST().Items(k);
    const QString name = trialType.NOM();
    addLine(messages, QStringLiteral("Traitement de la séquence type : \"%1\"").arg(name), MessageStyle::TrialType);
    addEmptyLine(messages);

    checkChannelNames(root);
    // Kept in a named variable because the context stores only a reference to it; the table has to
    // live until program() has returned.
    const hardware::TInfoCanaux table = channelTable(root, configuration);
    AssemblyContext context{root, configuration, table, systemKind(configuration.SystemType), root.EXPERIENCE().FEG(),
                            {}};
    Assembler assembler(context, name, messages);
    try {
        // The conflict check comes first, as it needs no list. The channels precede the blocks for
        // two reasons: the inputs are read in the event before the functions use them, and
        // addFunction() can only skip a variable already declared if the channel declarations are
        // there.
        checkTransfersAgainstStimuli(trialType);
        assembler.skeleton();
        addChannelCode(context);
        assembler.serialSensors();
        assembler.blocks(trialType);
    } catch (const Error &error) {
        // An error that already mentions the trial type is passed on unchanged; any other gets its
        // name appended, since the channel and serial code do not receive it.
        if (error.message().contains(QLatin1String("séquence type")))
            throw;
        throw Error(error.message() + QStringLiteral(" (séquence type \"%1\")").arg(name));
    }
    assembler.closing();
    addEmptyLine(messages);
    return assembler.program();
}

QString AssembleTrialType(const TXMLROOTType &root, int k, const settings::Configuration &configuration,
                          MessageLines &messages, const QString &directory)
{
    const QString name = root.ST().Items(k).NOM();
    // Checked before the assembly, so that an unusable name stops the work before any code line of
    // the document is rewritten.
    checkSourceFileName(name);
    const QStringList lines = assembleProgram(root, k, configuration, messages);
    const QString target = directory.isEmpty() ? sourcesDirectory(configuration)
                                               : platform::withTrailingSeparator(directory);
    // Reached only once the assembly has succeeded, so a failed one creates no directory. mkpath
    // also succeeds when the directory already exists.
    if (!QDir().mkpath(target)) {
        throw Error(QStringLiteral("Impossible de créer le répertoire des sources \"%1\".")
                        .arg(QDir::toNativeSeparators(target)));
    }
    const QString path = target + name + QStringLiteral(".BAS");
    platform::writeTextFile(path, lines, platform::TextEncoding::Windows1252, QStringLiteral("\r\n"));
    return path;
}

} // namespace tavilo::codegen
