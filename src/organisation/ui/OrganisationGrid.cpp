/*
 * A table that works in whole-row ranges and sizes its own columns. Setting headings or rows goes
 * through the base grid and then fitColumns, which remembers the widths in m_fitted. Selections
 * are read and set as a first and last row, and two signals tell the owner about left presses and
 * select-all.
 */
#include "organisation/ui/OrganisationGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace tavilo::organisation {

OrganisationGrid::OrganisationGrid(const QStringList &headings, QWidget *parent)
    : TintedGrid(headings, selectionColour(), parent)
{
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setContextMenuPolicy(Qt::CustomContextMenu);
    horizontalHeader()->setStretchLastSection(true);
    fitColumns();
}

void OrganisationGrid::setHeadings(const QStringList &headings)
{
    // Different headings make the remembered widths meaningless, so fitting starts again from
    // zero.
    if (headings != this->headings())
        m_fitted.clear();
    TintedGrid::setHeadings(headings);
    fitColumns();
}

void OrganisationGrid::setRows(const QList<QStringList> &rows)
{
    TintedGrid::setRows(rows);
    fitColumns();
}

void OrganisationGrid::fitColumns()
{
    const int padding = fontMetrics().horizontalAdvance(u'0') * 2;
    // Known widths are kept and columns without one start at 0. A column once given 80 pixels
    // stays at 80 when its new contents need only 60.
    m_fitted.resize(columnCount(), 0);
    for (int column = 0; column < columnCount(); ++column) {
        const int needed = std::max(sizeHintForColumn(column), horizontalHeader()->sectionSizeHint(column)) + padding;
        m_fitted[column] = std::max(m_fitted[column], needed);
        setColumnWidth(column, m_fitted[column]);
    }
}

std::pair<int, int> OrganisationGrid::selectedRowRange() const
{
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    if (ranges.isEmpty())
        return {-1, -1};
    // Several ranges are merged into the smallest span that covers them.
    int first = ranges.first().topRow();
    int last = ranges.first().bottomRow();
    for (const QTableWidgetSelectionRange &range : ranges) {
        first = std::min(first, range.topRow());
        last = std::max(last, range.bottomRow());
    }
    return {first, last};
}

void OrganisationGrid::selectRowRange(int first, int last)
{
    clearSelection();
    // With 6 rows, a request for 3 to 10 selects 3 to 5. A range starting below the last row only
    // clears the selection.
    last = std::min(last, rowCount() - 1);
    if (first < 0 || first > last)
        return;
    setRangeSelected(QTableWidgetSelectionRange(first, 0, last, columnCount() - 1), true);
    scrollToItem(item(first, 0), QAbstractItemView::PositionAtTop);
}

void OrganisationGrid::mousePressEvent(QMouseEvent *event)
{
    // Emitted before the base class handles the press, so receivers still see the previous
    // selection.
    if (event->button() == Qt::LeftButton)
        Q_EMIT leftPressed(rowAt(event->position().toPoint().y()));
    QTableWidget::mousePressEvent(event);
}

void OrganisationGrid::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        event->accept();
        Q_EMIT allSelected();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

} // namespace tavilo::organisation
