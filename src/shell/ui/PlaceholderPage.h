#pragma once

#include "shell/ui/DocumentPage.h"

#include <QWidget>

class QLabel;

namespace tavilo::shell {

// Stands where a page of the main window will be, and says plainly that it
// is not available yet. It takes part in the document lifecycle like any
// page, doing nothing.
class PlaceholderPage : public QWidget, public DocumentPage
{
    Q_OBJECT

public:
    PlaceholderPage(const QString &title, QWidget *parent = nullptr);

    void loadFromDocument() override {}
    void clearPage() override {}

protected:
    // A second line under the notice, for what the page already knows.
    void setDetail(const QString &text);

private:
    QLabel *m_detail;
};

} // namespace tavilo::shell
