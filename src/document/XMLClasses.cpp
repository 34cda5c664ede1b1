/*
 * Implements what the document model needs beyond plain attribute access: the mapping between code
 * sections and element names, the editing of code lines, the walks that collect data from
 * functions, and trial bookkeeping in sessions. Blocks and trial types offer the same collecting
 * methods, and both forward to one set of templates in the unnamed namespace, where the owner's
 * type picks the matching forEachFunction overload. Each walk reads the DOM afresh, and collected
 * names are appended to the caller's list, so several owners can feed the same one.
 */
#include "document/XMLClasses.h"

#include <cstring>

namespace tavilo::document {

// The index appears exactly as given, without adding 1: index 5 in a list of 3 reads "(5, 3
// élément(s))".
QString listIndexMessage(int index, int count)
{
    return QStringLiteral("Indice de liste hors limites (%1, %2 élément(s))").arg(index).arg(count);
}

// The returned literals have static storage, so the pointer stays valid however long a list view
// keeps it.
const char *codeSectionName(CodeSection section)
{
    switch (section) {
    case CodeSection::INCLUDE:
        return "INCLUDE";
    case CodeSection::IMPORT:
        return "IMPORT";
    case CodeSection::VAR:
        return "VAR";
    case CodeSection::LOWINIT:
        return "LOWINIT";
    case CodeSection::CODE:
        return "CODE";
    case CodeSection::FINISH:
        return "FINISH";
    case CodeSection::FCTSSP:
        return "FCTSSP";
    case CodeSection::LIBRARY:
        return "LIBRARY";
    }
    // Reached only by a value outside the enumeration, which then falls back to CODE.
    return "CODE";
}

std::optional<CodeSection> codeSectionOf(const char *elementName)
{
    // Called once per code line of large documents: pick the candidate by
    // its first letters, then confirm with one comparison.
    CodeSection candidate;
    // The name must not be null. An empty one meets the terminator here and takes the default
    // branch; the second character is read only after a first letter matched, so the read stays
    // inside the string.
    switch (elementName[0]) {
    case 'I':
        candidate = elementName[1] == 'N' ? CodeSection::INCLUDE : CodeSection::IMPORT;
        break;
    case 'V':
        candidate = CodeSection::VAR;
        break;
    case 'L':
        candidate = elementName[1] == 'O' ? CodeSection::LOWINIT : CodeSection::LIBRARY;
        break;
    case 'C':
        candidate = CodeSection::CODE;
        break;
    case 'F':
        candidate = elementName[1] == 'I' ? CodeSection::FINISH : CodeSection::FCTSSP;
        break;
    default:
        return std::nullopt;
    }
    // The letters only narrow the choice: "ITEM" selects IMPORT because its second letter is not
    // N, and is turned away here. A new section sharing a first letter needs its own test in the
    // switch.
    if (std::strcmp(elementName, codeSectionName(candidate)) != 0)
        return std::nullopt;
    return candidate;
}

// ---------------------------------------------------------------- code

QStringList TXMLCodeVariantType::lines(CodeSection which) const
{
    QStringList result;
    for (const TXMLCodeLineType line : section(which))
        result << line.TEXT();
    return result;
}

void TXMLCodeVariantType::appendLine(CodeSection which, const QString &text)
{
    section(which).Add().setTEXT(text);
}

void TXMLCodeVariantType::clearSections()
{
    // The cast relies on the enumerators running from 0 to CodeSectionCount - 1 without gaps.
    for (int s = 0; s < CodeSectionCount; ++s)
        section(CodeSection(s)).Clear();
}

void TXMLFONCTIONType::ensureCodeVariants()
{
    for (const char *name : {"ADBASIC", "PASCAL"}) {
        // The document is marked modified only when a child is really added, so calling this on a
        // complete function changes nothing.
        if (!m_node.child(name)) {
            m_node.append_child(name);
            touch();
        }
    }
}

// ---------------------------------------------------------------- collections

namespace {

bool isStimulus(const TXMLFONCTIONType &function)
{
    return function.GENRE() == QLatin1String("S");
}

// Slots without a name are skipped. Repeated names are kept, so a channel bound to two outputs is
// listed twice.
void addOutputs(const TXMLFONCTIONType &function, QStringList &names)
{
    for (const TXMLSORTIEType output : function.SORTIE()) {
        const QString name = output.NOM();
        if (!name.isEmpty())
            names << name;
    }
}

// Runs `visit` on every function of the block, then on its nested blocks.
template <class Visit>
void forEachFunction(const TXMLBLOCType &block, Visit &&visit)
{
    for (const TXMLFONCTIONType function : block.FONCTION())
        visit(function);
    // The visitor goes down as an lvalue instead of being forwarded: the same callable, with the
    // state it captured, must serve the next block too.
    for (const TXMLBLOCType nested : block.BLOC())
        forEachFunction(nested, visit);
}

// Starts the walk at the top-level blocks; the call inside resolves to the block overload, which
// does the recursion.
template <class Visit>
void forEachFunction(const TXMLSTType &trialType, Visit &&visit)
{
    for (const TXMLBLOCType block : trialType.BLOC())
        forEachFunction(block, visit);
}

template <class Owner>
void collectTransferChannels(const Owner &owner, QStringList &names)
{
    forEachFunction(owner, [&](const TXMLFONCTIONType &function) {
        if (function.FICHIER() == QLatin1String("Transfert"))
            addOutputs(function, names);
    });
}

template <class Owner>
void collectStimulusOutputs(const Owner &owner, QStringList &names)
{
    forEachFunction(owner, [&](const TXMLFONCTIONType &function) {
        if (isStimulus(function))
            addOutputs(function, names);
    });
}

// Unlike addOutputs, this keeps empty texts: a stimulus function with an empty FICHIER adds an
// empty entry.
template <class Owner>
void collectStimulusFiles(const Owner &owner, QStringList &files)
{
    forEachFunction(owner, [&](const TXMLFONCTIONType &function) {
        if (isStimulus(function))
            files << function.FICHIER();
    });
}

template <class Owner>
QString collectStimulusFinishCode(const Owner &owner)
{
    QString code;
    forEachFunction(owner, [&](const TXMLFONCTIONType &function) {
        // Leaving before PASCAL() matters: that accessor throws when the child is absent, so only
        // stimulus functions are required to have one.
        if (!isStimulus(function))
            return;
        for (const TXMLFINISHType line : function.PASCAL().FINISH())
            code += line.TEXT();
    });
    return code;
}

template <class Owner>
bool usesStimulusFile(const Owner &owner, const QString &fileName)
{
    // The walk cannot be cut short. Once a match is found, the flag tested first spares the
    // remaining functions their attribute reads.
    bool used = false;
    forEachFunction(owner, [&](const TXMLFONCTIONType &function) {
        // Exact comparison: a name differing in letter case is another file.
        if (!used && isStimulus(function) && function.FICHIER() == fileName)
            used = true;
    });
    return used;
}

} // namespace

void TXMLBLOCType::CollectTransferChannels(QStringList &names) const
{
    collectTransferChannels(*this, names);
}

void TXMLBLOCType::CollectStimulusOutputs(QStringList &names) const
{
    collectStimulusOutputs(*this, names);
}

void TXMLBLOCType::CollectStimulusFiles(QStringList &files) const
{
    collectStimulusFiles(*this, files);
}

QString TXMLBLOCType::CollectStimulusFinishCode() const
{
    return collectStimulusFinishCode(*this);
}

bool TXMLBLOCType::UsesStimulusFile(const QString &fileName) const
{
    return usesStimulusFile(*this, fileName);
}

void TXMLSTType::CollectTransferChannels(QStringList &names) const
{
    collectTransferChannels(*this, names);
}

void TXMLSTType::CollectStimulusOutputs(QStringList &names) const
{
    collectStimulusOutputs(*this, names);
}

void TXMLSTType::CollectStimulusFiles(QStringList &files) const
{
    collectStimulusFiles(*this, files);
}

QString TXMLSTType::CollectStimulusFinishCode() const
{
    return collectStimulusFinishCode(*this);
}

bool TXMLSTType::UsesStimulusFile(const QString &fileName) const
{
    return usesStimulusFile(*this, fileName);
}

// ---------------------------------------------------------------- sessions

void TXMLSESSIONType::RenameTrialType(const QString &oldName, const QString &newName)
{
    // The loop variable is a view, not a copy of the trial, so setting the name on it writes to
    // the DOM. The document is marked modified only if some trial matches.
    for (TXMLESSAIType trial : ESSAI()) {
        if (trial.NOMST() == oldName)
            trial.setNOMST(newName);
    }
}

int TXMLSESSIONType::PercentDone() const
{
    int total = 0;
    int done = 0;
    for (const TXMLESSAIType trial : ESSAI()) {
        ++total;
        if (trial.ETAT() == QLatin1String("EFFECTUE"))
            ++done;
    }
    // Multiplying first keeps the integer division useful: 2 trials done of 3 give 200 / 3 = 66,
    // where 2 / 3 first would give 0.
    return total == 0 ? 0 : 100 * done / total;
}

int TXMLSESSIONSTypeList::IndexOfSession(const QString &name) const
{
    int index = 0;
    for (const TXMLSESSIONType session : *this) {
        if (session.NOM() == name)
            return index;
        ++index;
    }
    return -1;
}

void TXMLSESSIONSTypeList::RenameTrialType(const QString &oldName, const QString &newName)
{
    for (TXMLSESSIONType session : *this)
        session.RenameTrialType(oldName, newName);
}

} // namespace tavilo::document
