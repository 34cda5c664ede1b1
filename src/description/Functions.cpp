/*
 * Creates, binds, moves and deletes the function elements of a trial type's blocks, working
 * directly on the XML document. Moving is done by inserting a copy and removing the original, so
 * callers must continue with the returned element and drop the old one. bindChannel accepts a
 * channel only if channelMenu offers it enabled, which keeps the menu and the binding rule
 * identical. Stimulus functions are refused for binding and for transfer to another block, and
 * deleting one can also delete its file.
 */
#include "description/Functions.h"

#include "description/Blocks.h"
#include "description/StimulusFiles.h"
#include "description/Regeneration.h"

namespace tavilo::description {

using namespace document;

namespace {

TXMLFONCTIONTypeList functionsOfBlock(const TXMLFONCTIONType &function)
{
    // The block is found through the element's DOM parent, so this must be called while the
    // function is still attached to its block.
    return TXMLBLOCType(function.dom().parent(), function.domState()).FONCTION();
}

bool isStimulus(const TXMLFONCTIONType &function)
{
    return function.GENREView() == "S";
}

} // namespace

QString genreOf(FunctionKind kind)
{
    // With no default case, a compiler can warn when a new kind is added; otherwise it would
    // silently come out as "S".
    switch (kind) {
    case FunctionKind::Action:
        return QStringLiteral("A");
    case FunctionKind::Traitement:
        return QStringLiteral("T");
    case FunctionKind::Stimulus:
        break;
    }
    return QStringLiteral("S");
}

FunctionKind kindOfGenre(const QString &genre)
{
    if (genre == QLatin1String("A"))
        return FunctionKind::Action;
    if (genre == QLatin1String("T"))
        return FunctionKind::Traitement;
    if (genre == QLatin1String("S"))
        return FunctionKind::Stimulus;
    throw Error(QStringLiteral("Genre de fonction inconnu : \"%1\" (A, T ou S)").arg(genre));
}

QString kindCaption(const QString &genre)
{
    if (genre == QLatin1String("A"))
        return QStringLiteral("Action");
    if (genre == QLatin1String("T"))
        return QStringLiteral("Traitement");
    // Unlike kindOfGenre, an unknown genre does not throw here and gets the Stimulus caption.
    return QStringLiteral("Stimulus");
}

TXMLFONCTIONType addFunction(TXMLBLOCType block, FunctionKind kind)
{
    TXMLFONCTIONType function = block.FONCTION().Add();
    function.setGENRE(genreOf(kind));
    function.setTITRE(UntitledFunction);
    function.setFICHIER(QString());
    function.setDUREE(0);
    function.ensureCodeVariants();
    return function;
}

QString functionTooltip(const TXMLFONCTIONType &function)
{
    QStringList lines{function.FICHIER()};
    // With FICHIER "Filtre" and one code line "%x = 1", the tooltip is "Filtre" followed by "x =
    // 1". Without code it is the file name alone.
    for (const TXMLCODEType line : function.ADBASIC().CODE())
        lines << line.TEXT().remove(u'%');
    return lines.join(u'\n');
}

QString selectorCaption(const QString &channel)
{
    return channel.isEmpty() ? QStringLiteral("    ") : channel;
}

QStringList transferredChannels(const TXMLFONCTIONType &function)
{
    QStringList transferred;
    const TXMLSTType trialType = trialTypeOf(function);
    // Outside a trial type there is only the enclosing block to collect from.
    if (!trialType.isNull())
        trialType.CollectTransferChannels(transferred);
    else
        TXMLBLOCType(function.dom().parent(), function.domState()).CollectTransferChannels(transferred);
    return transferred;
}

QList<ChannelMenuItem> channelMenu(const hardware::TInfoCanaux &table, const TXMLFONCTIONType &function)
{
    QList<ChannelMenuItem> items;
    for (const QString &name : table.column(hardware::TInfoCanaux::Name))
        items.append({name, true});
    items.append({TimeChannel, true});
    // The restriction concerns Transfert functions only; the others get every item enabled,
    // "temps" included.
    if (function.FICHIER() != TransferFunction)
        return items;

    const QStringList transferred = transferredChannels(function);
    // If the table holds V1 and V2 and V1 is already transferred, the menu has V1 disabled, V2
    // enabled and "temps" disabled.
    for (ChannelMenuItem &item : items) {
        if (item.name == TimeChannel || transferred.contains(item.name))
            item.enabled = false;
    }
    return items;
}

void bindChannel(TXMLFONCTIONType function, bool output, int index, const QString &channel,
                 const hardware::TInfoCanaux &table)
{
    if (isStimulus(function)) {
        throw Error(QStringLiteral("Les sorties d'une fonction Stimulus se choisissent dans l'éditeur de "
                                   "stimuli."));
    }
    const TXMLENTREETypeList bindings = output ? function.SORTIE() : function.ENTREE();
    const int count = bindings.Count();
    // Indexes start at 0 but the message counts from 1: index 2 on a function with two inputs is
    // reported as number 3 out of 2.
    if (index < 0 || index >= count) {
        throw Error(QStringLiteral("La fonction \"%1\" n'a pas d'%2 n° %3 : elle en a %4.")
                        .arg(function.TITRE(), output ? QStringLiteral("sortie") : QStringLiteral("entrée"))
                        .arg(index + 1)
                        .arg(count));
    }
    // The first item with the right name decides, so if the table repeats a name the later rows
    // are not looked at. Nothing is written until the item has proved enabled.
    for (const ChannelMenuItem &item : channelMenu(table, function)) {
        if (item.name != channel)
            continue;
        if (!item.enabled) {
            throw Error(QStringLiteral("La voie \"%1\" ne peut pas être choisie ici : elle est déjà transférée "
                                       "par une fonction Transfert de la Séquence type.")
                            .arg(channel));
        }
        bindings.Items(index).setNOM(channel);
        return;
    }
    throw Error(QStringLiteral("La voie \"%1\" n'existe pas").arg(channel));
}

QStringList deleteFunction(TXMLFONCTIONType function, bool deleteStimulusFile, const QString &stimulusDirectory)
{
    // Genre, file name and root are read while the element is still part of the document, because
    // the removal detaches it.
    const bool stimulus = isStimulus(function);
    const QString file = function.FICHIER();
    const TXMLROOTType root = rootOf(function);
    functionsOfBlock(function).Remove(function);
    if (!stimulus || !deleteStimulusFile)
        return {};
    // Comes after the removal so that the deleted function no longer counts as a user of its own
    // file.
    return deleteUnusedStimulusFiles(root, {file}, stimulusDirectory);
}

TXMLFONCTIONType moveBefore(TXMLFONCTIONType dragged, const TXMLFONCTIONType &target)
{
    if (dragged == target)
        return dragged;
    TXMLFONCTIONTypeList functions = functionsOfBlock(target);
    // The copy goes in while both elements are still in place, so the target's position is valid.
    // Dragging C before A in A B C gives C' A B C, then C' A B.
    const TXMLFONCTIONType copy = functions.InsertCopy(target.childPosition(), dragged);
    functionsOfBlock(dragged).Remove(dragged);
    return copy;
}

TXMLFONCTIONType moveToEnd(TXMLFONCTIONType dragged)
{
    TXMLFONCTIONTypeList functions = functionsOfBlock(dragged);
    // Moving A to the end of A B C gives A B C A', then B C A'.
    const TXMLFONCTIONType copy = functions.AddCopy(dragged);
    functions.Remove(dragged);
    return copy;
}

TXMLFONCTIONType moveToBlock(TXMLFONCTIONType function, TXMLBLOCType target, bool keepOriginal)
{
    // Tested before anything is copied, so a refusal leaves both blocks unchanged.
    if (isStimulus(function)) {
        throw Error(QStringLiteral("Une fonction Stimulus ne peut être ni déplacée ni copiée dans un autre "
                                   "bloc."));
    }
    const TXMLFONCTIONType copy = target.FONCTION().AddCopy(function);
    if (!keepOriginal)
        functionsOfBlock(function).Remove(function);
    return copy;
}

int nextPanelNumber(const QList<int> &used)
{
    // Used numbers 0, 1 and 3 give 2, and an empty list gives 0. Order and duplicates in the list
    // do not matter.
    int n = 0;
    while (used.contains(n))
        ++n;
    return n;
}

} // namespace tavilo::description
