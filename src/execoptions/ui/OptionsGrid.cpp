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
    // A heading wider than its column goes on two lines: the grid fits a
    // small screen without sideways scrolling.
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter | Qt::Alignment(Qt::TextWordWrap));
    fitColumns();
}

void OptionsGrid::setRows(const QList<QStringList> &rows)
{
    TintedGrid::setRows(rows);
    fitColumns();
}

void OptionsGrid::fitColumns()
{
    // Each heading on one line when the grid is wide enough for all of them;
    // otherwise each column narrows to its cells and its heading's longest
    // word, the heading wrapping on two lines.
    QHeaderView *header = horizontalHeader();
    // Measured bold: the headings of a selected row's columns are drawn so.
    QFont bold = header->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    constexpr int Margin = 14;
    QList<int> full(columnCount(), -1);
    QList<int> narrow(columnCount(), -1);
    int fullTotal = 0;
    for (int c = 0; c < columnCount(); ++c) {
        if (header->sectionResizeMode(c) == QHeaderView::Fixed) {
            fullTotal += columnWidth(c);
            continue;
        }
        const QTableWidgetItem *heading = horizontalHeaderItem(c);
        const QString text = heading ? heading->text() : QString();
        int word = 0;
        for (const QString &part : text.split(u' ', Qt::SkipEmptyParts))
            word = std::max(word, metrics.horizontalAdvance(part));
        const int cells = sizeHintForColumn(c);
        full[c] = std::max(cells, metrics.horizontalAdvance(text) + Margin);
        narrow[c] = std::max(cells, word + Margin);
        fullTotal += full[c];
    }
    const bool wrap = fullTotal > viewport()->width();
    for (int c = 0; c < columnCount(); ++c) {
        if (full[c] >= 0)
            setColumnWidth(c, wrap ? narrow[c] : full[c]);
    }
    header->setMinimumHeight(wrap ? 2 * metrics.lineSpacing() + 8 : 0);
}

void OptionsGrid::resizeEvent(QResizeEvent *event)
{
    TintedGrid::resizeEvent(event);
    fitColumns();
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
