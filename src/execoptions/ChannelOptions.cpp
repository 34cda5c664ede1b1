/*
 * Reads and edits which channels a trial type records, displays and buffers, and copies that setup
 * between trial types. Everything rests on configurableChannels: the grid rows come from it, the
 * membership and buffer edits refuse names outside it, and the copy filters by it. Names are
 * matched through sameChannel or ChannelSet, so case does not matter, whereas trial types are
 * looked up by exact name.
 */
#include "execoptions/ChannelOptions.h"

#include "execoptions/ChannelNames.h"
#include "execoptions/Graphs.h"
#include "hardware/edits/BufferSizeEdits.h"
#include "platform/Error.h"

#include <algorithm>

namespace tavilo::execoptions {

using namespace document;
using hardware::TInfoCanaux;

namespace {

bool listed(const TXMLListeCanauxEnregVisuTypeList &list, const QString &name)
{
    return std::any_of(list.begin(), list.end(),
                       [&](const TXMLListeCanauxEnregVisuType item) { return sameChannel(item.NOMCANAL(), name); });
}

// Adding a name already listed under another spelling changes nothing, so the stored spelling
// stays.
void setListed(TXMLListeCanauxEnregVisuTypeList list, const QString &name, bool wanted)
{
    if (wanted) {
        if (!listed(list, name))
            list.Add().setNOMCANAL(name);
        return;
    }
    // Matches are gathered first and removed afterwards, because removing an item while the loop
    // walks the same list could upset the iteration. Duplicates of the name all go.
    QList<TXMLListeCanauxEnregVisuType> present;
    for (const TXMLListeCanauxEnregVisuType item : list) {
        if (sameChannel(item.NOMCANAL(), name))
            present << item;
    }
    for (const auto &item : present)
        list.Remove(item);
}

ChannelSet channelSet(const QStringList &names)
{
    ChannelSet set;
    for (const QString &name : names)
        set.insert(name);
    return set;
}

// Throws at the first name that is not configurable; an empty list passes. Callers run it before
// their first write, so a refused request leaves the document as it was.
void requireConfigurable(const TXMLSTType &trialType, const QStringList &channels)
{
    const ChannelSet configurable = channelSet(configurableChannels(trialType));
    for (const QString &name : channels) {
        if (!configurable.contains(name)) {
            throw Error(QStringLiteral("La séquence type \"%1\" ne transfère pas le canal \"%2\" et aucun de "
                                       "ses stimuli ne le joue : il ne peut être ni enregistré, ni "
                                       "visualisé, ni recevoir une taille de tampon.")
                            .arg(trialType.NOM(), name));
        }
    }
}

// The target is emptied before the source is read, so the two must be different lists. The order
// of the source is kept.
void copyList(const TXMLListeCanauxEnregVisuTypeList &from, TXMLListeCanauxEnregVisuTypeList to,
              const ChannelSet &kept)
{
    to.Clear();
    for (const TXMLListeCanauxEnregVisuType item : from) {
        if (kept.contains(item.NOMCANAL()))
            to.AddCopy(item);
    }
}

} // namespace

QStringList configurableChannels(const TXMLSTType &trialType)
{
    // Transfer channels are collected ahead of stimulus outputs, and the first spelling wins:
    // "AI1" from a transfer and "ai1" from a stimulus give the single entry "AI1".
    QStringList all;
    trialType.CollectTransferChannels(all);
    trialType.CollectStimulusOutputs(all);
    QStringList names;
    ChannelSet seen;
    for (const QString &name : std::as_const(all)) {
        if (!seen.contains(name)) {
            seen.insert(name);
            names << name;
        }
    }
    // Stable, so that two spellings of one name never swap between calls.
    std::stable_sort(names.begin(), names.end(),
                     [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

QList<ChannelRow> channelRows(const TXMLSTType &trialType, const TInfoCanaux &table)
{
    const TXMLListeCanauxEnregVisuTypeList recorded = trialType.LISTECANAUXENREG();
    const TXMLListeCanauxEnregVisuTypeList displayed = trialType.LISTECANAUXVISU();
    QList<ChannelRow> rows;
    for (const QString &name : configurableChannels(trialType)) {
        ChannelRow row;
        row.name = name;
        // A channel missing from the table keeps an empty bufferSize, which stays distinct from a
        // size of 0.
        const int tableRow = table.indexOf(name);
        if (tableRow >= 0)
            row.bufferSize = table.cell(TInfoCanaux::BufferSize, tableRow).toInt();
        row.recorded = listed(recorded, name);
        row.displayed = listed(displayed, name);
        rows << row;
    }
    return rows;
}

void SetMembership(TXMLSTType trialType, const QStringList &channels, bool recorded, bool displayed,
                   MembershipLists lists)
{
    requireConfigurable(trialType, channels);
    for (const QString &name : channels) {
        // Excluding the opposite list lets Both pass the two tests. With Recorded, only the
        // recording list is touched and the displayed flag is ignored.
        if (lists != MembershipLists::Displayed)
            setListed(trialType.LISTECANAUXENREG(), name, recorded);
        if (lists != MembershipLists::Recorded)
            setListed(trialType.LISTECANAUXVISU(), name, displayed);
    }
}

void SetBufferSize(const TXMLROOTType &root, const TXMLSTType &trialType, const QStringList &channels, int size,
                   const settings::Configuration &configuration)
{
    // Only membership is checked here; the size is left to edits::setBufferSize, which also does
    // the writing.
    requireConfigurable(trialType, channels);
    edits::setBufferSize(root, channels, size, configuration);
}

void ApplyConfiguration(const TXMLSTType &from, TXMLSTType to)
{
    // Copying onto itself would empty the lists before reading them.
    if (from == to)
        return;
    to.setFULLSCREEN(from.FULLSCREEN());
    to.setSTATUSBAR(from.STATUSBAR());

    // Built from the target's channels, not the source's. The two lists are filtered before the
    // axis names join the set, so that "temps" or "fréquence" cannot pass as a channel there.
    ChannelSet kept = channelSet(configurableChannels(to));
    copyList(from.LISTECANAUXENREG(), to.LISTECANAUXENREG(), kept);
    copyList(from.LISTECANAUXVISU(), to.LISTECANAUXVISU(), kept);

    // The axes that are not channels are never foreign.
    kept.insert(TimeAxis);
    kept.insert(FrequencyAxis);
    TXMLListeGraphesTypeList graphs = to.GRAPHES();
    graphs.Clear();
    for (const TXMLListeGraphesType graph : from.GRAPHES()) {
        // The graph is copied whole and then blanked in the copy, which leaves the source
        // untouched. A curve of ai1 against "temps", copied to a trial type without ai1, stays in
        // place with an empty ordinate and "temps" as abscissa.
        const TXMLListeGraphesType copy = graphs.AddCopy(graph);
        for (TXMLListeCourbesType curve : copy.COURBES()) {
            if (!kept.contains(curve.NOMCANALORDO()))
                curve.setNOMCANALORDO(QString());
            if (!kept.contains(curve.NOMCANALABSC()))
                curve.setNOMCANALABSC(QString());
        }
    }
}

TXMLSTType trialTypeNamed(const TXMLROOTType &root, const QString &name)
{
    // The first match wins if several trial types share the name. The comparison is
    // case-sensitive, unlike that of channels.
    for (const TXMLSTType trialType : root.ST()) {
        if (trialType.NOM() == name)
            return trialType;
    }
    throw Error(QStringLiteral("Le document n'a pas de séquence type \"%1\".").arg(name));
}

} // namespace tavilo::execoptions
