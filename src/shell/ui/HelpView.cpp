/*
 * Shows local help files in a text browser under a row of buttons. The browser's own history
 * drives the previous and next buttons, while showPage turns a page number into a path and passes
 * it to showFile. Holders append their own buttons to the same row through addButton.
 */
#include "shell/ui/HelpView.h"

#include "pages/HelpPages.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace tavilo::shell {

HelpView::HelpView(QWidget *parent)
    : QWidget(parent)
    , m_browser(new QTextBrowser(this))
    , m_buttons(new QHBoxLayout)
{
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    m_browser->setOpenExternalLinks(true);

    QToolButton *previous = addButton(QStringLiteral("◀"), QStringLiteral("Page précédente"));
    QToolButton *next = addButton(QStringLiteral("▶"), QStringLiteral("Page suivante"));
    QToolButton *refresh = addButton(QStringLiteral("Actualiser"), QStringLiteral("Recharger la page"));
    QToolButton *contents = addButton(QStringLiteral("Sommaire"), QStringLiteral("Sommaire de l'aide"));
    // The history starts empty; from here on the browser's availability signals switch these two
    // buttons.
    previous->setEnabled(false);
    next->setEnabled(false);
    connect(previous, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(next, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    connect(refresh, &QToolButton::clicked, m_browser, &QTextBrowser::reload);
    connect(contents, &QToolButton::clicked, this, [this] { showPage(pages::HelpIndex); });
    connect(m_browser, &QTextBrowser::backwardAvailable, previous, &QToolButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, next, &QToolButton::setEnabled);

    // Must follow the four navigation buttons: whatever addButton appends later lands to the right
    // of the stretch.
    m_buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(m_buttons);
    layout->addWidget(m_browser);
}

QToolButton *HelpView::addButton(const QString &text, const QString &toolTip)
{
    auto *button = new QToolButton(this);
    button->setText(text);
    button->setToolTip(toolTip);
    button->setAutoRaise(true);
    // Navigation buttons come before the stretch, the holder's after it.
    m_buttons->addWidget(button);
    return button;
}

void HelpView::showPage(int page)
{
    showFile(pages::helpFilePath(page));
}

void HelpView::showFile(const QString &path)
{
    // A missing file, or a path that is a directory, gives a message in the browser instead of a
    // page. The path is escaped because it is inserted into HTML.
    if (!QFileInfo(path).isFile()) {
        m_browser->setHtml(QStringLiteral("<h3>Aide</h3><p>La page d'aide « %1 » est introuvable.</p>")
                               .arg(QDir::toNativeSeparators(path).toHtmlEscaped()));
        return;
    }
    m_browser->setSource(QUrl::fromLocalFile(path));
}

} // namespace tavilo::shell
