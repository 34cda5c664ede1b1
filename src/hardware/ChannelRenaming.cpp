// Renaming or removing a channel everywhere a trial type refers to it:
// function bindings, block parameters, recording and display lists, curves;
// the code of what changed is expanded again with the new channel table.
//
// An empty old name stands for a channel that did not exist (a channel
// being added): it matches nothing, since an empty binding means "no
// channel" and must stay unbound; the code is still expanded again.

#include "codegen/DescriptionFile.h"
#include "description/FunctionNumber.h"
#include "document/XMLClasses.h"
#include "hardware/InfoCanaux.h"
#include "hardware/SerialSensors.h"
#include "shell/Configuration.h"

#include <optional>

namespace tavilo::document {

namespace {

using codegen::DescriptionCache;

// A cache for one rename when the caller brought none.
class CacheForRun
{
public:
    explicit CacheForRun(DescriptionCache *given)
        : m_cache(given ? given : &m_own.emplace())
    {
    }
    DescriptionCache *get() const { return m_cache; }

private:
    std::optional<DescriptionCache> m_own;
    DescriptionCache *m_cache;
};

// Sets every slot bound to `oldName` to `newName`, or removes it when the
// new name is empty. Returns whether a slot matched.
bool replaceInSlots(XmlNodeList<TXMLSlotType> list, const QString &oldName, const QString &newName)
{
    if (oldName.isEmpty())
        return false;
    QList<TXMLSlotType> matched;
    for (const TXMLSlotType slot : list) {
        if (slot.NOM() == oldName)
            matched << slot;
    }
    for (TXMLSlotType slot : matched) {
        if (newName.isEmpty())
            list.Remove(slot);
        else
            slot.setNOM(newName);
    }
    return !matched.isEmpty();
}

void replaceInBlock(TXMLBLOCType block, const QString &oldName, const QString &newName,
                    const hardware::TInfoCanaux &table, const QString &directory, DescriptionCache *cache)
{
    if (!oldName.isEmpty()) {
        if (block.PARAM1() == oldName)
            block.setPARAM1(newName);
        if (block.PARAM2() == oldName)
            block.setPARAM2(newName);
        if (block.PARAM3() == oldName)
            block.setPARAM3(newName);
    }
    block.ExpandBlockCode();

    // A channel added or removed may move the data index of others: every
    // function is expanded again then, otherwise only the ones bound to it.
    const bool addedOrRemoved = oldName.isEmpty() != newName.isEmpty();
    for (TXMLFONCTIONType function : block.FONCTION()) {
        const qint64 number = description::functionNumber(function);
        bool bound = replaceInSlots(function.ENTREE(), oldName, newName);
        bound = replaceInSlots(function.SORTIE(), oldName, newName) || bound;
        bound = replaceInSlots(function.PARAM(), oldName, newName) || bound;
        if (bound || addedOrRemoved)
            function.ExpandFunctionCode(number, directory, table, cache);
    }
    for (TXMLBLOCType nested : block.BLOC())
        replaceInBlock(nested, oldName, newName, table, directory, cache);
}

// The first item naming the channel only: a list names a channel once.
void replaceFirstInList(TXMLListeCanauxEnregVisuTypeList list, const QString &oldName,
                        const QString &newName)
{
    for (TXMLListeCanauxEnregVisuType item : list) {
        if (item.NOMCANAL() != oldName)
            continue;
        if (newName.isEmpty())
            list.Remove(item);
        else
            item.setNOMCANAL(newName);
        return;
    }
}

// At most one curve per graph: the first that shows the channel, on its
// ordinate by preference.
void replaceInGraph(const TXMLListeGraphesType &graph, const QString &oldName, const QString &newName)
{
    TXMLListeCourbesTypeList curves = graph.COURBES();
    for (TXMLListeCourbesType curve : curves) {
        const bool ordinate = curve.NOMCANALORDO() == oldName;
        if (!ordinate && curve.NOMCANALABSC() != oldName)
            continue;
        if (newName.isEmpty())
            curves.Remove(curve);
        else if (ordinate)
            curve.setNOMCANALORDO(newName);
        else
            curve.setNOMCANALABSC(newName);
        return;
    }
}

} // namespace

void TXMLBLOCType::ReplaceChannel(const QString &oldName, const QString &newName,
                                  const hardware::TInfoCanaux &table, DescriptionCache *cache)
{
    const CacheForRun run(cache);
    replaceInBlock(*this, oldName, newName, table, shell::programConfiguration().RepFichiersInf, run.get());
}

void TXMLSTType::ReplaceChannel(const QString &oldName, const QString &newName,
                                const hardware::TInfoCanaux &table, DescriptionCache *cache)
{
    const CacheForRun run(cache);
    for (TXMLBLOCType block : BLOC())
        block.ReplaceChannel(oldName, newName, table, run.get());
    if (oldName.isEmpty())
        return;
    replaceFirstInList(LISTECANAUXENREG(), oldName, newName);
    replaceFirstInList(LISTECANAUXVISU(), oldName, newName);
    for (const TXMLListeGraphesType graph : GRAPHES())
        replaceInGraph(graph, oldName, newName);
}

void TXMLSTTypeList::RenameChannel(const QString &oldName, const QString &newName,
                                   const hardware::TInfoCanaux &table, const QString &deviceType,
                                   DescriptionCache *cache)
{
    const CacheForRun run(cache);
    const QStringList suffixes = hardware::serialRenameSuffixes(deviceType);
    for (TXMLSTType trialType : *this) {
        if (deviceType.isEmpty()) {
            trialType.ReplaceChannel(oldName, newName, table, run.get());
            continue;
        }
        for (const QString &suffix : suffixes) {
            trialType.ReplaceChannel(oldName + suffix, newName.isEmpty() ? QString() : newName + suffix,
                                     table, run.get());
        }
    }
}

} // namespace tavilo::document
