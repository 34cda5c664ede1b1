/*
 * Arranges its widgets in one row or one column and chooses between the two whenever it is
 * resized. resizeEvent() compares the new width with sideBySideWidth() and turns the layout only
 * when the answer changes; the layout's direction is the sole record of the present arrangement.
 */
#include "pages/WrappingRow.h"

#include <QBoxLayout>
#include <QResizeEvent>

#include <algorithm>

namespace tavilo::pages {

WrappingRow::WrappingRow(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QBoxLayout(QBoxLayout::LeftToRight, this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
}

void WrappingRow::addWidget(QWidget *widget, int stretch)
{
    m_layout->addWidget(widget, stretch);
    updateGeometry();
}

bool WrappingRow::isSideBySide() const
{
    return m_layout->direction() == QBoxLayout::LeftToRight;
}

// Adds up minimum widths, spacings and margins whatever the present direction, so that a column
// can tell when a row fits again: minimums of 300 and 400 with a spacing of 6 and no margins need
// 706.
int WrappingRow::sideBySideWidth() const
{
    int width = 0;
    for (int i = 0; i < m_layout->count(); ++i)
        width += m_layout->itemAt(i)->minimumSize().width();
    const QMargins margins = m_layout->contentsMargins() + contentsMargins();
    return width + std::max(0, m_layout->count() - 1) * m_layout->spacing() + margins.left() + margins.right();
}

QSize WrappingRow::minimumSizeHint() const
{
    int widest = 0;
    for (int i = 0; i < m_layout->count(); ++i)
        widest = std::max(widest, m_layout->itemAt(i)->minimumSize().width());
    const QMargins margins = m_layout->contentsMargins() + contentsMargins();
    // The height is that of the present arrangement: one above the other,
    // the widgets need their heights added up.
    return {widest + margins.left() + margins.right(), m_layout->minimumSize().height()};
}

void WrappingRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const auto direction = event->size().width() >= sideBySideWidth() ? QBoxLayout::LeftToRight
                                                                      : QBoxLayout::TopToBottom;
    if (direction != m_layout->direction()) {
        m_layout->setDirection(direction);
        // The minimum height depends on the direction, so the parent's layout must ask for it
        // again.
        updateGeometry();
    }
}

} // namespace tavilo::pages
