// The chart library: envelope levels against a plain scan, growth by
// appending, ticks, the automatic view, zoom and scroll by the mouse, the
// cursor mode's reports, and what a drawing shows.

#include "charts/ChartAxis.h"
#include "charts/SignalChart.h"
#include "charts/SignalEnvelope.h"

#include <QSignalSpy>
#include <QtTest>

#include <random>

using namespace tavilo::charts;

namespace {

// Checks the chart library from its parts up to the widget: envelope ranges against a direct scan
// of the samples, tick positions on known intervals, then SignalChart through its mapping,
// signals, simulated mouse and rendered pixels. The random samples come from fixed seeds, so a
// failure can be repeated. Chart tests set the size and add a series before they read the mapping
// or plot rectangle, since pixel positions depend on both.
std::vector<float> noise(std::size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(-100.0f, 100.0f);
    std::vector<float> samples(count);
    for (float &sample : samples)
        sample = value(random);
    return samples;
}

// The reference result, over the half-open range from first up to but not including last. Equal
// bounds leave it empty.
MinMax scanned(const std::vector<float> &samples, qsizetype first, qsizetype last)
{
    MinMax extremes;
    for (qsizetype k = first; k < last; ++k)
        extremes.add(samples[std::size_t(k)]);
    return extremes;
}

// Pixels of the image that are not white inside the plot, per column.
int inkedColumns(const QImage &image, const QRectF &plot, QRgb colour)
{
    int columns = 0;
    // The bounds keep clear of the plot's edges, so about three columns fewer than its width are
    // visited.
    for (int x = int(plot.left()) + 2; x < int(plot.right()) - 1; ++x) {
        for (int y = int(plot.top()) + 1; y < int(plot.bottom()); ++y) {
            // Only the exact colour counts, not blended shades, and a column counts once however
            // many of its pixels match.
            if (image.pixel(x, y) == colour) {
                ++columns;
                break;
            }
        }
    }
    return columns;
}

} // namespace

class SignalChartTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void envelopeRangesMatchAPlainScan()
    {
        const std::vector<float> samples = noise(100'003, 1);
        SignalEnvelope envelope;
        envelope.update(samples);
        // Each level groups 16 times as many samples as the one before. The next would need
        // 1,048,576, more than the 100,003 here.
        QCOMPARE(envelope.levelCount(), 4); // 16, 256, 4096, 65536
        std::mt19937 random(2);
        // Both ends are included, so last can equal the sample count. The two draws can also be
        // equal, which is why emptiness is compared before the extremes.
        std::uniform_int_distribution<qsizetype> place(0, qsizetype(samples.size()));
        for (int i = 0; i < 500; ++i) {
            qsizetype first = place(random);
            qsizetype last = place(random);
            if (first > last)
                std::swap(first, last);
            const MinMax expected = scanned(samples, first, last);
            const MinMax got = envelope.range(samples, first, last);
            QCOMPARE(got.isEmpty(), expected.isEmpty());
            if (!expected.isEmpty()) {
                QCOMPARE(got.min, expected.min);
                QCOMPARE(got.max, expected.max);
            }
        }
        QVERIFY(envelope.range(samples, 10, 10).isEmpty());
        // Bounds outside the samples are cut to them: -5 becomes 0 and 1,000,000 becomes 100,003.
        QCOMPARE(envelope.range(samples, -5, 1'000'000).max, scanned(samples, 0, 100'003).max);
    }

    void appendingBuildsTheSameLevelsAsAWholeRun()
    {
        const std::vector<float> samples = noise(70'000, 3);
        SignalEnvelope grown;
        // Starts with an empty run. As 777 is not a multiple of 16, updates keep ending inside a
        // group, which the next one has to complete.
        for (std::size_t size = 0; size < samples.size(); size += 777)
            grown.update(std::span<const float>(samples).first(size));
        // The loop stops at 69,930 samples, so this adds the last 70.
        grown.update(samples);
        SignalEnvelope whole;
        whole.update(samples);
        QCOMPARE(grown.levelCount(), whole.levelCount());
        // Besides the whole run, one range ends just past the 65,536 boundary, and one holds only
        // the two samples either side of 4096.
        for (const auto &[first, last] : {std::pair<qsizetype, qsizetype>{0, 70'000}, {123, 65'537}, {4095, 4097}}) {
            QCOMPARE(grown.range(samples, first, last).min, whole.range(samples, first, last).min);
            QCOMPARE(grown.range(samples, first, last).max, whole.range(samples, first, last).max);
        }
    }

    void notANumberIsIgnored()
    {
        std::vector<float> samples(64, std::nanf(""));
        samples[40] = 3.0f;
        SignalEnvelope envelope;
        envelope.update(samples);
        QCOMPARE(envelope.range(samples, 0, 64).min, 3.0f);
        // Samples 0 to 31 are all NaN, so the range is empty rather than NaN.
        QVERIFY(envelope.range(samples, 0, 32).isEmpty());
    }

    void ticksFallOnRoundValues()
    {
        QCOMPARE(axisTicks(0.0, 1.0, 5), (std::vector<double>{0, 0.2, 0.4, 0.6, 0.8, 1.0}));
        // The step is 50 and ticks stay inside the interval, so -50 and 100 are left out.
        QCOMPARE(axisTicks(-3.0, 97.0, 4), (std::vector<double>{0, 50}));
        QVERIFY(axisTicks(1.0, 1.0, 4).empty());
        QCOMPARE(axisTicks(-0.3, 0.3, 6)[3], 0.0); // not 5.55e-17
    }

    void automaticViewCoversEverySampleAndZoomGoesBack()
    {
        const std::vector<float> samples{0, 10, -10, 5};
        SignalChart chart;
        chart.resize(600, 300);
        QSignalSpy changes(&chart, &SignalChart::viewChanged);
        chart.addSeries("s", samples, 2.0, 0.5, {});
        PlotMapping map = chart.mapping();
        QCOMPARE(map.xMin, 2.0);
        // Four samples 0.5 apart from 2.0 put the last at 2.0 + 3 * 0.5 = 3.5.
        QCOMPARE(map.xMax, 3.5);
        QCOMPARE(map.yMin, -11.0); // 5 % above and below
        QCOMPARE(map.yMax, 11.0);

        chart.zoomTo(2.5, 3.0, 0.0, 1.0);
        // Zooms stack up: undoZoom returns to the previous one at 2.5, while resetZoom drops them
        // all.
        chart.zoomTo(2.6, 2.7, 0.0, 1.0);
        QCOMPARE(chart.mapping().xMin, 2.6);
        chart.undoZoom();
        QCOMPARE(chart.mapping().xMin, 2.5);
        chart.resetZoom();
        QCOMPARE(chart.mapping().xMin, 2.0);
        QVERIFY(!chart.isZoomed());
        QCOMPARE(changes.last().first().value<SignalChart::ViewChange>(), SignalChart::ViewChange::Zoom);

        chart.setStripWidth(0.5);
        // The strip is measured back from the last sample: 3.5 - 0.5 = 3.0. It holds -10 and 5, a
        // span of 15, so the 5 % margin is 0.75.
        QCOMPARE(chart.mapping().xMin, 3.0);
        QCOMPARE(chart.mapping().yMin, -10.75); // the samples in the strip only
    }

    void rubberBandZoomsAndScrollsInZoomModeOnly()
    {
        const std::vector<float> samples = noise(1000, 4);
        SignalChart chart;
        chart.resize(600, 300);
        chart.show();
        chart.addSeries("s", samples, 0.0, 1.0, {});
        const QRectF plot = chart.plotRect();
        const QPoint from = plot.topLeft().toPoint() + QPoint(100, 20);
        const QPoint to = from + QPoint(200, 100);
        // Copied before the drag, because afterwards the same pixel stands for another x.
        const PlotMapping before = chart.mapping();
        QTest::mousePress(&chart, Qt::LeftButton, {}, from);
        QTest::mouseMove(&chart, to);
        QTest::mouseRelease(&chart, Qt::LeftButton, {}, to);
        QVERIFY(chart.isZoomed());
        QVERIFY(std::abs(chart.mapping().xMin - before.pixelToX(from.x())) < 1e-9);

        // Towards the top left: back to every sample.
        QTest::mousePress(&chart, Qt::LeftButton, {}, to);
        QTest::mouseMove(&chart, from);
        QTest::mouseRelease(&chart, Qt::LeftButton, {}, from);
        QVERIFY(!chart.isZoomed());

        QSignalSpy changes(&chart, &SignalChart::viewChanged);
        QTest::mousePress(&chart, Qt::RightButton, {}, to);
        // Dragging 60 pixels to the left moves the view to later samples, so xMin leaves 0.
        QTest::mouseMove(&chart, to + QPoint(-60, 0));
        QTest::mouseRelease(&chart, Qt::RightButton, {}, to + QPoint(-60, 0));
        QVERIFY(chart.mapping().xMin > 0.0);
        QCOMPARE(changes.last().first().value<SignalChart::ViewChange>(), SignalChart::ViewChange::Scroll);

        // Undoes the scroll, so that the last check can only fail because of the presses in cursor
        // mode.
        chart.resetZoom();
        chart.setMode(SignalChart::Mode::Cursor);
        QSignalSpy presses(&chart, &SignalChart::plotPressed);
        QTest::mousePress(&chart, Qt::RightButton, {}, from);
        QTest::mouseRelease(&chart, Qt::RightButton, {}, from);
        QTest::mousePress(&chart, Qt::LeftButton, {}, QPoint(1, 1)); // outside the plot
        QCOMPARE(presses.size(), 1);
        QCOMPARE(presses.first().first().value<Qt::MouseButton>(), Qt::RightButton);
        QVERIFY(!chart.isZoomed());
    }

    void aLongSignalIsDrawnAsOneStrokePerColumn()
    {
        // A million samples of a slow sine: every column of the plot is inked.
        std::vector<float> samples(1'000'000);
        // The sine runs over 10 radians in all. With over a thousand samples per pixel column, it
        // barely rises or falls within one.
        for (std::size_t k = 0; k < samples.size(); ++k)
            samples[k] = float(std::sin(double(k) * 1e-5));
        SignalChart chart;
        SeriesStyle style;
        style.colour = QColor(0, 0, 255);
        chart.addSeries("s", samples, 0.0, 1.0, style);
        chart.setGridVisible(false);
        chart.setLegendVisible(false);
        const QImage image = chart.render(QSize(800, 300));
        // The widget takes the size of the image, so that plotRect() and mapping() give positions
        // that are valid in it.
        chart.resize(800, 300);
        const QRectF plot = chart.plotRect();
        // The 4 allows for the edge columns that inkedColumns() skips.
        QVERIFY(inkedColumns(image, plot, qRgb(0, 0, 255)) >= int(plot.width()) - 4);

        // Markers are drawn over it, exclusive-or so they read red on white.
        ChartMarker marker;
        marker.x = 500'000;
        chart.setMarker(1, marker);
        const QImage marked = chart.render(QSize(800, 300));
        // At the marker the sine is sin(5), about -0.96, so the curve is near the bottom. The
        // pixel read near the top has white beneath the marker.
        const int x = int(std::lround(chart.mapping().xToPixel(500'000)));
        QCOMPARE(QColor(marked.pixel(x, int(plot.top()) + 3)), QColor(Qt::red));
    }
};

QTEST_MAIN(SignalChartTest)
#include "SignalChartTest.moc"
