// A function's sixteen code sections: the lines of its description files
// with the placeholders resolved, plus the built-in code of the transfer and
// stimulus functions.

#include "codegen/FunctionCode.h"

#include "codegen/DescriptionFile.h"
#include "codegen/GeneratedCode.h"
#include "codegen/StimulusCode.h"
#include "codegen/TransferCode.h"
#include "hardware/InfoCanaux.h"
#include "platform/Error.h"
#include "settings/Configuration.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace tavilo::codegen {

using document::CodeSection;
using hardware::TInfoCanaux;

namespace {

// Selects what the input and output number placeholders become in LineExpander::channelNumber. The
// other placeholders are resolved the same way for both targets.
enum class Target { AdBasic, Pascal };

// These three are compared with a function's file name case-sensitively and without extension, so
// "transfert" gets neither the built-in transfer code nor the pruning.
const QString Transfert = QStringLiteral("Transfert");
const QString TransfertIce = QStringLiteral("Transfert_Ice");
const QString InitCanal = QStringLiteral("InitCanal");

// Placeholders left after the substitution: an index above the function's
// counts, or a function number form that does not exist.
const QString Leftovers[] = {
    QStringLiteral("XX_ENTREE"),    QStringLiteral("XX_SORTIE"),    QStringLiteral("XX_PARAM"),
    QStringLiteral("XX_NUMENTREE"), QStringLiteral("XX_NUMSORTIE"), QStringLiteral("XX_NUMFCT"),
};

// The placeholder names of one kind, "XX_ENTREE1_XX" and on. The first ones
// are built once for the program: every expansion needs them.
class PlaceholderNames
{
public:
    explicit PlaceholderNames(const char *stem)
        : m_stem(QLatin1String(stem))
    {
        // Name i is stored at position i - 1, so that the names for the first n bindings are
        // simply the first n entries.
        for (int i = 1; i <= Prebuilt; ++i)
            m_names.push_back(build(i));
    }

    // Returns the names for indexes 1 to count. With count 3 the first three prebuilt names are
    // copied and the loop does not run; with count 34 all 32 are copied, then 33 and 34 are built.
    std::vector<QString> first(qsizetype count) const
    {
        std::vector<QString> result(m_names.begin(), m_names.begin() + std::min<qsizetype>(count, Prebuilt));
        for (qsizetype i = Prebuilt + 1; i <= count; ++i)
            result.push_back(build(int(i)));
        return result;
    }

private:
    static constexpr int Prebuilt = 32;
    // The closing "_XX" delimits the index: replacing "XX_ENTREE1_XX" therefore leaves
    // "XX_ENTREE12_XX" alone, whatever the order of the replacements.
    QString build(int i) const { return m_stem + QString::number(i) + QStringLiteral("_XX"); }

    QString m_stem;
    std::vector<QString> m_names;
};

std::vector<QString> placeholders(const char *stem, qsizetype count)
{
    // Local statics are constructed at the first call and shared by all later ones; they are only
    // read afterwards.
    static const PlaceholderNames inputs("XX_ENTREE"), outputs("XX_SORTIE"), parameters("XX_PARAM"),
        inputNumbers("XX_NUMENTREE"), outputNumbers("XX_NUMSORTIE");
    const QLatin1String kind(stem);
    // A stem that equals none of the first four falls through to the output numbers without an
    // error, so a new kind of placeholder needs its own branch here.
    const PlaceholderNames &names = kind == QLatin1String("XX_ENTREE")      ? inputs
                                    : kind == QLatin1String("XX_SORTIE")    ? outputs
                                    : kind == QLatin1String("XX_PARAM")     ? parameters
                                    : kind == QLatin1String("XX_NUMENTREE") ? inputNumbers
                                                                            : outputNumbers;
    return names.first(count);
}

// Resolves the placeholders of one function's lines for one target.
class LineExpander
{
public:
    // Each key list is sized from the binding list it belongs to, which is why the replacement
    // loops can index both with the same i.
    LineExpander(const FunctionBindings &function, qint64 number, const TInfoCanaux &table, Target target)
        : m_function(function)
        , m_number(number)
        , m_table(table)
        , m_target(target)
        , m_inputs(placeholders("XX_ENTREE", function.inputs.size()))
        , m_outputs(placeholders("XX_SORTIE", function.outputs.size()))
        , m_parameters(placeholders("XX_PARAM", function.parameters.size()))
        , m_inputNumbers(placeholders("XX_NUMENTREE", function.inputs.size()))
        , m_outputNumbers(placeholders("XX_NUMSORTIE", function.outputs.size()))
    {
    }

    // The line as it goes into the section, or nothing when it is dropped.
    std::optional<QString> expand(QString line) const
    {
        // Every placeholder starts with "XX_", so a line without it skips all the searches and
        // only goes through the "%" and empty line handling.
        if (line.contains(QLatin1String("XX_"))) {
            replaceAll(line, m_inputs, m_function.inputs);
            replaceAll(line, m_outputs, m_function.outputs);
            replaceAll(line, m_parameters, m_function.parameters);
            replaceNumbers(line, m_inputNumbers, m_function.inputs, false);
            replaceNumbers(line, m_outputNumbers, m_function.outputs, true);
            // A number of zero or less leaves the placeholder in place, and the leftover test
            // below then drops the line instead of writing a meaningless number.
            if (m_number > 0)
                line.replace(QLatin1String("XX_NUMFCT1_XX"), QString::number(m_number));
            // With two inputs, a line that mentions XX_ENTREE3_XX still contains "XX_ENTREE" here
            // and is dropped whole, even if its other placeholders were resolved. The XX_NUM forms
            // need entries of their own because "XX_ENTREE" is not a part of "XX_NUMENTREE".
            for (const QString &leftover : Leftovers) {
                if (line.contains(leftover))
                    return std::nullopt;
            }
        }
        // "%" lets a value keep the blanks the INI reader would trim.
        line.remove(u'%');
        // Only a line of length zero is dropped: "%" alone disappears, while "%" followed by
        // blanks stays as a line of blanks.
        if (line.isEmpty())
            return std::nullopt;
        return line;
    }

private:
    static void replaceAll(QString &line, const std::vector<QString> &keys, const QStringList &values)
    {
        for (size_t i = 0; i < keys.size(); ++i)
            line.replace(keys[i], values[qsizetype(i)]);
    }

    void replaceNumbers(QString &line, const std::vector<QString> &keys, const QStringList &names,
                        bool outputs) const
    {
        for (size_t i = 0; i < keys.size(); ++i) {
            // The test is more than a shortcut: channelNumber can throw for a channel without a
            // hardware number, and that must only happen when a line really asks for the number.
            if (line.contains(keys[i]))
                line.replace(keys[i], channelNumber(names[qsizetype(i)], int(i) + 1, outputs));
        }
    }

    // ADbasic code addresses the hardware by its number, the simulation its
    // data slot. A name missing from the table gives "0".
    QString channelNumber(const QString &name, int slot, bool output) const
    {
        const int row = m_table.indexOf(name);
        if (row < 0)
            return QStringLiteral("0");
        // This comes before the hardware number test, so a channel without such a number can still
        // be used by the simulation code.
        if (m_target == Target::Pascal)
            return m_table.cell(TInfoCanaux::DataIndex, row);
        if (!m_table.hasHardwareNumber(row)) {
            throw Error(QStringLiteral("Le canal \"%1\" de %2 %3 de %4 n'a pas de numéro matériel : "
                                       "cette fonction attend une entrée ou une sortie analogique ou "
                                       "numérique.")
                            .arg(name, output ? QStringLiteral("la sortie") : QStringLiteral("l'entrée"))
                            .arg(slot)
                            .arg(m_function.label()));
        }
        return m_table.cell(TInfoCanaux::HardwareNumber, row);
    }

    // The function and the table are held by reference and must outlive the expander.
    // ExpandFunctionCode meets this by using it as a temporary within one call.
    const FunctionBindings &m_function;
    const qint64 m_number;
    const TInfoCanaux &m_table;
    const Target m_target;
    const std::vector<QString> m_inputs, m_outputs, m_parameters, m_inputNumbers, m_outputNumbers;
};

// Appends the expanded lines of every section to the target, keeping their order. The limit counts
// lines of the description, not lines produced: with a limit of 2 and a first line that is
// dropped, only the second is written and the third is not taken in its place.
void fillSections(const FunctionDescription &description, const LineExpander &expander,
                  qsizetype lineLimit, SectionLines &target)
{
    for (int s = 0; s < document::CodeSectionCount; ++s) {
        const QStringList &lines = description.sections[size_t(s)];
        QStringList &out = target[CodeSection(s)];
        const qsizetype count = std::min(lines.size(), lineLimit);
        for (qsizetype k = 0; k < count; ++k) {
            if (std::optional<QString> line = expander.expand(lines[k]))
                out << std::move(*line);
        }
    }
}

std::shared_ptr<const FunctionDescription> description(const QString &directory, const QString &fileName,
                                                       DescriptionCache *cache)
{
    // Either way the caller gets shared ownership, so a description read without a cache lives
    // until the caller's full expression ends.
    if (cache)
        return cache->get(directory, fileName);
    return std::make_shared<const FunctionDescription>(readFunctionDescription(directory, fileName));
}

// A function names its description by a bare name; a directory in it would
// read files outside the function library.
void checkDescriptionName(const FunctionBindings &function)
{
    // Both separators are refused on every platform, since the name is later appended directly to
    // the directory prefix.
    if (function.file.contains(u'/') || function.file.contains(u'\\')) {
        throw Error(QStringLiteral("Le nom de fonction \"%1\" de %2 contient un répertoire : seul un nom "
                                   "de fichier de la bibliothèque de fonctions est accepté.")
                        .arg(function.file, function.label()));
    }
}

} // namespace

ExpansionSettings expansionSettings(const settings::Configuration &configuration)
{
    return {configuration.RepFichiersInf, configuration.SystemType};
}

// Works in two phases: everything that reads descriptions or resolves channels fills the local
// GeneratedCode, and the document is changed only after both variants have passed requireWritable.
void ExpandFunctionCode(document::TXMLFONCTIONType element, qint64 functionNumber,
                        const ExpansionSettings &settings, const TInfoCanaux &table, DescriptionCache *cache)
{
    const FunctionBindings function(element);
    GeneratedCode code;
    // A genre "S" function takes its code from appendStimulusCode alone. No description file is
    // opened for it, hence no check of its file name.
    if (function.genre == QLatin1String("S")) {
        appendStimulusCode(function, functionNumber, table, code);
    } else {
        checkDescriptionName(function);
        // The lines past the outputs of an InitCanal belong to outputs the
        // function does not have.
        const qsizetype lineLimit = function.file == InitCanal
                                        ? std::max<qsizetype>(1, function.outputs.size())
                                        : std::numeric_limits<qsizetype>::max();
        // For an InitCanal with three outputs at most three lines of each section are read; with
        // no output the limit is still one line.
        fillSections(*description(settings.directory, function.file + QStringLiteral(".inf"), cache),
                     LineExpander(function, functionNumber, table, Target::AdBasic), lineLimit,
                     code.adbasic);
        fillSections(*description(settings.directory, function.file + QStringLiteral(".pnf"), cache),
                     LineExpander(function, functionNumber, table, Target::Pascal), lineLimit,
                     code.pascal);
        // The built-in code follows the lines of the description and goes into the ADbasic
        // sections only. The two names are exclusive, so a function gets at most one of the two
        // additions.
        if (function.file == Transfert)
            appendTransferCode(function, table, code.adbasic);
        else if (function.file == TransfertIce)
            appendIceTransferCode(element, function, table, settings.systemType, code.adbasic);
    }

    // Both variants are checked before ensureCodeVariants, the first call that may alter the
    // element. Moving a check below it could leave one variant rewritten and the other not.
    code.adbasic.requireWritable(function.label());
    code.pascal.requireWritable(function.label());
    element.ensureCodeVariants();
    code.adbasic.writeTo(element.ADBASIC());
    code.pascal.writeTo(element.PASCAL());
    // The genre is tested again because a stimulus function may also have "Transfert" as its file,
    // and it did not go through the transfer branch above.
    if (function.genre != QLatin1String("S") && function.file == Transfert)
        pruneTrialTypeToTransfers(element);
}

} // namespace tavilo::codegen
