#pragma once

#include <QColor>
#include <QList>
#include <QTabBar>

namespace tavilo::shell {

// The tab set at the foot of the "Protocole" page: its selected tab is
// painted in the colour of the sub-page it shows, and anything dragged over
// it is reported (the description page scrolls while a function is dragged
// down to it).
class TabSetBar : public QTabBar
{
    Q_OBJECT

public:
    explicit TabSetBar(QWidget *parent = nullptr);

    void setTabColour(int index, const QColor &colour);
    QColor tabColour(int index) const;

Q_SIGNALS:
    void draggedOver();

protected:
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QList<QColor> m_colours;
};

} // namespace tavilo::shell
