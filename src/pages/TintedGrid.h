#pragma once

#include <QColor>
#include <QList>
#include <QStringList>
#include <QTableWidget>

namespace tavilo::pages {

// The read-only grids of the editor pages: whole rows selected, cells
// centred on one line, rows alternately tinted and white under the
// heading, and a selection colour that keeps the black text readable
// whether or not the grid has the focus.
class TintedGrid : public QTableWidget
{
    Q_OBJECT

public:
    static QColor evenRowColour() { return QColor(255, 238, 221); }
    static QColor oddRowColour() { return QColor(Qt::white); }

    TintedGrid(const QStringList &headings, const QColor &selection, QWidget *parent = nullptr);

    void setHeadings(const QStringList &headings);
    const QStringList &headings() const { return m_headings; }
    // Replaces every row; cells are read-only.
    void setRows(const QList<QStringList> &rows);

private:
    QStringList m_headings;
};

} // namespace tavilo::pages
