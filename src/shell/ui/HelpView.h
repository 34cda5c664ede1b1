#pragma once

#include <QWidget>

class QHBoxLayout;
class QTextBrowser;
class QToolButton;

namespace tavilo::shell {

// A help page with its navigation: previous, next, refresh and contents.
// The docked panel and the separate help window each hold one.
class HelpView : public QWidget
{
    Q_OBJECT

public:
    explicit HelpView(QWidget *parent = nullptr);

    void showPage(int page);
    void showFile(const QString &path);

    QTextBrowser *browser() const { return m_browser; }
    // Where the holder adds its own buttons, after the navigation ones.
    QToolButton *addButton(const QString &text, const QString &toolTip);

private:
    QTextBrowser *m_browser;
    QHBoxLayout *m_buttons;
};

} // namespace tavilo::shell
