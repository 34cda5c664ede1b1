/*
 * Turns clicks, double clicks and row keys into the three request signals, each carrying the
 * panel's kind. The document is not touched here: add sends no index, while modify and delete send
 * a row of the grid, and the receiver makes the change and refills the grid.
 */
#include "hardware/ui/ChannelListPanel.h"

#include "hardware/ui/ChannelGrid.h"
#include "hardware/ui/ChannelRows.h"
#include "pages/RowKeys.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavilo::hardware {

ChannelListPanel::ChannelListPanel(ChannelKind kind, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_grid(new ChannelGrid(channelGridHeadings(kind), this))
    , m_add(new QPushButton(QStringLiteral("Ajouter ..."), this))
    , m_delete(new QPushButton(QStringLiteral("Supprimer"), this))
    , m_buttons(new QHBoxLayout)
{
    m_add->setObjectName(QStringLiteral("AjouterButton"));
    m_delete->setObjectName(QStringLiteral("SupprimerButton"));
    m_buttons->addStretch(1);
    m_buttons->addWidget(m_add);
    m_buttons->addWidget(m_delete);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_buttons);
    layout->addWidget(m_grid, 1);

    connect(m_add, &QPushButton::clicked, this, [this] { Q_EMIT addRequested(m_kind); });
    connect(m_delete, &QPushButton::clicked, this, [this] {
        if (m_grid->selectedChannel() >= 0)
            Q_EMIT deleteRequested(m_kind, m_grid->selectedChannel());
    });
    connect(m_grid, &ChannelGrid::channelActivated, this,
            [this](int index) { Q_EMIT modifyRequested(m_kind, index); });
    // A key can arrive with no channel selected, hence the same check as for the button. The
    // second action goes through click(), so it shares the button's check and does nothing while
    // the button is disabled.
    pages::bindRowKeys(
        m_grid,
        [this] {
            if (m_grid->selectedChannel() >= 0)
                Q_EMIT modifyRequested(m_kind, m_grid->selectedChannel());
        },
        [this] { m_delete->click(); });
}

} // namespace tavilo::hardware
