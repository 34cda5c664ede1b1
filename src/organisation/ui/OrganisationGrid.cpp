#include "organisation/ui/OrganisationGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace tavilo::organisation {

OrganisationGrid::OrganisationGrid(const QStringList &headings, QWidget *parent)
    : QTableWidget(0, int(headings.size()), parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setStretchLastSection(true);

    // The same pale blue whether or not the grid has the focus.
    QPalette colours = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(group, QPalette::Highlight, selectionColour());
        colours.setColor(group, QPalette::HighlightedText, Qt::black);
    }
    setPalette(colours);
    setHeadings(headings);
}

void OrganisationGrid::setHeadings(const QStringList &headings)
{
    if (headings == m_headings)
        return;
    m_headings = headings;
    setColumnCount(int(headings.size()));
    setHorizontalHeaderLabels(headings);
    resizeColumnsToContents(); // every heading readable in full
}

void OrganisationGrid::setRows(const QList<QStringList> &rows)
{
    setUpdatesEnabled(false);
    clearContents();
    setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        // Rows are counted from 1 under the heading: the second, fourth ...
        // data rows are the tinted ones.
        const QColor background = r % 2 == 1 ? evenRowColour() : oddRowColour();
        for (int c = 0; c < columnCount(); ++c) {
            auto *item = new QTableWidgetItem(c < rows[r].size() ? rows[r][c] : QString());
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setTextAlignment(Qt::AlignCenter);
            item->setBackground(background);
            item->setForeground(Qt::black);
            setItem(r, c, item);
        }
    }
    resizeColumnsToContents();
    setUpdatesEnabled(true);
}

std::pair<int, int> OrganisationGrid::selectedRowRange() const
{
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    if (ranges.isEmpty())
        return {-1, -1};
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
    last = std::min(last, rowCount() - 1);
    if (first < 0 || first > last)
        return;
    setRangeSelected(QTableWidgetSelectionRange(first, 0, last, columnCount() - 1), true);
    scrollToItem(item(first, 0), QAbstractItemView::PositionAtTop);
}

void OrganisationGrid::mousePressEvent(QMouseEvent *event)
{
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
