/*
 * Keeps the function panels in a vertical layout and in a parallel list, and turns mouse, drop and
 * right-click events on the area around them into signals. Adding, removing and moving a panel
 * change both containers together, so their orders agree. The layout holds one item more than the
 * list: a stretch that stays last and pushes the panels to the top. The header widget reports
 * panel drags passing over it.
 */
#include "description/ui/FunctionList.h"

#include "description/Functions.h"
#include "description/ui/ActStimTrait.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QVBoxLayout>

namespace tavilo::description {

FunctionList::FunctionList(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("ListeFonctions"));
    // Without tracking, moves arrive only while a button is held, and plain hovering over the
    // empty area would go unnoticed.
    setMouseTracking(true);
    setAcceptDrops(true);
    m_layout->setContentsMargins(4, 4, 4, 4);
    m_layout->setSpacing(3);
    m_layout->addStretch(1);
}

TActStimTrait *FunctionList::panelNamed(const QString &name) const
{
    for (TActStimTrait *panel : m_panels) {
        if (panel->objectName() == name)
            return panel;
    }
    return nullptr;
}

TActStimTrait *FunctionList::addPanel(const document::TXMLFONCTIONType &function)
{
    QList<int> used;
    for (const TActStimTrait *panel : std::as_const(m_panels))
        used << panel->number();
    auto *panel = new TActStimTrait(function, nextPanelNumber(used), this);
    // The stretch counts as an item: with two panels count() is 3, so the new panel goes in at 2,
    // just before the stretch.
    m_layout->insertWidget(m_layout->count() - 1, panel);
    m_panels << panel;
    panel->show();
    return panel;
}

void FunctionList::removePanel(TActStimTrait *panel)
{
    m_panels.removeOne(panel);
    m_layout->removeWidget(panel);
    // Taking a widget out of a layout does not hide it, and its deletion comes later.
    panel->hide();
    panel->setObjectName(QString()); // the name is free for the next panel at once
    panel->deleteLater();
}

void FunctionList::clearPanels()
{
    // Iterates over a copy, because removePanel() changes m_panels.
    for (TActStimTrait *panel : QList(m_panels))
        removePanel(panel);
}

void FunctionList::movePanelBefore(TActStimTrait *panel, TActStimTrait *target)
{
    m_layout->removeWidget(panel);
    // The target's index is read after the panel is out: moving A before C in A, B, C leaves B, C,
    // finds C at 1 and gives B, A, C.
    m_layout->insertWidget(m_layout->indexOf(target), panel);
    m_panels.removeOne(panel);
    m_panels.insert(m_panels.indexOf(target), panel);
}

void FunctionList::movePanelToEnd(TActStimTrait *panel)
{
    m_layout->removeWidget(panel);
    m_layout->insertWidget(m_layout->count() - 1, panel);
    m_panels.removeOne(panel);
    m_panels << panel;
}

void FunctionList::hover(TActStimTrait *panel)
{
    for (TActStimTrait *each : std::as_const(m_panels)) {
        // Only panels whose state differs are touched, so repeated mouse moves over the same place
        // cost no updates.
        if ((each == panel) != each->isHovered())
            each->setHovered(each == panel);
    }
}

void FunctionList::followCursor()
{
    for (TActStimTrait *each : std::as_const(m_panels)) {
        if (each->isHovered())
            each->followCursor();
    }
}

void FunctionList::mouseMoveEvent(QMouseEvent *event)
{
    hover(nullptr);
    Q_EMIT emptyAreaEntered();
    QWidget::mouseMoveEvent(event);
}

void FunctionList::leaveEvent(QEvent *event)
{
    hover(nullptr);
    QWidget::leaveEvent(event);
}

void FunctionList::dragEnterEvent(QDragEnterEvent *event)
{
    // A drag not accepted here brings no drop event, so other kinds of data are turned away at
    // entry.
    if (event->mimeData()->hasFormat(FunctionPanelMimeType))
        event->acceptProposedAction();
}

void FunctionList::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasFormat(FunctionPanelMimeType))
        return;
    event->acceptProposedAction();
    // The payload is the dragged panel's object name in UTF-8, not the function itself.
    Q_EMIT emptyAreaDropped(QString::fromUtf8(event->mimeData()->data(FunctionPanelMimeType)));
}

void FunctionList::contextMenuEvent(QContextMenuEvent *event)
{
    Q_EMIT emptyAreaMenuRequested(event->globalPos());
}

FunctionListHeader::FunctionListHeader(QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("EnteteFonctions"));
    setAcceptDrops(true);
    setMargin(4);
}

void FunctionListHeader::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasFormat(FunctionPanelMimeType)) {
        event->acceptProposedAction();
        Q_EMIT draggedOver();
    }
}

void FunctionListHeader::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasFormat(FunctionPanelMimeType)) {
        event->accept();
        // Emitted on entry and again on each move, so scrolling goes on while the drag moves
        // within the header.
        Q_EMIT draggedOver();
    }
}

} // namespace tavilo::description
