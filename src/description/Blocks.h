#pragma once

#include "document/XMLClasses.h"

#include <QString>
#include <QStringList>

namespace tavilo::description {

// Blocks of a trial type: insertion, definition, deletion, copy and paste.

// The kinds a block can be given by "Définir ce Bloc", and the comparison
// operators of DO and IF blocks (IF also knows "<>").
QStringList definableKinds(); // "NORMAL", "FOR", "DO", "IF"
QStringList doOperators();
QStringList ifOperators();

bool isFrameBlock(const document::TXMLBLOCType &block); // DEBUT or FIN

// Makes `block` a block with that name and kind, empty parameters and
// empty code.
void setEmptyBlock(document::TXMLBLOCType block, const QString &name, const QString &kind);

// A new "BLOC - NORMAL" right before or right after `current` among the
// children of its parent, or as the last sub-block of `current`. Each
// throws tavilo::Error where the block menu has the command disabled
// (BlockMenuState), and returns the new block.
document::TXMLBLOCType insertBlockBefore(document::TXMLBLOCType current);
document::TXMLBLOCType insertBlockAfter(document::TXMLBLOCType current);
document::TXMLBLOCType includeBlock(document::TXMLBLOCType current);

struct BlockDefinition
{
    QString kind; // one of definableKinds()
    QString param1;
    QString param2;
    QString param3;
};

// The block's kind and parameters as the definition dialog shows them.
BlockDefinition definitionOf(const document::TXMLBLOCType &block);

// Gives the block its kind and parameters (a NORMAL block empties them),
// then its name and code (ExpandBlockCode). Throws, changing nothing, for a
// begin or end block, an unknown kind, or a DO or IF operator that is not
// one of the kind's.
void defineBlock(document::TXMLBLOCType block, const BlockDefinition &definition);

// Whether the block may be deleted: neither begin nor end, and nested or
// one of more than three top-level blocks (a trial type keeps a block
// between its begin and end blocks).
bool canDeleteBlock(const document::TXMLBLOCType &block);

// Removes the block, then deletes the stimulus files of the Stimulus
// functions it held at any depth (relative names are taken from
// `stimulusDirectory`), except those another Stimulus function of the
// document still uses: those are kept, and the returned messages say so.
// Throws, changing nothing, when the block may not be deleted.
QStringList deleteBlock(document::TXMLBLOCType block, const QString &stimulusDirectory);

// Pastes a copied block into `target`: a copy that is neither a begin nor
// an end block gives `target` its kind, name, parameters and code, unless
// `target` is itself a begin or end block, whose kind, name and simulation
// frame never change; in every case deep copies of the copy's functions,
// then of its sub-blocks, are appended to `target`.
void pasteBlock(document::TXMLBLOCType target, const document::TXMLBLOCType &copy);

// The trial type a block or function belongs to (a null node outside one).
document::TXMLSTType trialTypeOf(const document::XmlNode &node);
// The block a block is nested in, a null node for a top-level block.
document::TXMLBLOCType parentBlockOf(const document::TXMLBLOCType &block);

} // namespace tavilo::description
