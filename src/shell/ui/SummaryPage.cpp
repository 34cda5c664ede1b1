/*
 * Turns the open document into HTML and shows it in a text browser, which is also what gets
 * printed. render() does the work: it serializes the document, picks a stylesheet for those bytes,
 * transforms them and loads the result, or an error text in its place. refresh() renders only when
 * the page is on screen, while print() and preview() render first in each case.
 */
#include "shell/ui/SummaryPage.h"

#include "platform/Error.h"
#include "shell/Configuration.h"
#include "shell/CurrentDocument.h"
#include "shell/SummaryStylesheet.h"
#include "shell/SummaryTransform.h"

#include <QApplication>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace tavilo::shell {

SummaryPage::SummaryPage(QWidget *parent)
    : QWidget(parent)
    , m_browser(new QTextBrowser(this))
{
    m_browser->setObjectName(QStringLiteral("InfosWebBrowser"));
    m_browser->setOpenExternalLinks(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
}

void SummaryPage::clearPage()
{
    m_browser->clear();
}

void SummaryPage::refresh()
{
    // A hidden page skips the work without going stale, since refreshOnShow() renders
    // unconditionally.
    if (isVisible())
        render();
}

void SummaryPage::render()
{
    document::ProtocolDocument &document = currentDocument();
    if (!document.isOpen()) {
        m_browser->clear();
        return;
    }
    try {
        const QByteArray bytes = document.serialize();
        const QString stylesheet = summaryStylesheetFor(
            bytes, document.fileName(), summaryStylesheetFilePath(programConfiguration().RepRacine));
        const QString html = transformToHtml(bytes, document.fileName(), stylesheet);
        // A relative CSS link of the stylesheet is found beside it.
        m_browser->setSearchPaths({QFileInfo(stylesheet).absolutePath()});
        // The search paths must be set before this call, because the browser looks up linked
        // resources while it loads the HTML.
        m_browser->setHtml(html);
    } catch (const tavilo::Error &error) {
        m_browser->setHtml(QStringLiteral("<h3>Le résumé n'est pas disponible</h3><p>%1</p>")
                               .arg(error.message().toHtmlEscaped()));
    }
}

void SummaryPage::print()
{
    render();
    QPrinter printer;
    QPrintDialog dialog(&printer, window());
    if (dialog.exec() == QDialog::Accepted)
        m_browser->print(&printer);
}

void SummaryPage::preview()
{
    render();
    QPrinter printer;
    QPrintPreviewDialog dialog(&printer, window());
    // The preview dialog can ask for painting several times, for instance after a change of page
    // layout; each request prints the content rendered once above.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, m_browser,
            [this](QPrinter *target) { m_browser->print(target); });
    dialog.exec();
}

} // namespace tavilo::shell
