#include "zebtest.h"

#include "plotanalogwidget.h"
#include "plotconfig.h"
#include "plotcontainerwidget.h"
#include "plotdigitalwidget.h"
#include "trendcurve.h"
#include "zoomer.h"

#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <cmath>
#include <limits>

namespace {

// The canvas's picture after a full replot.
QImage picture(QwtPlot &plot)
{
    plot.replot();
    return plot.canvas()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// How far two pictures of one curve differ: the pixels that differ, those
// of them that do not touch a pixel drawn in both, and the pixels drawn.
struct Difference
{
    int pixels = 0;
    int stray = 0;
    int drawn = 0;
};

Difference difference(const QImage &a, const QImage &b)
{
    Difference result;
    if (a.size() != b.size()) {
        result.pixels = result.stray = -1;
        return result;
    }
    const QRgb background = a.pixel(a.width() / 2, 2) == b.pixel(b.width() / 2, 2) ? a.pixel(a.width() / 2, 2) : 0;
    const auto drawnInBoth = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < a.width() && y < a.height() && a.pixel(x, y) != background
               && b.pixel(x, y) != background;
    };
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            result.drawn += a.pixel(x, y) != background ? 1 : 0;
            if (a.pixel(x, y) == b.pixel(x, y))
                continue;
            result.pixels++;
            bool touches = false;
            for (int dy = -1; dy <= 1 && !touches; ++dy)
                for (int dx = -1; dx <= 1 && !touches; ++dx)
                    touches = (dx || dy) && drawnInBoth(x + dx, y + dy);
            result.stray += touches ? 0 : 1;
        }
    }
    return result;
}

// Qwt strokes a long polyline in pieces of a few points, each with square
// caps at its ends. Where the pieces end moves with the number of points
// drawn, so the top or bottom pixel of a column where a line turns can come
// and go: the pictures may differ in such pixels only, each next to the line
// drawn in both, at most three in a hundred of the line's pixels.
void compareDrawings(const QImage &thinned, const QImage &full, const char *where)
{
    const Difference d = difference(thinned, full);
    const QString message = QStringLiteral("%1: %2 of %3 pixels differ, %4 away from the line")
                                .arg(QString::fromLatin1(where))
                                .arg(d.pixels)
                                .arg(d.drawn)
                                .arg(d.stray);
    QVERIFY2(d.pixels >= 0 && d.stray == 0 && d.pixels * 100 <= 3 * d.drawn, qPrintable(message));
    QVERIFY2(d.drawn > 1000, qPrintable(message));
}

// The plot drawn once by its trend curves and once by plain Qwt curves of
// the same samples and look in their place; the trend curves are back
// afterwards.
void drawBoth(QwtPlot &plot, QImage &thinned, QImage &full)
{
    thinned = picture(plot);
    QList<TrendCurve *> trendCurves;
    QList<QwtPlotCurve *> plainCurves;
    for (QwtPlotItem *item : plot.itemList(QwtPlotItem::Rtti_PlotCurve)) {
        auto *trend = dynamic_cast<TrendCurve *>(item);
        if (!trend)
            continue;
        QVector<QPointF> samples;
        for (size_t i = 0; i < trend->dataSize(); ++i)
            samples.append(trend->sample(int(i)));
        auto *plain = new QwtPlotCurve(trend->title());
        plain->setRenderHint(QwtPlotItem::RenderAntialiased, trend->testRenderHint(QwtPlotItem::RenderAntialiased));
        plain->setPen(trend->pen());
        plain->setStyle(trend->style());
        plain->setAxes(trend->xAxis(), trend->yAxis());
        plain->setZ(trend->z());
        plain->setSamples(samples);
        trend->detach();
        plain->attach(&plot);
        trendCurves.append(trend);
        plainCurves.append(plain);
    }
    full = picture(plot);
    for (int i = 0; i < trendCurves.size(); ++i) {
        delete plainCurves.at(i);
        trendCurves.at(i)->attach(&plot);
    }
}

enum class Shape { Noise, Sine, Levels, Flicker };

// n samples from t0 a step apart; unordered swaps neighbouring times here and
// there; gaps puts NaN values in.
void makeSamples(Shape shape, int n, bool unordered, bool gaps, QVector<double> &times, QVector<double> &values)
{
    QRandomGenerator random(7);
    times.resize(n);
    values.resize(n);
    for (int i = 0; i < n; ++i) {
        times[i] = 1000.0 * i;
        switch (shape) {
        case Shape::Noise:
            values[i] = 50 * std::sin(i / 2000.0) + random.bounded(40.0) - 20;
            break;
        case Shape::Sine:
            values[i] = 80 * std::sin(i / 50.0);
            break;
        case Shape::Levels:
            values[i] = (i / 37) % 2 ? -0.2 : -0.8;
            break;
        case Shape::Flicker:
            values[i] = random.bounded(2) ? -0.2 : -0.8;
            break;
        }
    }
    if (unordered)
        for (int i = 10; i + 1 < n; i += 97)
            std::swap(times[i], times[i + 1]);
    if (gaps)
        for (int i = 500; i < n; i += 1111)
            values[i] = std::numeric_limits<double>::quiet_NaN();
}

// An antialiased trend curve on the plot, which shows the rectangle given.
TrendCurve *showCurve(QwtPlot &plot, const QRectF &view, const QPen &pen, QwtPlotCurve::CurveStyle style,
                      const QVector<double> &times, const QVector<double> &values)
{
    plot.setAxisScale(QwtPlot::xBottom, view.left(), view.right());
    plot.setAxisScale(QwtPlot::yLeft, view.top(), view.bottom());
    auto *curve = new TrendCurve;
    curve->setRenderHint(QwtPlotItem::RenderAntialiased);
    curve->setPen(pen);
    curve->setStyle(style);
    curve->setSamples(times, values);
    curve->attach(&plot);
    plot.show();
    return curve;
}

PlotChannel *addChannel(PlotConfig &config, int type, int selection, int n, int phase)
{
    PlotChannel *channel = config.createChannel(QString::number(config.channelList().size()));
    channel->type = type;
    channel->selection = selection;
    for (int i = 0; i < n; ++i)
        channel->append(1.7e12 + i * 1000.0,
                        type == 6 ? 50 * std::sin(i / 500.0 + phase) + (i * 7919 % 23) : double((i / (3 + phase)) % 2));
    return channel;
}

} // namespace

class TestTrendCurve : public QObject
{
    Q_OBJECT

private slots:
    void samePixels_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<bool>("steps");
        QTest::addColumn<bool>("unordered");
        QTest::addColumn<bool>("gaps");
        // The time window shown, in samples; the value window.
        QTest::addColumn<QRectF>("view");
        QTest::addColumn<bool>("thins");

        const QRectF whole(0, -100, 100000 * 1000.0, 200);
        QTest::newRow("noise, all") << int(Shape::Noise) << false << false << false << whole << true;
        QTest::newRow("sine, all") << int(Shape::Sine) << false << false << false << whole << true;
        QTest::newRow("noise, zoomed") << int(Shape::Noise) << false << false << false
                                       << QRectF(40000 * 1000.0, -30, 20000 * 1000.0, 60) << true;
        QTest::newRow("noise, zoomed further") << int(Shape::Noise) << false << false << false
                                               << QRectF(40000 * 1000.0, -30, 3000 * 1000.0, 60) << false;
        QTest::newRow("noise, zoomed to single samples")
            << int(Shape::Noise) << false << false << false << QRectF(40000 * 1000.0, -30, 300 * 1000.0, 60) << false;
        QTest::newRow("sine, values beyond the axis")
            << int(Shape::Sine) << false << false << false << QRectF(0, -20, 100000 * 1000.0, 40) << true;
        QTest::newRow("noise, times out of order") << int(Shape::Noise) << false << true << false << whole << true;
        // Qwt's place for a value that is not a number cannot be foreseen:
        // such a curve is drawn whole.
        QTest::newRow("noise, gaps") << int(Shape::Noise) << false << false << true << whole << false;
        QTest::newRow("steps, runs") << int(Shape::Levels) << true << false << false << QRectF(0, -1, 100000 * 1000.0, 1)
                                     << true;
        QTest::newRow("steps, flicker") << int(Shape::Flicker) << true << false << false
                                        << QRectF(0, -1, 100000 * 1000.0, 1) << true;
        QTest::newRow("steps, flicker zoomed")
            << int(Shape::Flicker) << true << false << false << QRectF(50000 * 1000.0, -1, 20000 * 1000.0, 1) << true;
        QTest::newRow("steps, zoomed to single samples")
            << int(Shape::Flicker) << true << false << false << QRectF(50000 * 1000.0, -1, 300 * 1000.0, 1) << false;
        QTest::newRow("steps, out of order") << int(Shape::Flicker) << true << true << false
                                             << QRectF(0, -1, 100000 * 1000.0, 1) << true;
        QTest::newRow("steps, gaps") << int(Shape::Levels) << true << false << true << QRectF(0, -1, 100000 * 1000.0, 1)
                                     << false;
    }

    // A curve of 100,000 samples drawn by a trend curve and by Qwt alone
    // gives the same picture, pixel for pixel, with far fewer points drawn.
    void samePixels()
    {
        QFETCH(int, shape);
        QFETCH(bool, steps);
        QFETCH(bool, unordered);
        QFETCH(bool, gaps);
        QFETCH(QRectF, view);
        QFETCH(bool, thins);

        QVector<double> times;
        QVector<double> values;
        const int n = 100000;
        makeSamples(Shape(shape), n, unordered, gaps, times, values);

        QwtPlot plot;
        plot.resize(900, 600);
        TrendCurve *curve = showCurve(plot, view, QPen(Qt::darkGreen, 2.0),
                                      steps ? QwtPlotCurve::Steps : QwtPlotCurve::Lines, times, values);
        QVERIFY(QTest::qWaitForWindowExposed(&plot));

        QImage thinned;
        QImage full;
        drawBoth(plot, thinned, full);
        compareDrawings(thinned, full, "drawn");
        QPainter painter(&thinned);
        QVERIFY(curve->thinnable(&painter));

        const int drawn = curve->thinnedSamples(plot.canvasMap(QwtPlot::xBottom), plot.canvasMap(QwtPlot::yLeft), 0,
                                                n - 1)
                              .size();
        if (thins)
            QVERIFY2(drawn < n / 2, qPrintable(QString::number(drawn)));
        // The curve's data stay complete.
        QCOMPARE(curve->dataSize(), size_t(n));
        QCOMPARE(curve->sample(n - 1), QPointF(times.last(), values.last()));
    }

    // Where thinning could change pixels, every sample is drawn: a thin or
    // dashed pen, dots.
    void everySampleWithOtherLooks_data()
    {
        QTest::addColumn<QPen>("pen");
        QTest::addColumn<int>("style");
        QTest::newRow("cosmetic") << QPen(Qt::darkRed, 0) << int(QwtPlotCurve::Lines);
        QTest::newRow("width 1") << QPen(Qt::darkRed, 1) << int(QwtPlotCurve::Lines);
        QTest::newRow("width 3") << QPen(Qt::darkRed, 3) << int(QwtPlotCurve::Lines);
        QTest::newRow("dashed") << QPen(Qt::darkRed, 2, Qt::DashLine) << int(QwtPlotCurve::Lines);
        QTest::newRow("dots") << QPen(Qt::darkRed, 2) << int(QwtPlotCurve::Dots);
    }

    void everySampleWithOtherLooks()
    {
        QFETCH(QPen, pen);
        QFETCH(int, style);
        QVector<double> times;
        QVector<double> values;
        makeSamples(Shape::Noise, 20000, false, false, times, values);
        QwtPlot plot;
        plot.resize(600, 400);
        TrendCurve *curve = showCurve(plot, QRectF(0, -100, times.last(), 200), pen,
                                      QwtPlotCurve::CurveStyle(style), times, values);
        QVERIFY(QTest::qWaitForWindowExposed(&plot));
        QImage thinned;
        QImage full;
        drawBoth(plot, thinned, full);
        QCOMPARE(difference(thinned, full).pixels, 0);
        QPainter painter(&thinned);
        QVERIFY(!curve->thinnable(&painter));
    }

    // The trend plots themselves, live and frozen and zoomed: their curves
    // draw the pictures Qwt draws of every sample.
    void plotsDrawEverySamplesPixels()
    {
        PlotConfig config;
        for (int c = 0; c < 4; ++c)
            addChannel(config, 6, c % 2 + 1, 50000, c);
        for (int c = 0; c < 3; ++c)
            addChannel(config, 1, 1, 50000, c);
        config.slidingWindow = false;
        config.yMinLeft = config.yMinRight = -80;
        config.yMaxLeft = config.yMaxRight = 80;

        PlotContainerWidget plots(nullptr);
        plots.resize(900, 600);
        plots.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plots));
        PlotAnalogWidget *analog = plots.plotAnalogWidget();
        PlotDigitalWidget *digital = plots.plotDigitalWidget();
        analog->slotSetDataList(&config);
        digital->slotSetDataList(&config);

        const auto compareBoth = [&](const char *view) {
            for (QwtPlot *plot : {static_cast<QwtPlot *>(analog), static_cast<QwtPlot *>(digital)}) {
                QImage thinned;
                QImage full;
                drawBoth(*plot, thinned, full);
                QPainter painter(&thinned);
                QVERIFY(static_cast<TrendCurve *>(plot->itemList(QwtPlotItem::Rtti_PlotCurve).first())->thinnable(&painter));
                compareDrawings(thinned, full, view);
            }
        };
        compareBoth("live");
        config.setFrozen(true);
        analog->slotUpdateCurves();
        digital->slotUpdateCurves();
        analog->plotZoomer()->zoom(QRectF(1.7e12 + 20000 * 1000.0, -40, 3000 * 1000.0, 60));
        QVERIFY(analog->isZoomed());
        compareBoth("zoomed");
        analog->plotZoomer()->zoom(QRectF(1.7e12 + 20000 * 1000.0, -40, 200 * 1000.0, 60));
        compareBoth("zoomed to single samples");
    }
};

ZEB_TEST_CLASS(TestTrendCurve)
#include "tst_trendcurve.moc"
