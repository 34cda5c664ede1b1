/*
 * Mirrors a trial type's nested blocks as tree nodes and takes function panels dropped on them.
 * m_blocks links each node to its block and is filled as addBlock descends, then used by the
 * lookups in both directions and by refreshNames. During a drag, accepts filters the data,
 * dragMoveEvent tracks the node under the cursor through setDropTarget, and dropEvent announces
 * the result without changing any block.
 */
#include "description/ui/BlockTree.h"

#include "description/ui/ActStimTrait.h"
#include "description/ui/DescriptionIcons.h"

#include <QDragEnterEvent>
#include <QPixmap>
#include <QMimeData>

namespace tavilo::description {

using namespace document;

namespace {

// A plain block's place for an icon: the names of one depth all start at
// the same place, so the indentation shows the nesting.
QIcon emptyIcon()
{
    // Built on the first call rather than at program start, because a QPixmap needs the
    // application object to exist.
    static const QIcon icon = [] {
        QPixmap blank(16, 16);
        blank.fill(Qt::transparent);
        return QIcon(blank);
    }();
    return icon;
}

// FOR and DO share the loop icon. Any kind not tested here gets the blank one, so its name stays
// aligned.
QIcon blockIcon(const TXMLBLOCType &block)
{
    const QString kind = block.GENRE();
    if (kind == QLatin1String("DEBUT"))
        return descriptionIcon(QStringLiteral("bloc_debut"));
    if (kind == QLatin1String("FIN"))
        return descriptionIcon(QStringLiteral("bloc_fin"));
    if (kind == QLatin1String("IF"))
        return descriptionIcon(QStringLiteral("bloc_if"));
    if (kind == QLatin1String("FOR") || kind == QLatin1String("DO"))
        return descriptionIcon(QStringLiteral("bloc_for_do"));
    return emptyIcon();
}

} // namespace

BlockTree::BlockTree(QWidget *parent)
    : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("BlocsTreeView"));
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setIconSize(QSize(16, 16));
    setIndentation(22);
    // Branch lines show which block holds which, whatever the style; a block
    // with sub-blocks keeps the style's own arrow.
    setStyleSheet(QStringLiteral(
        "QTreeView::branch:has-siblings:!adjoins-item { border-left: 1px solid palette(mid); margin-left: 10px; }"
        "QTreeView::branch:has-siblings:adjoins-item:!has-children { border-left: 1px solid palette(mid); "
        "margin-left: 10px; }"
        "QTreeView::branch:!has-children:!has-siblings:adjoins-item { border-left: 1px solid palette(mid); "
        "margin-left: 10px; }"));
    setAcceptDrops(true);
    // The highlighted node shows the destination instead of Qt's drop line.
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DropOnly);
    setContextMenuPolicy(Qt::CustomContextMenu);
}

void BlockTree::showTrialType(const TXMLSTType &trialType)
{
    clearBlocks();
    for (const TXMLBLOCType block : trialType.BLOC())
        addBlock(block, nullptr);
    expandAll();
}

// The map's keys and the drop target are pointers to items that clear() deletes, so both are reset
// first.
void BlockTree::clearBlocks()
{
    m_dropTarget = nullptr;
    m_blocks.clear();
    clear();
}

// Adds the block, then its sub-blocks depth first, each under its own parent. A null parent makes
// a top-level node. The tree owns the items.
QTreeWidgetItem *BlockTree::addBlock(const TXMLBLOCType &block, QTreeWidgetItem *parent)
{
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, block.NOM());
    item->setIcon(0, blockIcon(block));
    m_blocks.insert(item, block);
    for (const TXMLBLOCType nested : block.BLOC())
        addBlock(nested, item);
    return item;
}

// A null or unknown item gives a default-constructed block, which is also what currentBlock
// returns when no node is current.
TXMLBLOCType BlockTree::blockOf(const QTreeWidgetItem *item) const
{
    return m_blocks.value(item);
}

// The map is keyed by item, so this way round is a linear search, with nullptr when no node
// matches.
QTreeWidgetItem *BlockTree::itemOf(const TXMLBLOCType &block) const
{
    for (auto it = m_blocks.cbegin(); it != m_blocks.cend(); ++it) {
        if (it.value() == block)
            return const_cast<QTreeWidgetItem *>(it.key());
    }
    return nullptr;
}

// If the block has no node, the current one stays current.
void BlockTree::selectBlock(const TXMLBLOCType &block)
{
    if (QTreeWidgetItem *item = itemOf(block))
        setCurrentItem(item);
}

// Updates names and icons on the existing nodes only. Blocks added, removed or moved need
// showTrialType.
void BlockTree::refreshNames()
{
    for (auto it = m_blocks.cbegin(); it != m_blocks.cend(); ++it) {
        auto *item = const_cast<QTreeWidgetItem *>(it.key());
        item->setText(0, it.value().NOM());
        item->setIcon(0, blockIcon(it.value()));
    }
}

// The format is checked first, so acceptsPanel is only asked about real panel names. If it is not
// set, any panel is accepted.
bool BlockTree::accepts(const QMimeData *data) const
{
    return data->hasFormat(FunctionPanelMimeType)
           && (!acceptsPanel || acceptsPanel(QString::fromUtf8(data->data(FunctionPanelMimeType))));
}

// At most one node is highlighted: the previous one gets its default background back before the
// new one is coloured. Null just removes the highlight.
void BlockTree::setDropTarget(QTreeWidgetItem *item)
{
    if (item == m_dropTarget)
        return;
    if (m_dropTarget)
        m_dropTarget->setBackground(0, QBrush());
    m_dropTarget = item;
    if (m_dropTarget)
        m_dropTarget->setBackground(0, palette().brush(QPalette::Highlight).color().lighter(160));
}

// Accepted without looking for a node, because Qt sends move events only after an accepted enter;
// dragMoveEvent then decides node by node.
void BlockTree::dragEnterEvent(QDragEnterEvent *event)
{
    if (accepts(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void BlockTree::dragMoveEvent(QDragMoveEvent *event)
{
    QTreeWidgetItem *item = accepts(event->mimeData()) ? itemAt(event->position().toPoint()) : nullptr;
    setDropTarget(item);
    if (item)
        event->acceptProposedAction();
    else
        event->ignore();
}

void BlockTree::dragLeaveEvent(QDragLeaveEvent *event)
{
    setDropTarget(nullptr);
    QTreeWidget::dragLeaveEvent(event);
}

void BlockTree::dropEvent(QDropEvent *event)
{
    // No leave event follows a drop, so the highlight is removed here, even if the drop is then
    // refused.
    setDropTarget(nullptr);
    QTreeWidgetItem *item = itemAt(event->position().toPoint());
    if (!accepts(event->mimeData()) || !item) {
        event->ignore();
        return; // outside any node: nothing happens
    }
    event->acceptProposedAction();
    // The item is valid when the signal is sent, but a receiver that calls showTrialType deletes
    // it.
    Q_EMIT panelDropped(QString::fromUtf8(event->mimeData()->data(FunctionPanelMimeType)), item,
                        viewport()->mapToGlobal(event->position().toPoint()));
}

} // namespace tavilo::description
