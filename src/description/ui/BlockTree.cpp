#include "description/ui/BlockTree.h"

#include "description/ui/ActStimTrait.h"
#include "description/ui/DescriptionIcons.h"

#include <QDragEnterEvent>
#include <QMimeData>

namespace tavilo::description {

using namespace document;

namespace {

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
    return {};
}

} // namespace

BlockTree::BlockTree(QWidget *parent)
    : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("BlocsTreeView"));
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setAcceptDrops(true);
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

void BlockTree::clearBlocks()
{
    m_blocks.clear();
    clear();
}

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

TXMLBLOCType BlockTree::blockOf(const QTreeWidgetItem *item) const
{
    return m_blocks.value(item);
}

QTreeWidgetItem *BlockTree::itemOf(const TXMLBLOCType &block) const
{
    for (auto it = m_blocks.cbegin(); it != m_blocks.cend(); ++it) {
        if (it.value() == block)
            return const_cast<QTreeWidgetItem *>(it.key());
    }
    return nullptr;
}

void BlockTree::selectBlock(const TXMLBLOCType &block)
{
    if (QTreeWidgetItem *item = itemOf(block))
        setCurrentItem(item);
}

void BlockTree::refreshNames()
{
    for (auto it = m_blocks.cbegin(); it != m_blocks.cend(); ++it) {
        auto *item = const_cast<QTreeWidgetItem *>(it.key());
        item->setText(0, it.value().NOM());
        item->setIcon(0, blockIcon(it.value()));
    }
}

bool BlockTree::accepts(const QMimeData *data) const
{
    return data->hasFormat(FunctionPanelMimeType)
           && (!acceptsPanel || acceptsPanel(QString::fromUtf8(data->data(FunctionPanelMimeType))));
}

void BlockTree::dragEnterEvent(QDragEnterEvent *event)
{
    if (accepts(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void BlockTree::dragMoveEvent(QDragMoveEvent *event)
{
    if (accepts(event->mimeData()) && itemAt(event->position().toPoint()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void BlockTree::dropEvent(QDropEvent *event)
{
    QTreeWidgetItem *item = itemAt(event->position().toPoint());
    if (!accepts(event->mimeData()) || !item) {
        event->ignore();
        return; // outside any node: nothing happens
    }
    event->acceptProposedAction();
    Q_EMIT panelDropped(QString::fromUtf8(event->mimeData()->data(FunctionPanelMimeType)), item,
                        viewport()->mapToGlobal(event->position().toPoint()));
}

} // namespace tavilo::description
