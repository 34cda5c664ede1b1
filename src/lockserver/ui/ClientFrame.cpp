/*
 * Builds the row that stands for one client and turns the state of its lock into a lamp colour.
 * The constructor starts the lamp as Connected; later states come through setLamp(), which passes
 * the matching colour to the LampWidget.
 */
#include "lockserver/ui/ClientFrame.h"

#include "lockserver/ui/LampWidget.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tavilo::lockserver {

TClientFrame::TClientFrame(int line, const QString &key, QWidget *parent)
    : QFrame(parent)
    , m_line(line)
{
    setObjectName(QStringLiteral("ClientFrame") + QString::number(line));
    setFrameShape(QFrame::StyledPanel);

    m_caption = new QLabel(key, this);
    m_caption->setObjectName(QStringLiteral("CaptionLabel"));
    m_lamp = new LampWidget(colorOf(Lamp::Connected), this);
    m_lamp->setObjectName(QStringLiteral("Lamp"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    // The caption takes all the spare width, which keeps the lamp against the right edge.
    layout->addWidget(m_caption, 1);
    layout->addWidget(m_lamp);
}

QColor TClientFrame::colorOf(Lamp lamp)
{
    switch (lamp) {
    case Lamp::Connected:
        return QColor(166, 202, 240); // sky blue
    case Lamp::Holding:
        return QColor(255, 0, 0);
    case Lamp::Released:
        return QColor(192, 220, 192); // money green
    }
    // Reached only by a value outside the cases above; the result is then an invalid QColor.
    return {};
}

QString TClientFrame::caption() const
{
    return m_caption->text();
}

QColor TClientFrame::lampColor() const
{
    return m_lamp->color();
}

void TClientFrame::setLamp(Lamp lamp)
{
    m_lamp->setColor(colorOf(lamp));
}

} // namespace tavilo::lockserver
