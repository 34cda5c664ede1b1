// A window the user works with beside a grid leaves the grid in view.

#include "pages/Placement.h"

#include <QtTest>

using namespace tavilo::pages;

// Checks positionBeside against a table of grid rectangles on one fixed screen: the exact
// position, that the window stays on screen, and whether it overlaps the grid.
class PlacementTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void positionBesideLeavesTheGridInView_data();
    void positionBesideLeavesTheGridInView();
};

void PlacementTest::positionBesideLeavesTheGridInView_data()
{
    QTest::addColumn<QRect>("grid");
    QTest::addColumn<QPoint>("expected");
    QTest::addColumn<bool>("clear"); // the window leaves the grid whole
    // Screen 1280x800, window 400x300.
    QTest::newRow("room on the right") << QRect(100, 100, 600, 400) << QPoint(708, 100) << true;
    QTest::newRow("room on the left only") << QRect(600, 100, 600, 400) << QPoint(192, 100) << true;
    QTest::newRow("room below only") << QRect(200, 50, 900, 400) << QPoint(200, 458) << true;
    QTest::newRow("room above only") << QRect(200, 400, 900, 380) << QPoint(200, 92) << true;
    // Aligned with the grid's top, the window would end at 1000, so it moves up to 800 - 300 =
    // 500.
    QTest::newRow("low grid: kept on screen") << QRect(100, 700, 600, 90) << QPoint(708, 500) << true;
    // The left side offers 300 pixels and the right 80; neither holds 400, so the window overlaps.
    QTest::newRow("no room: the wider side, at the edge") << QRect(300, 0, 900, 800) << QPoint(0, 0) << false;
}

void PlacementTest::positionBesideLeavesTheGridInView()
{
    QFETCH(QRect, grid);
    QFETCH(QPoint, expected);
    QFETCH(bool, clear);
    const QRect screen(0, 0, 1280, 800);
    const QSize window(400, 300);
    const QPoint position = positionBeside(window, grid, screen);
    QCOMPARE(position, expected);
    const QRect placed(position, window);
    QVERIFY(screen.contains(placed));
    QCOMPARE(!placed.intersects(grid), clear);
}

QTEST_MAIN(PlacementTest)
#include "PlacementTest.moc"
