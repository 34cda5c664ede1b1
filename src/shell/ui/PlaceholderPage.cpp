/*
 * Lays out a centred heading, a fixed notice and an optional detail line, which derived pages fill
 * through setDetail.
 */
#include "shell/ui/PlaceholderPage.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tavilo::shell {

PlaceholderPage::PlaceholderPage(const QString &title, QWidget *parent)
    : QWidget(parent)
{
    // The label is rich text, so the title is escaped to keep characters such as & or < from being
    // read as markup.
    auto *heading = new QLabel(QStringLiteral("<b>%1</b>").arg(title.toHtmlEscaped()), this);
    auto *notice = new QLabel(QStringLiteral("Cette page n'est pas encore disponible dans cette version "
                                             "de Tavilo."),
                              this);
    m_detail = new QLabel(this);
    m_detail->hide();
    for (QLabel *label : {heading, notice, m_detail}) {
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
    }
    notice->setObjectName(QStringLiteral("PlaceholderNotice"));
    notice->setForegroundRole(QPalette::PlaceholderText);

    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(heading);
    layout->addWidget(notice);
    layout->addWidget(m_detail);
    layout->addStretch();
}

void PlaceholderPage::setDetail(const QString &text)
{
    m_detail->setText(text);
    // An empty text hides the line, so it takes no room in the layout.
    m_detail->setVisible(!text.isEmpty());
}

} // namespace tavilo::shell
