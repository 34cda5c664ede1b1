#include "pages/TintedGrid.h"

#include <QApplication>
#include <QHeaderView>

namespace tavilo::pages {

TintedGrid::TintedGrid(const QStringList &headings, const QColor &selection, QWidget *parent)
    : QTableWidget(0, int(headings.size()), parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);

    QPalette colours = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(group, QPalette::Highlight, selection);
        colours.setColor(group, QPalette::HighlightedText, Qt::black);
    }
    setPalette(colours);
    // The headings keep the face of a button, whatever the colour of the
    // page around the grid (the part right of the last heading too).
    const QPalette standard = QApplication::palette();
    for (QHeaderView *header : {horizontalHeader(), verticalHeader()}) {
        QPalette face = header->palette();
        for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::Base})
            face.setColor(role, standard.color(QPalette::Button));
        header->setPalette(face);
        header->setAutoFillBackground(true);
    }
    setHeadings(headings);
}

void TintedGrid::setHeadings(const QStringList &headings)
{
    if (headings == m_headings)
        return;
    m_headings = headings;
    setColumnCount(int(headings.size()));
    setHorizontalHeaderLabels(headings);
}

void TintedGrid::setRows(const QList<QStringList> &rows)
{
    setUpdatesEnabled(false);
    clearContents();
    setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        // Rows are counted from 1 under the heading: the second, fourth ...
        // data rows are the tinted ones.
        const QColor background = r % 2 == 1 ? evenRowColour() : oddRowColour();
        for (int c = 0; c < columnCount(); ++c) {
            auto *item = new QTableWidgetItem(rows[r].value(c));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setTextAlignment(Qt::AlignCenter);
            item->setBackground(background);
            item->setForeground(Qt::black);
            setItem(r, c, item);
        }
    }
    setUpdatesEnabled(true);
}

} // namespace tavilo::pages
