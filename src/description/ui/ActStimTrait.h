#pragma once

#include "document/XMLClasses.h"

#include <QFrame>
#include <QList>
#include <QPoint>

class QLabel;
class QLineEdit;
class QToolButton;

namespace tavilo::description {

class TES;

// The mime type of a function panel being dragged; the data is the panel's
// object name, within the function list of the page.
inline const QString FunctionPanelMimeType = QStringLiteral("application/x-tavilo-fonction");

// The panel of one function of the current block: its title, its inputs on
// the left edge and its outputs on the right edge (TES selectors), and,
// while the mouse is over it, the delete, edit and assign icons. It refers
// to its FONCTION, it does not own it. It is named "Fonction_" followed by
// the smallest number no other panel of the list has.
class TActStimTrait : public QFrame
{
    Q_OBJECT

public:
    TActStimTrait(const document::TXMLFONCTIONType &function, int number, QWidget *parent);

    document::TXMLFONCTIONType function() const { return m_function; }
    int number() const { return m_number; }
    const QList<TES *> &inputs() const { return m_inputs; }
    const QList<TES *> &outputs() const { return m_outputs; }

    // The panel stands for `function` from now on (a copy taken by a
    // reorder): its selectors edit the copy's inputs and outputs.
    void setFunction(const document::TXMLFONCTIONType &function);
    // Height back to 80 pixels, then the selectors again from the
    // function's inputs and outputs.
    void layoutSelectors();
    void refreshTooltip();
    void refreshTitle();

    void setHighlighted(bool on);
    // The mouse over the panel: highlight colour and icons. The list keeps
    // one hovered panel at most (FunctionList::hover).
    void setHovered(bool on);
    bool isHovered() const { return m_hovered; }
    // Hovered exactly when the cursor is over it: after a drag or a menu,
    // which take the mouse without telling the panel it left.
    void followCursor();
    // The title edit box: double click opens it; Enter, a click on the
    // panel, or the page (another panel entered, the empty area) commits.
    void openTitleEdit();
    void commitTitleEdit();
    bool isEditingTitle() const;

Q_SIGNALS:
    void entered(tavilo::description::TActStimTrait *panel);
    void deleteRequested(tavilo::description::TActStimTrait *panel);
    void editRequested(tavilo::description::TActStimTrait *panel);
    void assignRequested(tavilo::description::TActStimTrait *panel, const QPoint &globalPosition);
    void selectorClicked(tavilo::description::TES *selector);
    void contextMenuRequested(tavilo::description::TActStimTrait *panel, const QPoint &globalPosition);
    // A panel of the same list was dropped on this one.
    void panelDropped(const QString &draggedName, tavilo::description::TActStimTrait *target);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool isStimulus() const;
    void clearSelectors();
    void addSelectors(bool output);
    void placeSelectors();
    void placeIcons();
    void showIcons(bool on);

    document::TXMLFONCTIONType m_function;
    int m_number;
    QList<TES *> m_inputs;
    QList<TES *> m_outputs;
    QLabel *m_title;
    QLineEdit *m_titleEdit;
    QToolButton *m_delete;
    QToolButton *m_edit;
    QToolButton *m_assign;
    QLabel *m_kind;
    QPoint m_pressPosition;
    bool m_pressed = false;
    bool m_hovered = false;
};

} // namespace tavilo::description
