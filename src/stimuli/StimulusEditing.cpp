/*
 * Edits one stimulus function of a document together with its sample file. Free functions copy the
 * function's fields out of the XML and back, resolve its file name and look for other functions
 * using the same file. StimulusEditing works on such a copy and a sample set: open(), relocate()
 * or startWithoutFile() fill the set, the channel and duration calls change both, and save() or
 * saveAs() write the file, then renew m_saved.
 */
#include "stimuli/StimulusEditing.h"

#include "document/XMLClasses.h"
#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace tavilo::stimuli {

using document::TXMLBLOCType;
using document::TXMLFONCTIONType;

namespace {

// Compares the path text once "." and ".." are resolved; links on disk are not followed, and a
// relative path does not match its absolute form.
bool sameFile(const QString &a, const QString &b)
{
#ifdef Q_OS_WIN
    constexpr Qt::CaseSensitivity sensitivity = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity sensitivity = Qt::CaseSensitive;
#endif
    return QDir::cleanPath(a).compare(QDir::cleanPath(b), sensitivity) == 0;
}

// Visits a block's own functions before those of its nested blocks. The visitor is passed by
// reference so that one state serves the whole descent.
template <class Visit>
void forEachFunction(const TXMLBLOCType &block, Visit &visit)
{
    for (const TXMLFONCTIONType function : block.FONCTION())
        visit(function);
    for (const TXMLBLOCType nested : block.BLOC())
        forEachFunction(nested, visit);
}

} // namespace

StimulusFunction readStimulusFunction(const TXMLFONCTIONType &function)
{
    StimulusFunction values;
    values.file = function.FICHIER();
    for (const document::TXMLSORTIEType output : function.SORTIE())
        values.outputs << output.NOM();
    values.duration = function.hasAttribute("DUREE") ? function.DUREE() : 0.0;
    return values;
}

void writeStimulusFunction(const TXMLFONCTIONType &function, const StimulusFunction &values)
{
    // Only what changed is written, so an editor closed without a change
    // leaves the document unmodified.
    TXMLFONCTIONType target = function;
    if (function.FICHIER() != values.file)
        target.setFICHIER(values.file);
    if (!function.hasAttribute("DUREE") || function.DUREE() != values.duration)
        target.setDUREE(values.duration);
    if (readStimulusFunction(function).outputs == values.outputs)
        return;

    // The new outputs take the place of the old ones: after the inputs,
    // before the parameters and the code.
    pugi::xml_node element = function.dom();
    // The anchor is the first old output or, without one, the first element that is not an input.
    // Inserting each name before it keeps their order: with ENTREE, SORTIE a, CODE, the outputs x
    // and y give ENTREE, x, y, a, CODE, and then a is removed.
    pugi::xml_node anchor = element.child("SORTIE");
    if (!anchor) {
        for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
            if (child.type() == pugi::node_element && std::strcmp(child.name(), "ENTREE") != 0) {
                anchor = child;
                break;
            }
        }
    }
    for (const QString &name : values.outputs) {
        const pugi::xml_node output = anchor ? element.insert_child_before("SORTIE", anchor)
                                             : element.append_child("SORTIE");
        document::TXMLSORTIEType(output, function.domState()).setNOM(name);
    }
    // New outputs stand before the anchor, so walking forward from it meets only old ones. The
    // name test spares an anchor that is not an output, and the next node is fetched first because
    // removal ends the current one.
    for (pugi::xml_node old = anchor; old;) {
        const pugi::xml_node next = old.next_sibling("SORTIE");
        if (std::strcmp(old.name(), "SORTIE") == 0)
            element.remove_child(old);
        old = next;
    }
    // Removing nodes through pugi bypasses the document's setters, and an emptied output list
    // calls none of them, so the flag is set here.
    if (function.domState())
        function.domState()->modified = true;
}

QString stimulusFilePath(const QString &file, const QString &documentDirectory)
{
    // An empty or absolute name, or an empty directory, leaves the text as it is; otherwise
    // "../s.dat" in "/doc/a" gives "/doc/s.dat".
    if (file.isEmpty() || !QFileInfo(file).isRelative() || documentDirectory.isEmpty())
        return file;
    return QDir::cleanPath(QDir(documentDirectory).filePath(file));
}

bool usedByAnotherStimulus(const document::TXMLROOTType &root, const TXMLFONCTIONType &edited,
                           const QString &absolutePath, const QString &documentDirectory)
{
    bool used = false;
    auto visit = [&](const TXMLFONCTIONType &function) {
        // Once a match is found, later visits return at once; otherwise the next function would
        // overwrite `used`.
        if (used || function == edited || function.GENRE() != QLatin1String("S"))
            return;
        const QString file = function.FICHIER();
        used = !file.isEmpty() && sameFile(stimulusFilePath(file, documentDirectory), absolutePath);
    };
    for (const document::TXMLSTType trialType : root.ST()) {
        for (const TXMLBLOCType block : trialType.BLOC())
            forEachFunction(block, visit);
    }
    return used;
}

// ---------------------------------------------------------------- editing

StimulusEditing::StimulusEditing(const StimulusFunction &function, const QList<StimulusChannel> &channels,
                                 int feg, const QString &documentDirectory, OtherUsers otherUsers)
    : m_function(function)
    , m_saved(function)
    , m_channels(channels)
    , m_feg(feg)
    , m_documentDirectory(documentDirectory)
    , m_otherUsers(std::move(otherUsers))
{
}

QString StimulusEditing::absolute(const QString &file) const
{
    return stimulusFilePath(file, m_documentDirectory);
}

QString StimulusEditing::filePath() const
{
    return absolute(m_function.file);
}

bool StimulusEditing::fileMissing() const
{
    return !m_function.file.isEmpty() && !QFileInfo::exists(filePath());
}

QString StimulusEditing::windowTitle() const
{
    if (m_function.file.isEmpty())
        return QStringLiteral("Edition des Stimuli");
    return QStringLiteral("Edition des Stimuli - ") + m_function.file;
}

void StimulusEditing::open()
{
    // The set is read in full before it replaces m_set, so a file that throws leaves the editor's
    // state as it was.
    m_set = m_function.file.isEmpty() ? TStimuli() : TStimuli(filePath());
    settle();
}

void StimulusEditing::relocate(const QString &path)
{
    TStimuli set(path);
    m_set = std::move(set);
    m_function.file = path;
    // settle() makes the new name the saved one, so the set's flag is what still marks this change
    // as pending.
    m_set.setModified(true);
    settle();
}

void StimulusEditing::startWithoutFile(bool keepName)
{
    if (!keepName)
        m_function.file.clear();
    m_set = TStimuli();
    try {
        m_set.SetDuration(m_function.duration);
    } catch (const Error &) {
        m_set.SetDuration(0.0); // a duration the set cannot hold starts from 0
    }
    for (const QString &output : std::as_const(m_function.outputs)) {
        const StimulusChannel *channel = findStimulusChannel(m_channels, output);
        if (!channel || m_set.Find(output))
            continue;
        try {
            m_set.Add(output, channel->frequency(m_feg));
        } catch (const Error &) {
            // A channel whose rate cannot be sampled over this duration stays out.
        }
    }
    // SetDuration and Add raise the flag, but a set that was just filled starts unmodified.
    m_set.setModified(false);
    settle();
}

// The file layout holds no signal kind and a new stimulus starts as Canint, so the kinds are set
// again after each fill.
void StimulusEditing::settle()
{
    // The lists show what the set holds; the copy of the function is left
    // as it was given (its outputs and DUREE change only by what the user
    // applies), so an editor opened and closed without a change changes
    // nothing, even when the file and the function disagree.
    for (const StimulusChannel &channel : std::as_const(m_channels)) {
        if (TStimulus *stimulus = m_set.Find(channel.name))
            stimulus->setSignalKind(channel.kind);
    }
    m_saved = m_function;
}

// Follows the channel list, not the set, so a stimulus whose title is not in that list appears
// neither here nor in availableChannels().
QStringList StimulusEditing::usedChannels() const
{
    QStringList names;
    for (const StimulusChannel &channel : m_channels) {
        if (m_set.Find(channel.name))
            names << channel.name;
    }
    return names;
}

QStringList StimulusEditing::availableChannels() const
{
    QStringList names;
    for (const StimulusChannel &channel : m_channels) {
        if (!m_set.Find(channel.name))
            names << channel.name;
    }
    return names;
}

TStimulus &StimulusEditing::addChannel(const QString &name)
{
    const StimulusChannel *channel = findStimulusChannel(m_channels, name);
    if (!channel)
        throw Error(QStringLiteral("\"%1\" n'est pas un canal que peut piloter un stimulus.").arg(name));
    if (m_set.Find(name))
        throw Error(QStringLiteral("Le canal \"%1\" a déjà un stimulus.").arg(name));
    // Add may throw, so the function's outputs change only after it. With FEG 10000 and a
    // decimation of 4, the stimulus runs at 2500 Hz.
    TStimulus &stimulus = m_set.Add(name, channel->frequency(m_feg));
    stimulus.setSignalKind(channel->kind);
    // An output the function already had without a stimulus in the file
    // gets one, and stays a single output.
    if (!m_function.outputs.contains(name))
        m_function.outputs << name;
    return stimulus;
}

void StimulusEditing::removeChannel(const QString &name)
{
    m_function.outputs.removeOne(name);
    // Loops because a set accepts repeated titles and Find returns one stimulus at a time.
    while (const TStimulus *stimulus = m_set.Find(name))
        m_set.Remove(stimulus);
}

void StimulusEditing::setDuration(double duration)
{
    // Comes first because a refused duration throws here, and the function then keeps its old one.
    m_set.SetDuration(duration);
    m_function.duration = duration;
}

void StimulusEditing::save()
{
    if (m_function.file.isEmpty())
        throw Error(QStringLiteral("Aucun fichier stimuli n'est choisi."));
    m_set.Write(filePath(), m_feg);
    m_saved = m_function;
}

QString StimulusEditing::saveAsRefusal(const QString &path) const
{
    // Without a callback no path is refused; an empty result means the path may be used.
    if (m_otherUsers && m_otherUsers(absolute(path))) {
        return QStringLiteral("Le fichier \"%1\" est déjà utilisé par un autre stimulus du document : "
                              "choisissez un autre nom.")
            .arg(QDir::toNativeSeparators(path));
    }
    return {};
}

void StimulusEditing::saveAs(const QString &path)
{
    const QString refusal = saveAsRefusal(path);
    if (!refusal.isEmpty())
        throw Error(refusal);
    // Taken before m_function.file changes, since filePath() reads it. When it matches the target,
    // the removal at the end is skipped, or the file just written would be deleted.
    const QString previous = filePath();
    const QString target = absolute(path);
    m_set.Write(target, m_feg);
    m_function.file = path;
    m_saved = m_function;
    // The previous file goes only once the new one is complete, and only
    // when nothing else plays it.
    if (!previous.isEmpty() && !sameFile(previous, target) && !(m_otherUsers && m_otherUsers(previous)))
        QFile::remove(previous);
}

} // namespace tavilo::stimuli
