#include "hardware/ui/ChannelGrid.h"

#include <QHeaderView>
#include <QMouseEvent>

namespace tavilo::hardware {

ChannelGrid::ChannelGrid(const QStringList &headings, QWidget *parent)
    : QTableWidget(0, int(headings.size()), parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // A few columns share the width of the tab evenly.
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    horizontalHeader()->setSectionsClickable(false);

    // The same light blue whether or not the grid has the focus, with the
    // text left black so that the selected channel stays readable.
    QPalette colours = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(group, QPalette::Highlight, selectionColour());
        colours.setColor(group, QPalette::HighlightedText, Qt::black);
    }
    setPalette(colours);
    setHeadings(headings);

    // The keyboard moves the selected channel as well.
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row >= 0)
            m_selected = row;
    });
}

void ChannelGrid::setHeadings(const QStringList &headings)
{
    if (headings == m_headings)
        return;
    m_headings = headings;
    setColumnCount(int(headings.size()));
    setHorizontalHeaderLabels(headings);
}

void ChannelGrid::setRows(const QList<QStringList> &rows)
{
    const int kept = m_selected; // the current cell moves while rows go
    setUpdatesEnabled(false);
    clearContents();
    setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        // Counted from 1 under the heading, the second, fourth ... channels
        // are on the even, tinted rows.
        const QColor background = (r + 1) % 2 == 0 ? evenRowColour() : oddRowColour();
        for (int c = 0; c < columnCount(); ++c) {
            auto *item = new QTableWidgetItem(rows[r].value(c));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setTextAlignment(Qt::AlignCenter);
            item->setBackground(background);
            item->setForeground(Qt::black);
            setItem(r, c, item);
        }
    }
    selectChannel(kept);
    setUpdatesEnabled(true);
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
