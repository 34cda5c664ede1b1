#include "execoptions/ui/OptionsGrid.h"

#include <QHeaderView>
#include <QMouseEvent>

#include <algorithm>

namespace tavilo::execoptions {

OptionsGrid::OptionsGrid(const QStringList &headings, bool multipleRows, QWidget *parent)
    : TintedGrid(headings, selectionColour(), parent)
{
    setSelectionMode(multipleRows ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    setContextMenuPolicy(Qt::CustomContextMenu);
    horizontalHeader()->setStretchLastSection(true);
    resizeColumnsToContents();
}

void OptionsGrid::setRows(const QList<QStringList> &rows)
{
    TintedGrid::setRows(rows);
    resizeColumnsToContents();
}

void OptionsGrid::setCellIcon(int row, int column, const QIcon &icon)
{
    if (QTableWidgetItem *cell = item(row, column))
        cell->setIcon(icon);
}

QList<int> OptionsGrid::selectedRows() const
{
    QList<int> rows;
    for (const QTableWidgetSelectionRange &range : selectedRanges()) {
        for (int row = range.topRow(); row <= range.bottomRow(); ++row)
            rows << row;
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void OptionsGrid::selectRows(const QList<int> &rows)
{
    clearSelection();
    for (const int row : rows) {
        if (row >= 0 && row < rowCount())
            setRangeSelected(QTableWidgetSelectionRange(row, 0, row, columnCount() - 1), true);
    }
}

void OptionsGrid::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT leftPressed(rowAt(event->position().toPoint().y()));
    QTableWidget::mousePressEvent(event);
}

} // namespace tavilo::execoptions
