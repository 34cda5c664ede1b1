#pragma once

#include "pages/TintedGrid.h"

namespace tavilo::hardware {

// The channel grids of the hardware editor: one row per channel in
// document order under the heading, cells centred on one line, rows
// alternately tinted and white. The grid remembers the row of the last
// left-button press as the selected channel; a refill keeps it when that
// channel still exists.
class ChannelGrid : public pages::TintedGrid
{
    Q_OBJECT

public:
    static QColor selectionColour() { return QColor(204, 228, 255); }

    explicit ChannelGrid(const QStringList &headings, QWidget *parent = nullptr);

    // Replaces every row, keeping the selected channel when it still exists.
    void setRows(const QList<QStringList> &rows);
    void clearRows();

    // The channel under the last press (its index in the document list), or
    // -1 when none is selected.
    int selectedChannel() const { return m_selected; }
    void selectChannel(int index);

Q_SIGNALS:
    // A double click on a channel row.
    void channelActivated(int index);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    int m_selected = -1;
};

} // namespace tavilo::hardware
