#pragma once

#include "pages/DocumentPage.h"

#include <QWidget>

class QTextBrowser;

namespace tavilo::shell {

// "Informations (F1)": the open document rendered through its summary
// stylesheet, with printing and print preview.
class SummaryPage : public QWidget, public pages::DocumentPage
{
    Q_OBJECT

public:
    explicit SummaryPage(QWidget *parent = nullptr);

    // The transformation of a large document takes a moment: it is done
    // when the page is on screen, not for every load or save behind it.
    void loadFromDocument() override { refresh(); }
    void clearPage() override;
    void refreshOnShow() override { render(); }
    void refresh();

    // Renders the document as it stands in memory: after a save that is the
    // file, before one it already shows the changes. A summary that cannot be
    // produced shows why in its place, so a document still opens without it.
    void render();

    void print();
    void preview();

private:
    QTextBrowser *m_browser;
};

} // namespace tavilo::shell
