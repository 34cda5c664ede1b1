#pragma once

#include <QColor>
#include <QIcon>

namespace tavilo::execoptions {

// A curve's COLOR holds red in its lowest byte, then green, then blue.
inline QColor curveColour(int value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

inline int curveColourValue(const QColor &colour)
{
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

// A small filled circle of the colour, as the curve grid shows it.
QIcon colourDisc(const QColor &colour, int size);

} // namespace tavilo::execoptions
