#pragma once

#include <QWidget>

namespace tavilo::shell {

class HelpView;

// The separate help window. While it is visible, help requests go to it
// rather than to the docked panel.
class THelpForm : public QWidget
{
    Q_OBJECT

public:
    explicit THelpForm(QWidget *parent = nullptr);

    HelpView *view() const { return m_view; }

private:
    HelpView *m_view;
};

} // namespace tavilo::shell
