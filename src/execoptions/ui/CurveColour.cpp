/*
 * Draws the filled circle that stands for a curve's colour.
 */
#include "execoptions/ui/CurveColour.h"

#include <QPainter>
#include <QPixmap>

namespace tavilo::execoptions {

QIcon colourDisc(const QColor &colour, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(colour);
    // The inset keeps the smoothed outline inside the pixmap: size 16 gives a circle 13 wide, from
    // 1.5 to 14.5.
    painter.drawEllipse(QRectF(1.5, 1.5, size - 3, size - 3));
    return QIcon(pixmap);
}

} // namespace tavilo::execoptions
