/*
 * Shows, in a small window that stays open beside the page, how many trials of the current session
 * use each trial type. present() and the refresh button both go through recompute(), which asks
 * the function given at construction for the session row and reads the counts from the open
 * document. Nothing is cached between two calls.
 */
#include "organisation/ui/StatisticsDialog.h"

#include "organisation/Distribution.h"
#include "organisation/ui/OrganisationGrid.h"
#include "pages/CommandGuard.h"
#include "pages/FadeIn.h"
#include "shell/CurrentDocument.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace tavilo::organisation {

StatisticsDialog::StatisticsDialog(std::function<int()> currentSession, QWidget *parent)
    : QDialog(parent)
    , m_currentSession(std::move(currentSession))
    , m_table(new OrganisationGrid({QStringLiteral("Nom Séquence type"),
                                    QStringLiteral("Nombre d'occurences")},
                                   this))
{
    setWindowTitle(QStringLiteral("Stats Répartition Séquences type"));
    m_table->setObjectName(QStringLiteral("statisticsTable"));
    setModal(false);
    setSizeGripEnabled(true);
    // Changing the flags of a visible window hides it, so this is done here, before the first
    // show.
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    auto *refresh = new QPushButton(QStringLiteral("Actualiser"), this);
    auto *finish = new QPushButton(QStringLiteral("&Terminer"), this);
    connect(refresh, &QPushButton::clicked, this, &StatisticsDialog::recompute);
    // Closing only hides the dialog; the next present() shows the same object again.
    connect(finish, &QPushButton::clicked, this, &QDialog::hide);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(refresh);
    buttons->addStretch();
    buttons->addWidget(finish);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addLayout(buttons);

    // Both headings whole at the dialog's first size, with room for a few
    // rows and the scroll bar.
    const int padding = fontMetrics().horizontalAdvance(u'0') * 4;
    // With a frame of 1, a scroll bar of 16, headings of 110 and 140 and a padding of 28, the
    // width is 2 + 16 + 138 + 168 = 324.
    int width = 2 * m_table->frameWidth() + m_table->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (int column = 0; column < m_table->columnCount(); ++column)
        width += m_table->horizontalHeader()->sectionSizeHint(column) + padding;
    m_table->setMinimumWidth(width);
    m_table->setMinimumHeight(m_table->horizontalHeader()->sizeHint().height()
                              + 6 * m_table->verticalHeader()->defaultSectionSize());
    // The size hint takes the minimum sizes into account, so they must be set before this.
    resize(sizeHint());
}

void StatisticsDialog::present()
{
    // The counts are renewed before the window appears. The fade is for a hidden window only; one
    // already open is just raised and activated.
    recompute();
    if (!isVisible())
        pages::ShowAlphaBlending(this);
    show();
    raise();
    activateWindow();
}

void StatisticsDialog::recompute()
{
    // The table is emptied first, so that each early return below leaves it empty and not with the
    // counts of another session.
    m_table->clearRows();
    pages::runCommand(this, [this] {
        const document::ProtocolDocument &protocol = shell::currentDocument();
        if (!protocol.isOpen())
            return;
        const document::TXMLROOTType root = protocol.root();
        const int index = m_currentSession();
        if (index < 0 || index >= root.SESSION().Count())
            return;
        QList<QStringList> rows;
        for (const auto &[name, count] : trialTypeStatistics(root, root.SESSION().Items(index)))
            rows.append({name, QString::number(count)});
        m_table->setRows(rows);
    });
}

} // namespace tavilo::organisation
