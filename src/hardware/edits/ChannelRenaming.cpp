// Renaming or removing a channel everywhere a trial type refers to it:
// function bindings, block parameters, recording and display lists, curves;
// the code of what changed is expanded again with the new channel table.
//
// Each trial type is handled in two passes: first every reference is
// rewritten, then the code is expanded. A serial sensor is renamed through
// up to 25 derived names; expanding between two of them would expand a
// function bound to several of its channels while some still carry the old
// names, which the new table no longer knows. Expanding once at the end
// gives each function the code of its final bindings, as expanding after
// every name would, and the lists and graphs that a Transfert prunes are
// already renamed by then.
//
// An empty old name stands for a channel that did not exist (a channel
// being added): it matches nothing, since an empty binding means "no
// channel" and must stay unbound; the code is still expanded again.

#include "hardware/edits/ChannelRenaming.h"

#include "codegen/BlockCode.h"
#include "codegen/DescriptionFile.h"
#include "codegen/FunctionNumber.h"
#include "hardware/SerialSensors.h"

#include <QSet>

#include <optional>

namespace tavilo::edits {

using namespace document;
using codegen::DescriptionCache;
using codegen::ExpansionSettings;

namespace {

struct Replacement
{
    QString oldName;
    QString newName; // empty: the channel is removed
};

// The functions to expand again once every reference is rewritten.
class PendingExpansion
{
public:
    void add(const TXMLFONCTIONType &function) { m_functions.insert(function.dom().internal_object()); }
    bool contains(const TXMLFONCTIONType &function) const
    {
        return m_functions.contains(function.dom().internal_object());
    }

private:
    QSet<const void *> m_functions;
};

// Sets every slot bound to `oldName` to `newName`, or removes it when the
// new name is empty. Returns whether a slot matched.
bool replaceInSlots(XmlNodeList<TXMLSlotType> list, const Replacement &r)
{
    if (r.oldName.isEmpty())
        return false;
    QList<TXMLSlotType> matched;
    for (const TXMLSlotType slot : list) {
        if (slot.NOM() == r.oldName)
            matched << slot;
    }
    for (TXMLSlotType slot : matched) {
        if (r.newName.isEmpty())
            list.Remove(slot);
        else
            slot.setNOM(r.newName);
    }
    return !matched.isEmpty();
}

void replaceInBlock(TXMLBLOCType block, const Replacement &r, PendingExpansion &pending)
{
    if (!r.oldName.isEmpty()) {
        if (block.PARAM1() == r.oldName)
            block.setPARAM1(r.newName);
        if (block.PARAM2() == r.oldName)
            block.setPARAM2(r.newName);
        if (block.PARAM3() == r.oldName)
            block.setPARAM3(r.newName);
    }
    // A channel added or removed may move the data index of others: every
    // function is expanded again then, otherwise only the ones bound to it.
    const bool addedOrRemoved = r.oldName.isEmpty() != r.newName.isEmpty();
    for (TXMLFONCTIONType function : block.FONCTION()) {
        bool bound = replaceInSlots(function.ENTREE(), r);
        bound = replaceInSlots(function.SORTIE(), r) || bound;
        bound = replaceInSlots(function.PARAM(), r) || bound;
        if (bound || addedOrRemoved)
            pending.add(function);
    }
    for (TXMLBLOCType nested : block.BLOC())
        replaceInBlock(nested, r, pending);
}

// Every block's label and code, and the pending functions, in document order.
void expandBlock(TXMLBLOCType block, const PendingExpansion &pending, const hardware::TInfoCanaux &table,
                 const ExpansionSettings &settings, DescriptionCache &cache)
{
    codegen::ExpandBlockCode(block);
    for (TXMLFONCTIONType function : block.FONCTION()) {
        if (pending.contains(function))
            codegen::ExpandFunctionCode(function, codegen::functionNumber(function), settings, table, &cache);
    }
    for (TXMLBLOCType nested : block.BLOC())
        expandBlock(nested, pending, table, settings, cache);
}

// The first item naming the channel only: a list names a channel once.
void replaceFirstInList(TXMLListeCanauxEnregVisuTypeList list, const Replacement &r)
{
    for (TXMLListeCanauxEnregVisuType item : list) {
        if (item.NOMCANAL() != r.oldName)
            continue;
        if (r.newName.isEmpty())
            list.Remove(item);
        else
            item.setNOMCANAL(r.newName);
        return;
    }
}

// At most one curve per graph: the first that shows the channel, on its
// ordinate by preference. Returns whether the graph lost its last curve.
bool replaceInGraph(const TXMLListeGraphesType &graph, const Replacement &r)
{
    TXMLListeCourbesTypeList curves = graph.COURBES();
    for (TXMLListeCourbesType curve : curves) {
        const bool ordinate = curve.NOMCANALORDO() == r.oldName;
        if (!ordinate && curve.NOMCANALABSC() != r.oldName)
            continue;
        if (r.newName.isEmpty()) {
            curves.Remove(curve);
            return curves.isEmpty();
        }
        if (ordinate)
            curve.setNOMCANALORDO(r.newName);
        else
            curve.setNOMCANALABSC(r.newName);
        return false;
    }
    return false;
}

// A graph whose only curve showed a removed channel goes with it: the
// clean-up after a transfer expansion keeps graphs without curves, which
// are the user's own until they get their first curve.
void replaceInGraphs(TXMLListeGraphesTypeList graphs, const Replacement &r)
{
    QList<TXMLListeGraphesType> emptied;
    for (const TXMLListeGraphesType graph : graphs) {
        if (replaceInGraph(graph, r))
            emptied << graph;
    }
    for (const auto &graph : emptied)
        graphs.Remove(graph);
}

void replaceInTrialType(TXMLSTType trialType, const QList<Replacement> &replacements,
                        const hardware::TInfoCanaux &table, const ExpansionSettings &settings,
                        DescriptionCache *cache)
{
    PendingExpansion pending;
    for (const Replacement &r : replacements) {
        for (TXMLBLOCType block : trialType.BLOC())
            replaceInBlock(block, r, pending);
        if (r.oldName.isEmpty())
            continue;
        replaceFirstInList(trialType.LISTECANAUXENREG(), r);
        replaceFirstInList(trialType.LISTECANAUXVISU(), r);
        replaceInGraphs(trialType.GRAPHES(), r);
    }
    std::optional<DescriptionCache> own;
    DescriptionCache &run = cache ? *cache : own.emplace();
    for (TXMLBLOCType block : trialType.BLOC())
        expandBlock(block, pending, table, settings, run);
}

} // namespace

void ReplaceChannel(TXMLBLOCType block, const QString &oldName, const QString &newName,
                    const hardware::TInfoCanaux &table, const ExpansionSettings &settings,
                    DescriptionCache *cache)
{
    PendingExpansion pending;
    replaceInBlock(block, {oldName, newName}, pending);
    std::optional<DescriptionCache> own;
    expandBlock(block, pending, table, settings, cache ? *cache : own.emplace());
}

void ReplaceChannel(TXMLSTType trialType, const QString &oldName, const QString &newName,
                    const hardware::TInfoCanaux &table, const ExpansionSettings &settings,
                    DescriptionCache *cache)
{
    replaceInTrialType(trialType, {{oldName, newName}}, table, settings, cache);
}

void RenameChannel(const TXMLSTTypeList &trialTypes, const QString &oldName, const QString &newName,
                   const hardware::TInfoCanaux &table, const ExpansionSettings &settings,
                   const QString &deviceType, DescriptionCache *cache)
{
    QList<Replacement> replacements;
    if (deviceType.isEmpty()) {
        replacements.append({oldName, newName});
    } else {
        for (const QString &suffix : hardware::serialRenameSuffixes(deviceType))
            replacements.append({oldName + suffix, newName.isEmpty() ? QString() : newName + suffix});
    }
    std::optional<DescriptionCache> own;
    DescriptionCache &run = cache ? *cache : own.emplace();
    for (TXMLSTType trialType : trialTypes)
        replaceInTrialType(trialType, replacements, table, settings, &run);
}

} // namespace tavilo::edits
