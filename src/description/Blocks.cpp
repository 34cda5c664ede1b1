/*
 * Edits the block tree of a trial type directly in its XML document: inserting, nesting, defining,
 * pasting and deleting blocks, and finding a node's ancestors. Apart from pasting, which adapts to
 * begin and end blocks, the public editing commands check that they are allowed and throw before
 * changing anything. Blocks are handles on XML nodes, so setters called on a by-value parameter
 * still change the document.
 */
#include "description/Blocks.h"

#include "description/MenuStates.h"
#include "description/Regeneration.h"
#include "description/StimulusFiles.h"

#include <cstring>

namespace tavilo::description {

using namespace document;

namespace {

const QString Normal = QStringLiteral("NORMAL");

// The null test comes first, and the type test keeps out nodes that are not elements, so only an
// element's name is compared.
bool isElementNamed(pugi::xml_node node, const char *name)
{
    return node && node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

// The list of blocks `block` is one of: the top-level blocks of its trial
// type or the sub-blocks of its parent block.
TXMLBLOCTypeList siblingsOf(const TXMLBLOCType &block)
{
    return {block.dom().parent(), block.domState()};
}

// `what` carries its own "de" or "d'": "d'insérer un bloc avant".
Error refused(const QString &what, const TXMLBLOCType &block)
{
    return Error(QStringLiteral("Impossible %1 : la commande n'est pas disponible pour le bloc \"%2\".")
                     .arg(what, block.NOM()));
}

TXMLBLOCType insertEmptyBlock(TXMLBLOCTypeList list, int position)
{
    TXMLBLOCType block = list.Insert(position);
    setEmptyBlock(block, QStringLiteral("BLOC - NORMAL"), Normal);
    return block;
}

} // namespace

QStringList definableKinds()
{
    return {Normal, QStringLiteral("FOR"), QStringLiteral("DO"), QStringLiteral("IF")};
}

QStringList doOperators()
{
    return {QStringLiteral(">"), QStringLiteral("<"), QStringLiteral("="), QStringLiteral(">="),
            QStringLiteral("<=")};
}

QStringList ifOperators()
{
    return doOperators() << QStringLiteral("<>");
}

// Begin and end blocks can be neither redefined nor deleted, and pasteBlock leaves their own
// fields alone.
bool isFrameBlock(const TXMLBLOCType &block)
{
    const QUtf8StringView kind = block.GENREView();
    return kind == "DEBUT" || kind == "FIN";
}

// Resets only the block's own fields; functions and sub-blocks it may hold stay in place.
void setEmptyBlock(TXMLBLOCType block, const QString &name, const QString &kind)
{
    block.setNOM(name);
    block.setGENRE(kind);
    block.setPARAM1(QString());
    block.setPARAM2(QString());
    block.setPARAM3(QString());
    block.setADBASICCODE1(QString());
    block.setADBASICCODE2(QString());
    block.setDELPHICODE1(QString());
    block.setDELPHICODE2(QString());
}

TXMLBLOCType insertBlockBefore(TXMLBLOCType current)
{
    if (!blockMenuState(current, false).insertBefore)
        throw refused(QStringLiteral("d'insérer un bloc avant"), current);
    // The new block takes the current one's place and pushes it back: with the current block at 1,
    // the new one gets 1 and the current one moves to 2. insertBlockAfter passes 2 instead.
    return insertEmptyBlock(siblingsOf(current), current.childPosition());
}

TXMLBLOCType insertBlockAfter(TXMLBLOCType current)
{
    if (!blockMenuState(current, false).insertAfter)
        throw refused(QStringLiteral("d'insérer un bloc après"), current);
    return insertEmptyBlock(siblingsOf(current), current.childPosition() + 1);
}

TXMLBLOCType includeBlock(TXMLBLOCType current)
{
    if (!blockMenuState(current, false).include)
        throw refused(QStringLiteral("d'inclure un bloc"), current);
    // Added at the end, after the sub-blocks already there.
    TXMLBLOCType block = current.BLOC().Add();
    setEmptyBlock(block, QStringLiteral("BLOC - NORMAL"), Normal);
    return block;
}

BlockDefinition definitionOf(const TXMLBLOCType &block)
{
    return {block.GENRE(), block.PARAM1(), block.PARAM2(), block.PARAM3()};
}

void defineBlock(TXMLBLOCType block, const BlockDefinition &definition)
{
    if (isFrameBlock(block))
        throw refused(QStringLiteral("de définir le bloc"), block);
    const QString &kind = definition.kind;
    if (!definableKinds().contains(kind))
        throw Error(QStringLiteral("Type de bloc inconnu : \"%1\" (NORMAL, FOR, DO ou IF)").arg(kind));
    // Only DO and IF have their operator checked, and the lists differ: "<>" is accepted for IF
    // but throws for DO. A FOR block's second parameter passes unchecked.
    const QStringList operators = kind == QLatin1String("DO") ? doOperators() : ifOperators();
    if ((kind == QLatin1String("DO") || kind == QLatin1String("IF")) && !operators.contains(definition.param2)) {
        throw Error(QStringLiteral("Opérateur de comparaison inconnu : \"%1\" (%2)")
                        .arg(definition.param2, operators.join(QStringLiteral(" "))));
    }
    // A NORMAL block has no parameters, so whatever the definition carries is dropped rather than
    // stored.
    const bool normal = kind == Normal;
    block.setGENRE(kind);
    block.setPARAM1(normal ? QString() : definition.param1);
    block.setPARAM2(normal ? QString() : definition.param2);
    block.setPARAM3(normal ? QString() : definition.param3);
    // Must follow the setters, so that regeneration finds the new kind and parameters in the
    // block.
    regenerateBlock(block);
}

bool canDeleteBlock(const TXMLBLOCType &block)
{
    if (block.isNull() || isFrameBlock(block))
        return false;
    // A sub-block can go whatever its number of siblings. At the top level three blocks must
    // remain: with four one may be deleted, with three none, which leaves one ordinary block
    // between a begin and an end block.
    return !parentBlockOf(block).isNull() || siblingsOf(block).Count() > 3;
}

QStringList deleteBlock(TXMLBLOCType block, const QString &stimulusDirectory)
{
    if (!canDeleteBlock(block))
        throw refused(QStringLiteral("de supprimer le bloc"), block);
    QStringList files;
    // The file names and the root are taken while the block is still in the tree; once removed, it
    // can no longer lead to either.
    block.CollectStimulusFiles(files);
    const TXMLROOTType root = rootOf(block);
    siblingsOf(block).Remove(block);
    // Runs after the removal, so that the deleted block's own references no longer count as uses
    // of the files.
    return deleteUnusedStimulusFiles(root, files, stimulusDirectory);
}

void pasteBlock(TXMLBLOCType target, const TXMLBLOCType &copy)
{
    // A begin or end block carries the simulation library's frame: it keeps
    // it, and only receives what the copy holds.
    if (!isFrameBlock(copy) && !isFrameBlock(target)) {
        target.setGENRE(copy.GENRE());
        target.setNOM(copy.NOM());
        target.setADBASICCODE1(copy.ADBASICCODE1());
        target.setADBASICCODE2(copy.ADBASICCODE2());
        target.setDELPHICODE1(copy.DELPHICODE1());
        target.setDELPHICODE2(copy.DELPHICODE2());
        target.setPARAM1(copy.PARAM1());
        target.setPARAM2(copy.PARAM2());
        target.setPARAM3(copy.PARAM3());
    }
    // Copies are appended: the functions and sub-blocks the target already holds stay, ahead of
    // the pasted ones. This part also applies when either side is a begin or end block.
    for (const TXMLFONCTIONType function : copy.FONCTION())
        target.FONCTION().AddCopy(function);
    for (const TXMLBLOCType nested : copy.BLOC())
        target.BLOC().AddCopy(nested);
}

// The search starts at the node itself, so a trial type returns itself. The result is null when no
// ancestor matches.
TXMLSTType trialTypeOf(const XmlNode &node)
{
    for (pugi::xml_node n = node.dom(); n; n = n.parent()) {
        if (isElementNamed(n, "ST"))
            return {n, node.domState()};
    }
    return {};
}

// Null means a top-level block, whose XML parent is not a block. blockPath ends its climb on this,
// and canDeleteBlock uses it to tell the two levels apart.
TXMLBLOCType parentBlockOf(const TXMLBLOCType &block)
{
    const pugi::xml_node parent = block.dom().parent();
    if (isElementNamed(parent, "BLOC"))
        return {parent, block.domState()};
    return {};
}

} // namespace tavilo::description
