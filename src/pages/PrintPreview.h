#pragma once

#include <QSize>

#include <functional>

class QPainter;
class QRect;
class QWidget;

namespace tavilo::pages {

// "Aperçu avant impression" of a chart on a landscape page: `draw` paints
// the chart as it looks on screen, in a `screen`-sized rectangle at (0, 0),
// and the preview scales it to the page keeping its proportions.
void previewChartPrint(QWidget *parent, QSize screen, const std::function<void(QPainter &, const QRect &)> &draw);

} // namespace tavilo::pages
