/*
 * Wraps a HelpView in a panel and adds two buttons to it, one handing the current page to another
 * window, one hiding the panel.
 */
#include "shell/ui/HelpFrame.h"

#include "shell/ui/HelpView.h"

#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace tavilo::shell {

THelpFrame::THelpFrame(QWidget *parent)
    : QWidget(parent)
    , m_view(new HelpView(this))
{
    setObjectName(QStringLiteral("HelpFrame"));
    QToolButton *detach = m_view->addButton(QStringLiteral("Fenêtre séparée"),
                                            QStringLiteral("Afficher l'aide dans une fenêtre séparée"));
    QToolButton *hideButton = m_view->addButton(QStringLiteral("✕"), QStringLiteral("Masquer l'aide"));
    detach->setObjectName(QStringLiteral("DetachHelpButton"));
    hideButton->setObjectName(QStringLiteral("HideHelpButton"));
    // The panel hides first, so receivers of the signal find it already gone.
    connect(detach, &QToolButton::clicked, this, [this] {
        hide();
        Q_EMIT detachRequested(m_view->browser()->source());
    });
    connect(hideButton, &QToolButton::clicked, this, &QWidget::hide);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // An explicit hide() keeps the panel hidden when its parent is shown.
    hide();
}

} // namespace tavilo::shell
