#pragma once

#include "pages/TintedGrid.h"

#include <QIcon>

namespace tavilo::execoptions {

// The grids of the execution options page: whole rows, tinted, every column
// as wide as its heading and cells need; when the grid is too narrow for
// that, as wide as its cells and its heading's longest word, the headings
// wrapping on two lines. The channel grid lets several rows
// be selected (Ctrl+A selects them all); the graph and curve grids one.
class OptionsGrid : public pages::TintedGrid
{
    Q_OBJECT

public:
    static QColor selectionColour() { return QColor(204, 228, 255); }

    OptionsGrid(const QStringList &headings, bool multipleRows, QWidget *parent = nullptr);

    void setRows(const QList<QStringList> &rows);
    void clearRows() { setRowCount(0); }
    // An icon in a cell of a filled row.
    void setCellIcon(int row, int column, const QIcon &icon);

    // The selected rows, top to bottom.
    QList<int> selectedRows() const;
    void selectRows(const QList<int> &rows);

Q_SIGNALS:
    // The left button went down on `row` (-1 below the last row).
    void leftPressed(int row);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitColumns();
};

} // namespace tavilo::execoptions
