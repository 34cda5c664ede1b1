#pragma once

#include "hardware/ChannelRules.h"

#include <QWidget>

class QHBoxLayout;
class QPushButton;

namespace tavilo::hardware {

class ChannelGrid;

// "Ajouter ...", "Supprimer" and the grid of one kind of channel. The
// buttons and a double click only ask; the hardware editor does the work.
// "Supprimer" and a double click with no channel selected do nothing.
class ChannelListPanel : public QWidget
{
    Q_OBJECT

public:
    ChannelListPanel(ChannelKind kind, QWidget *parent = nullptr);

    ChannelKind kind() const { return m_kind; }
    ChannelGrid *grid() const { return m_grid; }
    // The row of buttons, where a tab puts its shared settings.
    QHBoxLayout *buttonRow() const { return m_buttons; }

Q_SIGNALS:
    void addRequested(tavilo::hardware::ChannelKind kind);
    void modifyRequested(tavilo::hardware::ChannelKind kind, int index);
    void deleteRequested(tavilo::hardware::ChannelKind kind, int index);

private:
    ChannelKind m_kind;
    ChannelGrid *m_grid;
    QPushButton *m_add;
    QPushButton *m_delete;
    QHBoxLayout *m_buttons;
};

} // namespace tavilo::hardware
