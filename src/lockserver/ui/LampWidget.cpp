/*
 * Paints the lamp as a filled ellipse of fixed size, and asks for a repaint only when its colour
 * really changes.
 */
#include "lockserver/ui/LampWidget.h"

#include <QPainter>

namespace tavilo::lockserver {

namespace {
constexpr int LampWidth = 16;
constexpr int LampHeight = 14;
} // namespace

LampWidget::LampWidget(const QColor &color, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
{
    setFixedSize(LampWidth, LampHeight);
}

void LampWidget::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    // Only schedules a paint: several changes before the next one cost a single repaint, with the
    // last colour.
    update();
}

QSize LampWidget::sizeHint() const
{
    return QSize(LampWidth, LampHeight);
}

void LampWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawEllipse(QRectF(0, 0, LampWidth, LampHeight));
}

} // namespace tavilo::lockserver
