/*
 * Shows a print preview whose drawing code works in screen units, with the painter's
 * transformation doing the scaling.
 */
#include "pages/PrintPreview.h"

#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace tavilo::pages {

void previewChartPrint(QWidget *parent, QSize screen, const std::function<void(QPainter &, const QRect &)> &draw)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(QStringLiteral("Aperçu avant impression"));
    // Painting can be requested repeatedly while the preview is open. The captured references stay
    // valid because exec() blocks until it closes.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter *target) {
        QPainter painter(target);
        const QRect page = painter.viewport();
        painter.setWindow(0, 0, screen.width(), screen.height());
        // A 1000 x 500 chart on a 7000 x 5000 page gets a 7000 x 3500 viewport at the top left.
        painter.setViewport(QRect(page.topLeft(), screen.scaled(page.size(), Qt::KeepAspectRatio)));
        draw(painter, QRect(QPoint(0, 0), screen));
    });
    preview.exec();
}

} // namespace tavilo::pages
