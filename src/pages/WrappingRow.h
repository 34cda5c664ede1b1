#pragma once

#include <QWidget>

class QBoxLayout;

namespace tavilo::pages {

// Widgets side by side while the width allows it, one above the other
// otherwise: a page with two wide groups stays usable on a small screen
// without imposing the width of both on the main window. Its minimum width
// is that of its widest widget.
class WrappingRow : public QWidget
{
    Q_OBJECT

public:
    explicit WrappingRow(QWidget *parent = nullptr);

    void addWidget(QWidget *widget, int stretch = 0);
    bool isSideBySide() const;

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int sideBySideWidth() const;

    QBoxLayout *m_layout;
};

} // namespace tavilo::pages
