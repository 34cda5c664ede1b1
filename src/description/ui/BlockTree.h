#pragma once

#include "document/XMLClasses.h"

#include <QHash>
#include <QTreeWidget>

#include <functional>

namespace tavilo::description {

// The blocks of the current trial type: one root node per top-level block,
// sub-blocks as children, fully expanded, drawn with their branch lines;
// the begin, end, loop and condition blocks have icons of their own, and a
// plain block an empty place of the same size, so that every name of one
// depth starts at the same place. Each node refers to its BLOC. A function
// panel dropped on a node is announced; while it is dragged, the node it
// would go to is highlighted. Stimulus panels are not accepted.
class BlockTree : public QTreeWidget
{
    Q_OBJECT

public:
    explicit BlockTree(QWidget *parent = nullptr);

    void showTrialType(const document::TXMLSTType &trialType);
    void clearBlocks();

    document::TXMLBLOCType blockOf(const QTreeWidgetItem *item) const;
    document::TXMLBLOCType currentBlock() const { return blockOf(currentItem()); }
    QTreeWidgetItem *itemOf(const document::TXMLBLOCType &block) const;
    void selectBlock(const document::TXMLBLOCType &block);
    // Each node shows its block's name again.
    void refreshNames();

    // Whether the panel of that name may be dropped on a node; set by the
    // page, which knows the panels.
    std::function<bool(const QString &panelName)> acceptsPanel;

    // The node a dragged panel is over, highlighted; nullptr outside a drag.
    QTreeWidgetItem *dropTarget() const { return m_dropTarget; }

Q_SIGNALS:
    void panelDropped(const QString &panelName, QTreeWidgetItem *item, const QPoint &globalPosition);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QTreeWidgetItem *addBlock(const document::TXMLBLOCType &block, QTreeWidgetItem *parent);
    bool accepts(const QMimeData *data) const;
    void setDropTarget(QTreeWidgetItem *item);

    QHash<const QTreeWidgetItem *, document::TXMLBLOCType> m_blocks;
    QTreeWidgetItem *m_dropTarget = nullptr;
};

} // namespace tavilo::description
