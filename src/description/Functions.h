#pragma once

#include "document/XMLClasses.h"
#include "hardware/InfoCanaux.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tavilo::description {

// Function instances of a block: Actions ("A"), Traitements ("T") and
// Stimuli ("S").

enum class FunctionKind { Action, Traitement, Stimulus };
QString genreOf(FunctionKind kind);                // "A", "T", "S"
FunctionKind kindOfGenre(const QString &genre);    // throws for another text
QString kindCaption(const QString &genre);         // "Action", "Traitement", "Stimulus"

inline const QString UntitledFunction = QStringLiteral("Sans titre");
// The function whose outputs are the channels sent to the PC.
inline const QString TransferFunction = QStringLiteral("Transfert");
// The last item of the channel menu: the time of the real-time loop.
inline const QString TimeChannel = QStringLiteral("temps");

// Appends a function of that kind to the block: title "Sans titre",
// duration 0, no file, no inputs, outputs or parameters, empty code
// sections. No library is called.
document::TXMLFONCTIONType addFunction(document::TXMLBLOCType block, FunctionKind kind);

// The text of a panel's tooltip: FICHIER, then each line of the ADbasic
// CODE section with its "%" characters removed.
QString functionTooltip(const document::TXMLFONCTIONType &function);

// A selector's caption: the bound channel, or four spaces for none.
QString selectorCaption(const QString &channel);

// The channels the Transfert functions of the function's trial type send to
// the PC (the function itself included), empty names left out.
QStringList transferredChannels(const document::TXMLFONCTIONType &function);

struct ChannelMenuItem
{
    QString name;
    bool enabled = true;
};

// The channel menu a selector of `function` opens: one item per row of the
// channel table in table order, then "temps". For a "Transfert" function the
// channels another output of a Transfert function of the same trial type
// already sends, and "temps", are disabled.
QList<ChannelMenuItem> channelMenu(const hardware::TInfoCanaux &table, const document::TXMLFONCTIONType &function);

// Binds input (or output) `index` (from 0) of an Action or Traitement to
// `channel`. Throws, changing nothing, for a Stimulus (its outputs are
// chosen in the stimulus editor), an index out of range, or a channel that
// the channel menu does not offer enabled. The caller regenerates.
void bindChannel(document::TXMLFONCTIONType function, bool output, int index, const QString &channel,
                 const hardware::TInfoCanaux &table);

// Removes the function from its block. For a Stimulus whose file the user
// chose to delete, the file goes too, unless another Stimulus function of
// the document still uses it (the returned message says so). Relative file
// names are taken from `stimulusDirectory`.
QStringList deleteFunction(document::TXMLFONCTIONType function, bool deleteStimulusFile,
                           const QString &stimulusDirectory);

// Reordering within a block, by copy and removal: the dragged function's
// deep copy goes right before `target` (moveBefore) or to the end of the
// block (moveToEnd), then the dragged element is removed. Returns the copy,
// which stands for the function from now on; dropping a function on itself
// returns it unchanged.
document::TXMLFONCTIONType moveBefore(document::TXMLFONCTIONType dragged, const document::TXMLFONCTIONType &target);
document::TXMLFONCTIONType moveToEnd(document::TXMLFONCTIONType dragged);

// Moves (or copies) an Action or Traitement to the end of another block's
// functions. Throws for a Stimulus, which stays where it is. Returns the
// copy in `target`. Its code keeps its function number until it is next
// edited or bound.
document::TXMLFONCTIONType moveToBlock(document::TXMLFONCTIONType function, document::TXMLBLOCType target,
                                       bool keepOriginal);

// The smallest number n >= 0 that no panel of the list uses ("Fonction_" n).
int nextPanelNumber(const QList<int> &used);

} // namespace tavilo::description
