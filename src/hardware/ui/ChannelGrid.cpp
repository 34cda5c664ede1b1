#include "hardware/ui/ChannelGrid.h"

#include <QHeaderView>
#include <QMouseEvent>

namespace tavilo::hardware {

ChannelGrid::ChannelGrid(const QStringList &headings, QWidget *parent)
    : TintedGrid(headings, selectionColour(), parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A few columns share the width of the tab evenly.
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    horizontalHeader()->setSectionsClickable(false);

    // The keyboard moves the selected channel as well.
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row >= 0)
            m_selected = row;
    });
}

void ChannelGrid::setRows(const QList<QStringList> &rows)
{
    const int kept = m_selected; // the current cell moves while rows go
    TintedGrid::setRows(rows);
    selectChannel(kept);
}

void ChannelGrid::clearRows()
{
    setRowCount(0);
    m_selected = -1;
}

void ChannelGrid::selectChannel(int index)
{
    const int selected = index >= 0 && index < rowCount() ? index : -1;
    clearSelection();
    if (selected >= 0)
        selectRow(selected);
    m_selected = selected;
}

void ChannelGrid::mousePressEvent(QMouseEvent *event)
{
    const int row = rowAt(event->position().toPoint().y());
    QTableWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // A press below the last channel selects none.
    m_selected = row;
    if (row < 0)
        clearSelection();
}

void ChannelGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && m_selected >= 0)
        Q_EMIT channelActivated(m_selected);
}

} // namespace tavilo::hardware
