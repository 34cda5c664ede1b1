#pragma once

#include "pages/TintedGrid.h"

#include <utility>

namespace tavilo::organisation {

// The grids of the organisation page: whole rows selected in one range,
// cells centred on one line, rows alternately tinted and white, the
// selection in a pale blue that keeps the text readable.
class OrganisationGrid : public pages::TintedGrid
{
    Q_OBJECT

public:
    static QColor selectionColour() { return QColor(223, 248, 255); }

    explicit OrganisationGrid(const QStringList &headings, QWidget *parent = nullptr);

    // Headings and rows as the base grid sets them, with every column as
    // wide as its heading and cells need.
    void setHeadings(const QStringList &headings);
    void setRows(const QList<QStringList> &rows);
    void clearRows() { setRowCount(0); }

    // The first and last selected rows (0-based), or -1, -1 without a
    // selection.
    std::pair<int, int> selectedRowRange() const;
    // Selects rows first..last and scrolls so that `first` is the top row.
    void selectRowRange(int first, int last);

Q_SIGNALS:
    // The left button went down on `row` (-1 below the last row).
    void leftPressed(int row);
    // Ctrl+A selected every row.
    void allSelected();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Every column as wide as its heading and cells, with room either side
    // of the text, and never narrower than it was: choosing another session
    // does not make the columns jump.
    void fitColumns();

    QList<int> m_fitted; // the widths given so far, per column
};

} // namespace tavilo::organisation
