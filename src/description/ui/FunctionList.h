#pragma once

#include "document/XMLClasses.h"

#include <QLabel>
#include <QList>
#include <QWidget>

class QVBoxLayout;

namespace tavilo::description {

class TActStimTrait;

// The function panels of the current block, stacked from the top in
// document order. The empty area below them takes drops (a move to the end
// of the block), the mouse (the current panel is left) and the right click
// (the function menu without a panel).
class FunctionList : public QWidget
{
    Q_OBJECT

public:
    explicit FunctionList(QWidget *parent = nullptr);

    const QList<TActStimTrait *> &panels() const { return m_panels; }
    TActStimTrait *panelNamed(const QString &name) const;

    // A new panel, named after the smallest free number.
    TActStimTrait *addPanel(const document::TXMLFONCTIONType &function);
    // Panels leave the list at once and are destroyed once the event being
    // handled is over (a panel may be the sender).
    void removePanel(TActStimTrait *panel);
    void clearPanels();

    // `panel` (nullptr for none) shows the highlight and icons of the
    // mouse, every other panel its plain look: a panel the mouse left
    // without a leave event (a fast move, a drag) never keeps them.
    void hover(TActStimTrait *panel);
    // The hovered panel, if any, hovered still only when the cursor is over
    // it (after a menu or a drag, which take the mouse).
    void followCursor();

    void movePanelBefore(TActStimTrait *panel, TActStimTrait *target);
    void movePanelToEnd(TActStimTrait *panel);

Q_SIGNALS:
    void emptyAreaEntered();
    void emptyAreaDropped(const QString &panelName);
    void emptyAreaMenuRequested(const QPoint &globalPosition);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QVBoxLayout *m_layout;
    QList<TActStimTrait *> m_panels;
};

// The header over the function list; dragging a panel over it scrolls the
// list up one step per move.
class FunctionListHeader : public QLabel
{
    Q_OBJECT

public:
    explicit FunctionListHeader(QWidget *parent = nullptr);

Q_SIGNALS:
    void draggedOver();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
};

} // namespace tavilo::description
