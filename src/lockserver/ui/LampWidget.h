/*
 * Declares a small widget whose only state is its colour, set at construction or through
 * setColor() and read when it paints.
 */
#pragma once

#include <QColor>
#include <QWidget>

namespace tavilo::lockserver {

// A 16 x 14 filled circle without outline.
class LampWidget : public QWidget
{
    Q_OBJECT

public:
    explicit LampWidget(const QColor &color, QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
};

} // namespace tavilo::lockserver
