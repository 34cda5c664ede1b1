#include "shell/ui/TabSetBar.h"

#include <QDragMoveEvent>
#include <QStyleOptionTab>
#include <QStylePainter>

namespace tavilo::shell {

TabSetBar::TabSetBar(QWidget *parent)
    : QTabBar(parent)
{
    setShape(QTabBar::RoundedSouth);
    setDrawBase(true);
    setExpanding(false);
    setAcceptDrops(true);
}

void TabSetBar::setTabColour(int index, const QColor &colour)
{
    if (index >= m_colours.size())
        m_colours.resize(index + 1);
    m_colours[index] = colour;
    update();
}

QColor TabSetBar::tabColour(int index) const
{
    return m_colours.value(index);
}

void TabSetBar::paintEvent(QPaintEvent *)
{
    // Styles paint a selected tab in their own colour; the shape is drawn by
    // the style, then the selected one is filled with its page's colour
    // before its label goes on top.
    QStylePainter painter(this);
    for (int i = 0; i < count(); ++i) {
        QStyleOptionTab option;
        initStyleOption(&option, i);
        painter.drawControl(QStyle::CE_TabBarTabShape, option);
        const QColor colour = tabColour(i);
        if (i == currentIndex() && colour.isValid())
            painter.fillRect(option.rect.adjusted(2, 0, -2, -2), colour);
        painter.drawControl(QStyle::CE_TabBarTabLabel, option);
    }
}

void TabSetBar::dragEnterEvent(QDragEnterEvent *event)
{
    // Accepted only so that the move events arrive; nothing is ever dropped.
    event->acceptProposedAction();
}

void TabSetBar::dragMoveEvent(QDragMoveEvent *event)
{
    event->ignore(); // shows that nothing can be dropped here
    Q_EMIT draggedOver();
}

void TabSetBar::dropEvent(QDropEvent *event)
{
    event->ignore();
}

} // namespace tavilo::shell
