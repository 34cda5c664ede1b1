#pragma once

#include "document/XMLClasses.h"

#include <QHash>
#include <QTreeWidget>

#include <functional>

namespace tavilo::description {

// The blocks of the current trial type: one root node per top-level block,
// sub-blocks as children, fully expanded; the begin, end, loop and
// condition blocks have icons of their own. Each node refers to its BLOC.
// A function panel dropped on a node is announced; Stimulus panels are not
// accepted.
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

Q_SIGNALS:
    void panelDropped(const QString &panelName, QTreeWidgetItem *item, const QPoint &globalPosition);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QTreeWidgetItem *addBlock(const document::TXMLBLOCType &block, QTreeWidgetItem *parent);
    bool accepts(const QMimeData *data) const;

    QHash<const QTreeWidgetItem *, document::TXMLBLOCType> m_blocks;
};

} // namespace tavilo::description
