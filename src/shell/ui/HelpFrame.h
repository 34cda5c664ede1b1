#pragma once

#include <QWidget>

namespace tavilo::shell {

class HelpView;

// The help panel docked at the right of the main window, hidden until help
// is asked for. It can hand its page over to the separate help window.
class THelpFrame : public QWidget
{
    Q_OBJECT

public:
    explicit THelpFrame(QWidget *parent = nullptr);

    HelpView *view() const { return m_view; }

    static constexpr int kWidth = 400;

Q_SIGNALS:
    // "Fenêtre séparée": show this page in the help window instead.
    void detachRequested(const QUrl &page);

private:
    HelpView *m_view;
};

} // namespace tavilo::shell
