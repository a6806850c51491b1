/*
 * Tests the trend plots from their parts up to the whole: the scroll bar's arithmetic, the zoomer
 * with its bars, the analog and the digital plot, the container that couples them, and the
 * read-out box. Most plot tests fill a PlotConfig through addChannel(), hand it to
 * slotSetDataList() and read back axes, curves and signals. After a later change to the
 * configuration slotUpdateCurves() has to be called before the plot is checked. Mouse and key
 * events go to the canvas as a user's would. The last test compares whole pictures with stored
 * ones, for which initTestCase() fixes time zone and font.
 */
#include "zebtest.h"

#include "analogcontainerwidget.h"
#include "digitalcontainerwidget.h"
#include "goldenpicture.h"
#include "plotanalogoverlay.h"
#include "plotanalogwidget.h"
#include "plotconfig.h"
#include "plotcontainerwidget.h"
#include "plotdigitaloverlay.h"
#include "plotdigitalwidget.h"
#include "plotoverlay.h"
#include "plotstring.h"
#include "scrollbar.h"
#include "scrollzoomer.h"
#include "viewfonts.h"
#include "zoomer.h"

#include <qwt_date_scale_draw.h>
#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_layout.h>
#include <qwt_scale_div.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_widget.h>

#include <QDateTime>
#include <QLayout>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <cmath>
#include <ctime>
#include <limits>

// Lets a QVariant hold the orientation, which the test table's column, QFETCH and the arguments
// recorded by QSignalSpy need. It must stand before the first such use.
Q_DECLARE_METATYPE(Qt::Orientation)

namespace {

// 1 Jan 2026, 12:00 local time: the goldens' times.
double noon()
{
    // The date is read as local time, so the result depends on the time zone set in
    // initTestCase(): with Europe/Berlin it is 11:00 UTC.
    return double(QDateTime(QDate(2026, 1, 1), QTime(12, 0)).toMSecsSinceEpoch());
}

// A channel of the kind given with samples a second apart from start.
PlotChannel *addChannel(PlotConfig &config, int type, int selection, const QVector<double> &values,
                        double start = noon(), double step = 1000)
{
    // The number of channels so far serves as the key, so the first is "0" and the keys stay
    // distinct while channels are only added. Sample i lies at start + i * step; the third one by
    // default is at noon plus 2000 ms.
    PlotChannel *channel = config.createChannel(QString::number(config.channelList().size()));
    channel->type = type;
    channel->selection = selection;
    for (int i = 0; i < values.size(); ++i)
        channel->append(start + i * step, values.at(i));
    return channel;
}

QwtInterval axisRange(const QwtPlot &plot, int axis)
{
    return plot.axisScaleDiv(axis).interval();
}

// The canvas's pointer: the offscreen platform moves it and sends the
// enter, leave and move events a user's pointer would.
void pointAt(QwtPlot &plot, const QPoint &canvasPos)
{
    QCursor::setPos(plot.canvas()->mapToGlobal(canvasPos));
    QCoreApplication::processEvents();
}

void send(QWidget *widget, QEvent::Type type, const QPoint &pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    // sendEvent() delivers the event before it returns, so the checks may follow directly without
    // turning the event loop.
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// A rectangle dragged with the left button on the canvas.
void drag(QwtPlot &plot, const QPoint &from, const QPoint &to)
{
    QWidget *canvas = plot.canvas();
    // A press and a release name the button that changed; a move names none and tells by the last
    // argument that the left one is still held. After the release no button is held. From (100,
    // 100) to (300, 200) the first move passes (200, 150).
    send(canvas, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(canvas, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    send(canvas, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(canvas, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

} // namespace

class TestTrendPlots : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The time axis and read-out show local time.
        qputenv("TZ", "Europe/Berlin");
        // Makes the C library take over the changed TZ variable. It has to happen before noon() is
        // first called, or the samples and the labels would follow the machine's own zone.
        tzset();
        // The font decides the pixels of the golden pictures and the size of the read-out box.
        // Without it Qt would pick another one, so the test run stops here with a clear message.
        QVERIFY2(loadDejaVuSans(), "DejaVu Sans (fonts-dejavu-core) is not installed");
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    }

    void scrollBarSlider_data()
    {
        // The bar counts one million ticks over the base. For 0.25 to 0.5 of a base from 0 to 1
        // the page is 250000 ticks, a step is a 200th of that, 1250, and the position is the
        // middle of the range, 375000. The range runs from half a page, 125000, to a million less
        // half a page, 875000. A vertical bar counts from the other end: 1000000 - 375000 =
        // 625000.
        QTest::addColumn<Qt::Orientation>("orientation");
        QTest::addColumn<double>("baseMin");
        QTest::addColumn<double>("baseMax");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("rangeMin");
        QTest::addColumn<int>("rangeMax");
        QTest::addColumn<int>("position");
        QTest::newRow("horizontal quarter") << Qt::Horizontal << 0.0 << 1.0 << 0.25 << 0.5 << 250000 << 1250
                                            << 125000 << 875000 << 375000;
        QTest::newRow("vertical quarter")
            << Qt::Vertical << 0.0 << 1.0 << 0.25 << 0.5 << 250000 << 1250 << 125000 << 875000 << 625000;
        // Fewer than 200 ticks still step by one.
        QTest::newRow("narrow") << Qt::Horizontal << 0.0 << 1.0 << 0.5 << 0.5001 << 100 << 1 << 50 << 999950
                                << 500050;
        // A page as wide as the base leaves minimum and maximum at the same tick, 500000, so there
        // is nothing to drag.
        QTest::newRow("whole base") << Qt::Horizontal << -100.0 << 100.0 << -100.0 << 100.0 << 1000000 << 5000
                                    << 500000 << 500000 << 500000;
        // All samples at one time: no width to divide by, the slider fills
        // the bar.
        QTest::newRow("base without width")
            << Qt::Horizontal << 5.0 << 5.0 << 5.0 << 5.0 << 1000000 << 5000 << 500000 << 500000 << 500000;
    }

    void scrollBarSlider()
    {
        QFETCH(Qt::Orientation, orientation);
        QFETCH(double, baseMin);
        QFETCH(double, baseMax);
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(int, page);
        QFETCH(int, step);
        QFETCH(int, rangeMin);
        QFETCH(int, rangeMax);
        QFETCH(int, position);
        ScrollBar bar(orientation, nullptr);
        QCOMPARE(bar.isInverted(), orientation == Qt::Vertical);
        bar.setBase(baseMin, baseMax);
        // QScrollBar has a valueChanged(int) of its own; the overload chosen here is the bar's
        // signal that carries orientation and visible range.
        QSignalSpy moved(&bar, qOverload<Qt::Orientation, double, double>(&ScrollBar::valueChanged));
        // setBase() has to come first, as moveSlider() turns the two values into ticks relative to
        // the base.
        bar.moveSlider(min, max);
        QCOMPARE(bar.pageStep(), page);
        QCOMPARE(bar.singleStep(), step);
        QCOMPARE(bar.minimum(), rangeMin);
        QCOMPARE(bar.maximum(), rangeMax);
        QCOMPARE(bar.sliderPosition(), position);
        // Moving the slider from the program reports nothing.
        QCOMPARE(moved.count(), 0);
        // A base without width would give 0 divided by 0 if it were not caught, and the values
        // read back would then not be finite.
        QVERIFY(std::isfinite(bar.minSliderValue()) && std::isfinite(bar.maxSliderValue()));
        // The way back from ticks to values loses up to about a tick, a millionth of the base. The
        // limit of ten ticks allows for this rounding. Without a base width there is no scale to
        // compare on.
        if (baseMax > baseMin) {
            QVERIFY(qAbs(bar.minSliderValue() - min) < 1e-5 * (baseMax - baseMin));
            QVERIFY(qAbs(bar.maxSliderValue() - max) < 1e-5 * (baseMax - baseMin));
        }
    }

    // The user's move reports the visible range; a base set again exactly
    // leaves the slider alone.
    void scrollBarMoves()
    {
        for (const Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
            ScrollBar bar(0.0, 10.0, orientation, nullptr);
            // On a base from 0 to 10 the range from 2 to 4 puts the slider at 300000, or 700000
            // for the vertical bar. Both orientations then move to the middle, 500000, where the
            // range of width 2 is 4 to 6, so the value does change in both cases.
            bar.moveSlider(2.0, 4.0);
            QSignalSpy moved(&bar, qOverload<Qt::Orientation, double, double>(&ScrollBar::valueChanged));
            bar.setValue(orientation == Qt::Vertical ? 1000000 - 500000 : 500000);
            QCOMPARE(moved.count(), 1);
            QCOMPARE(moved.at(0).at(0).value<Qt::Orientation>(), orientation);
            QCOMPARE(moved.at(0).at(1).toDouble(), 4.0);
            QCOMPARE(moved.at(0).at(2).toDouble(), 6.0);
            const int position = bar.sliderPosition();
            // Setting the same base again must not put the slider back to the range last given
            // from the program, 2 to 4, and lose the user's move.
            bar.setBase(0.0, 10.0);
            QCOMPARE(bar.sliderPosition(), position);
        }
    }

    void scrollZoomerBars()
    {
        QwtPlot plot;
        // The zoomer takes its base from the plot's scales when it is made. Both axes must
        // therefore show 0 to 100 and be replotted before that point.
        plot.setAxisScale(QwtPlot::xBottom, 0, 100);
        plot.setAxisScale(QwtPlot::yLeft, 0, 100);
        plot.resize(500, 400);
        plot.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plot));
        plot.replot();
        ScrollZoomer zoomer(QwtPlot::xBottom, QwtPlot::yLeft, plot.canvas());
        QwtPlotLayout *layout = plot.plotLayout();
        // The margins are noted before a zoom brings up a bar. The later checks are relative to
        // them, because the zoomer adds the extent of a shown bar to the margin the plot already
        // had.
        const int topMargin = layout->canvasMargin(QwtPlot::xTop);
        const int rightMargin = layout->canvasMargin(QwtPlot::yRight);
        // A bar that has not been made yet counts as not shown, hence the test for null.
        // Visibility is asked relative to the canvas, so it does not depend on the state of the
        // window.
        auto shown = [&plot](QWidget *widget) { return widget && widget->isVisibleTo(plot.canvas()); };

        // At the base: no bar.
        zoomer.zoom(0);
        QVERIFY(!shown(zoomer.horizontalScrollBar()) && !shown(zoomer.verticalScrollBar()));

        // The whole width, part of the height: the vertical bar alone, on the
        // right edge, and the canvas gives it room.
        zoomer.zoom(QRectF(0, 20, 100, 30));
        QVERIFY(!shown(zoomer.horizontalScrollBar()));
        ScrollBar *vertical = zoomer.verticalScrollBar();
        QVERIFY(shown(vertical));
        QVERIFY(!shown(zoomer.cornerWidget()));
        // The bars lie inside the canvas frame, so their edges are compared with the contents
        // rectangle and not with the full size of the canvas.
        const QRect inside = plot.canvas()->contentsRect();
        QCOMPARE(vertical->geometry().right(), inside.right());
        QCOMPARE(vertical->geometry().top(), inside.top());
        QCOMPARE(layout->canvasMargin(QwtPlot::yRight), rightMargin + vertical->extent());
        QCOMPARE(layout->canvasMargin(QwtPlot::xTop), topMargin);

        // Both bars: the horizontal one on top, the corner between them.
        zoomer.zoom(QRectF(10, 20, 30, 30));
        ScrollBar *horizontal = zoomer.horizontalScrollBar();
        QVERIFY(shown(horizontal) && shown(vertical) && shown(zoomer.cornerWidget()));
        QCOMPARE(horizontal->geometry().top(), inside.top());
        // With both bars the vertical one begins below the horizontal one, and that one ends left
        // of it. The rectangle left free at the upper right belongs to the corner widget.
        QCOMPARE(vertical->geometry().top(), inside.top() + horizontal->extent());
        QCOMPARE(horizontal->geometry().right(), inside.right() - vertical->extent());
        QCOMPARE(zoomer.cornerWidget()->geometry(),
                 QRect(vertical->x(), horizontal->y(), vertical->extent(), horizontal->extent()));

        // The horizontal bar dragged: only x moves, and the zoom is told.
        QSignalSpy zoomed(&zoomer, &QwtPlotZoomer::zoomed);
        // Copied before the bar is moved, as zoomRect() gives the new rectangle afterwards.
        const QRectF before = zoomer.zoomRect();
        // 100000 of a million ticks on a base 100 wide are 10 units, so the left edge goes from 10
        // to 20. The size must stay the same: the bar pans and does not zoom.
        horizontal->setValue(horizontal->value() + 100000);
        QCOMPARE(zoomed.count(), 1);
        const QRectF after = zoomed.at(0).at(0).toRectF();
        QCOMPARE(after, zoomer.zoomRect());
        QVERIFY(qAbs(after.left() - (before.left() + 10)) < 1e-6);
        QCOMPARE(after.top(), before.top());
        QCOMPARE(after.size(), before.size());

        // Back at the base the bars go and the margins are as before, also
        // after further rescales.
        zoomer.zoom(0);
        // Repeated on purpose. The extents may be taken off the margins once, when the bars go;
        // subtracting them at each rescale would make the margins shrink further with every call.
        zoomer.zoom(0);
        zoomer.setZoomBase(false);
        QVERIFY(!shown(horizontal) && !shown(vertical) && !shown(zoomer.cornerWidget()));
        QCOMPARE(layout->canvasMargin(QwtPlot::xTop), topMargin);
        QCOMPARE(layout->canvasMargin(QwtPlot::yRight), rightMargin);

        // A bar deleted by its parent is forgotten and made again.
        delete zoomer.horizontalScrollBar();
        // The pointer must turn null by itself when the bar is deleted elsewhere. The next zoom,
        // 10 to 40 in x over the full height, needs this bar and finds it missing.
        QVERIFY(!zoomer.horizontalScrollBar());
        zoomer.zoom(QRectF(10, 0, 30, 100));
        QVERIFY(shown(zoomer.horizontalScrollBar()));
        zoomer.zoom(0);

        // The modes override the need.
        zoomer.setVScrollBarMode(Qt::ScrollBarAlwaysOn);
        // The zoomer is still at its base here, where the mode that shows bars as needed would
        // show none. The opposite case follows: with the bar switched off, a zoom to part of the
        // height does not bring it up.
        QVERIFY(shown(zoomer.verticalScrollBar()));
        zoomer.setVScrollBarMode(Qt::ScrollBarAlwaysOff);
        zoomer.zoom(QRectF(0, 20, 100, 30));
        QVERIFY(!shown(zoomer.verticalScrollBar()));
    }

    // All samples at one time: the base has no width; no bar, nothing
    // divided by it.
    void scrollZoomerWithoutWidth()
    {
        QwtPlot plot;
        plot.setAxisScale(QwtPlot::xBottom, 5, 5);
        plot.setAxisScale(QwtPlot::yLeft, 0, 100);
        plot.resize(400, 300);
        plot.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plot));
        plot.replot();
        ScrollZoomer zoomer(QwtPlot::xBottom, QwtPlot::yLeft, plot.canvas());
        // The rectangle has no width and part of the height, so the vertical bar may be needed
        // while the horizontal range has nothing to be divided by.
        zoomer.zoom(QRectF(5, 10, 0, 20));
        // A horizontal bar that was not made and one that is hidden are equally right.
        QVERIFY(!zoomer.horizontalScrollBar() || !zoomer.horizontalScrollBar()->isVisibleTo(plot.canvas()));
        if (ScrollBar *vertical = zoomer.verticalScrollBar())
            QVERIFY(std::isfinite(vertical->minSliderValue()));
    }

    void slidingWindow_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("end");
        // Shorter than the window: from the first sample on.
        QTest::newRow("120 s") << 120 << noon() << noon() + 600000;
        // Longer: the last ten minutes, up to the newest sample.
        QTest::newRow("20 min") << 1200 << noon() + 600000 << noon() + 1200000;
    }

    void slidingWindow()
    {
        QFETCH(int, seconds);
        QFETCH(double, start);
        QFETCH(double, end);
        PlotConfig config;
        config.slidingWindow = true;
        config.xDuration = 600000;
        // One sample more than there are seconds puts the last one exactly at the end of the span:
        // 1201 samples reach from 0 to 1200 s. With 1200 the window would end a second earlier.
        addChannel(config, 6, 1, QVector<double>(seconds + 1, 1.0));
        PlotAnalogWidget plot;
        // The spy must exist before the data are set, since the time window is announced while
        // slotSetDataList() runs.
        QSignalSpy window(&plot, &PlotAnalogWidget::setSlaveTimeAxisRange);
        plot.slotSetDataList(&config);
        QCOMPARE(axisRange(plot, QwtPlot::xBottom), QwtInterval(start, end));
        QVERIFY(!window.isEmpty());
        // The window may be sent more than once while the plot is set up; the last one sent has to
        // agree with the axis.
        QCOMPARE(window.last().at(0).toDouble(), start);
        QCOMPARE(window.last().at(1).toDouble(), end);
    }

    void emptyConfiguration()
    {
        for (const bool sliding : {false, true}) {
            PlotConfig config;
            config.slidingWindow = sliding;
            config.xDuration = 600000;
            addChannel(config, 6, 1, {});
            PlotAnalogWidget plot;
            const double now = double(QDateTime::currentMSecsSinceEpoch());
            plot.slotSetDataList(&config);
            const QwtInterval range = axisRange(plot, QwtPlot::xBottom);
            // Without samples the plot shows the coming hour. The sliding window is the last ten
            // minutes of that hour, so it starts 3600000 - 600000 = 3000000 ms after now.
            const double start = sliding ? now + 3600000 - 600000 : now;
            // The plot reads the clock itself a little later than the test does, so the start may
            // differ; 5 s leave room for a slow machine. The width does not depend on the clock
            // and is compared exactly.
            QVERIFY2(qAbs(range.minValue() - start) < 5000, qPrintable(QString::number(range.minValue() - start)));
            QCOMPARE(range.width(), sliding ? 600000.0 : 3600000.0);
            QVERIFY(plot.plotCurves().at(0)->dataSize() == 0);
        }
    }

    // Selection 1 draws on the left axis, any other on the right; switch,
    // hidden and unselected channels are not drawn; only visible samples;
    // twelve curves at most.
    void curvesOnTheirAxes()
    {
        PlotConfig config;
        PlotChannel *left = addChannel(config, 6, 1, {1, 2, 3, 4});
        // The channel holds four samples but shows three, so the curve must end with the value 3
        // at noon plus 2 s.
        left->visibleCount = 3;
        addChannel(config, 1, 1, {0, 1});
        addChannel(config, 6, 0, {5, 6});
        addChannel(config, 6, 1, {5, 6})->hidden = true;
        PlotChannel *right = addChannel(config, 6, 2, {7, 8});
        right->color = Qt::red;
        // Two curves are taken by the left and the right channel above, so ten of these twelve
        // find a place. The values 0 to 11 tell them apart: the last curve drawn holds 9.
        for (int i = 0; i < 12; ++i)
            addChannel(config, 6, 1, {double(i)});
        PlotAnalogWidget plot;
        plot.slotSetDataList(&config);
        const QList<QwtPlotCurve *> curves = plot.plotCurves();
        QCOMPARE(curves.size(), 12);
        QCOMPARE(curves.at(0)->yAxis(), int(QwtPlot::yLeft));
        // The curve numbers count drawn channels only. The switch, the unselected and the hidden
        // channel between the two take no curve, so the right-hand channel is curve 1.
        QCOMPARE(curves.at(0)->dataSize(), size_t(3));
        QCOMPARE(curves.at(0)->sample(2), QPointF(noon() + 2000, 3));
        QCOMPARE(curves.at(1)->yAxis(), int(QwtPlot::yRight));
        QCOMPARE(curves.at(1)->sample(1), QPointF(noon() + 1000, 8));
        QCOMPARE(curves.at(1)->pen().color(), QColor(Qt::red));
        QCOMPARE(curves.at(1)->pen().widthF(), 2.0);
        QCOMPARE(curves.at(1)->style(), QwtPlotCurve::Lines);
        // The first ten of the twelve further channels fill the rest.
        QCOMPARE(curves.at(11)->sample(0).y(), 9.0);
        QCOMPARE(curves.at(0)->title().text(), QStringLiteral("Channel 1"));
        // Fewer channels later: the curves left over are emptied.
        config.clear();
        // The first curve was on the left axis before and must now change to the right one, so
        // curves are reused with their settings renewed. The second had samples and must lose
        // them.
        addChannel(config, 6, 2, {1});
        plot.slotSetDataList(&config);
        QCOMPARE(plot.plotCurves().at(0)->yAxis(), int(QwtPlot::yRight));
        QCOMPARE(plot.plotCurves().at(1)->dataSize(), size_t(0));
    }

    void readOut_data()
    {
        // The pointer's place is a fraction of the canvas plus an offset in pixels. The alignment
        // says on which side of the pointer the box goes: towards the middle of the canvas, so
        // that it keeps clear of the edges.
        QTest::addColumn<double>("fx");
        QTest::addColumn<double>("fy");
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("dy");
        QTest::addColumn<int>("alignment");
        QTest::newRow("upper left") << 0.0 << 0.0 << 10 << 10 << int(Qt::AlignRight | Qt::AlignBottom);
        QTest::newRow("lower right") << 1.0 << 1.0 << -10 << -10 << int(Qt::AlignLeft | Qt::AlignTop);
        // At exactly half the width and height the box stays right of and
        // below the cursor.
        QTest::newRow("centre") << 0.5 << 0.5 << 0 << 0 << int(Qt::AlignRight | Qt::AlignBottom);
        QTest::newRow("past the centre") << 0.5 << 0.5 << 1 << 1 << int(Qt::AlignLeft | Qt::AlignTop);
    }

    // The box under the pointer and every channel's value at its time.
    void readOut()
    {
        QFETCH(double, fx);
        QFETCH(double, fy);
        QFETCH(int, dx);
        QFETCH(int, dy);
        QFETCH(int, alignment);
        PlotConfig config;
        config.yMinLeft = 0;
        config.yMaxLeft = 100;
        config.yMinRight = -10;
        config.yMaxRight = 10;
        QVector<double> ramp;
        // The ramp rises by 0.5 a second from 0 to 30, so the value of the first channel depends
        // on the time under the pointer.
        for (int i = 0; i <= 60; ++i)
            ramp.append(i * 0.5);
        addChannel(config, 6, 1, ramp);
        addChannel(config, 1, 1, QVector<double>(61, 1));
        // A single sample in the middle of the span, in a channel that is not drawn. It must still
        // appear among the values sent, which are not limited to the curves shown.
        addChannel(config, 6, 0, {42}, noon() + 30000);
        PlotAnalogWidget plot;
        plot.resize(600, 400);
        plot.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plot));
        plot.slotSetDataList(&config);
        QSignalSpy sent(&plot, &PlotAnalogWidget::cursorValues);
        QWidget *canvas = plot.canvas();
        // The middle is taken as an integer half, the border at which the box changes sides. The
        // general formula would miss it: for a width of 500 it gives int(0.5 * 499) = 249 and not
        // 250. A fraction of 1 gives the last pixel, as the width itself would lie outside.
        const int x = (fx == 0.5 ? canvas->width() / 2 : int(fx * (canvas->width() - 1))) + dx;
        const int y = (fy == 0.5 ? canvas->height() / 2 : int(fy * (canvas->height() - 1))) + dy;
        pointAt(plot, QPoint(x, y));
        // The read-out comes by way of events, so it is waited for and not expected at once.
        QTRY_VERIFY(!sent.isEmpty());
        PlotAnalogOverlay *overlay = plot.plotOverlay();
        // The overlay is 400 by 100 pixels with the pointer in its middle; the box is drawn inside
        // it, beside the middle, as overlayBox() checks.
        QCOMPARE(overlay->geometry(), QRect(x - 200, y - 50, 400, 100));
        QCOMPARE(overlay->alignment(), alignment);
        // The pixel's time is cut to whole milliseconds, as the plot does. With the fraction kept,
        // the text and the channel values could be those of another moment.
        const double time = std::trunc(plot.canvasMap(QwtPlot::xBottom).invTransform(x));
        const QLocale locale;
        QCOMPARE(overlay->texts(),
                 (QStringList{PlotString::fromDateTime(time),
                              PlotString::fromValue(plot.canvasMap(QwtPlot::yLeft).invTransform(y), &locale),
                              PlotString::fromValue(plot.canvasMap(QwtPlot::yRight).invTransform(y), &locale)}));
        const QVariantList values = sent.last().at(0).toList();
        QCOMPARE(values.size(), 3);
        // The values come in the order of the configuration's channels, so a receiver can match
        // them by index.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(values.at(i), config.channel(i)->value(time));

        // Leaving clears the box and the table's cursor values; back in,
        // the next move reads out again.
        // The same when the window is deactivated; activated again, it
        // reads out.
        for (const auto &[gone, back] : {std::pair<QEvent::Type, QEvent::Type>{QEvent::Leave, QEvent::Enter},
                                         {QEvent::WindowDeactivate, QEvent::WindowActivate}}) {
            // The counts below start from zero for each pair of events.
            sent.clear();
            QEvent leave(gone);
            QApplication::sendEvent(canvas, &leave);
            QCOMPARE(overlay->texts().value(0), QString());
            QCOMPARE(sent.count(), 1);
            // The empty list is the sign that there is no cursor time.
            QCOMPARE(sent.at(0).at(0).toList(), QVariantList());
            send(canvas, QEvent::MouseMove, QPoint(x, y), Qt::NoButton, Qt::NoButton);
            // A move that arrives while the pointer counts as gone must send nothing, or the
            // values would come back after the leave.
            QCOMPARE(sent.count(), 1);
            QEvent enter(back);
            QApplication::sendEvent(canvas, &enter);
            send(canvas, QEvent::MouseMove, QPoint(x, y), Qt::NoButton, Qt::NoButton);
            // Coming back and moving send one more message between them: the read-out resumes with
            // the move.
            QCOMPARE(sent.count(), 2);
            QCOMPARE(sent.last().at(0).toList().size(), 3);
        }
    }

    // The right axis follows a zoom of the left one linearly; a frozen
    // plot zooms by drag and Backspace, a changed limit or unfreezing
    // returns to the full range.
    void zoomFrozen()
    {
        PlotConfig config;
        config.yMinLeft = -100;
        config.yMaxLeft = 100;
        config.yMinRight = 0;
        config.yMaxRight = 10;
        addChannel(config, 6, 1, {0, 50, -50, 20});
        PlotAnalogWidget plot;
        plot.resize(600, 400);
        plot.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plot));
        plot.slotSetDataList(&config);
        Zoomer *zoomer = plot.plotZoomer();
        QVERIFY(zoomer);
        plot.slotUpdateCurves();
        // Live: no zoom.
        QVERIFY(!zoomer->isEnabled());
        QVERIFY(!plot.isZoomed());
        // Asking to zoom back must do no harm while the plot is live and there is nothing to go
        // back from.
        plot.slotZoomBack(true);

        config.setFrozen(true);
        // The zoomer is checked after this update, not directly after setFrozen(), as the plot
        // takes the frozen state over here.
        plot.slotUpdateCurves();
        QVERIFY(zoomer->isEnabled());
        QVERIFY(!plot.isZoomed());
        const QRectF base = zoomer->zoomBase();
        // The rectangle is in axis values, so its top is the lower limit, -100, and its height the
        // span up to 100.
        QCOMPARE(base.top(), -100.0);
        QCOMPARE(base.height(), 200.0);

        QSignalSpy window(&plot, &PlotAnalogWidget::setSlaveTimeAxisRange);
        // Half the time and the values 0 to 50 of -100 to 100. That is the part from 0.5 to 0.75
        // of the left axis, and the same part of the right one from 0 to 10 is 5 to 7.5.
        zoomer->zoom(QRectF(base.left(), 0, base.width() / 2, 50));
        QVERIFY(plot.isZoomed());
        QCOMPARE(axisRange(plot, QwtPlot::yRight), QwtInterval(5, 7.5));
        QCOMPARE(window.last().at(0).toDouble(), base.left());
        QCOMPARE(window.last().at(1).toDouble(), base.left() + base.width() / 2);
        // Updates while frozen keep the zoom.
        plot.slotUpdateCurves();
        QVERIFY(plot.isZoomed());
        plot.slotZoomBack(false);
        QVERIFY(!plot.isZoomed());

        // A rectangle dragged with the left button, Backspace one step back.
        QWidget *canvas = plot.canvas();
        drag(plot, QPoint(100, 100), QPoint(300, 200));
        QVERIFY(plot.isZoomed());
        // The index counts the steps on the zoom stack, 0 being the full range. A second drag
        // inside the zoomed view goes one step deeper, and Backspace takes back one step.
        QCOMPARE(zoomer->zoomRectIndex(), 1u);
        drag(plot, QPoint(100, 100), QPoint(300, 200));
        QCOMPARE(zoomer->zoomRectIndex(), 2u);
        QTest::keyClick(canvas, Qt::Key_Backspace);
        QCOMPARE(zoomer->zoomRectIndex(), 1u);
        // Escape does not reset the zoom.
        QTest::keyClick(canvas, Qt::Key_Escape);
        QCOMPARE(zoomer->zoomRectIndex(), 1u);
        // Goes to step 2 again, so that Backspace with Control shows its difference: it returns to
        // the base in one go and not to step 1.
        drag(plot, QPoint(100, 100), QPoint(300, 200));
        QTest::keyClick(canvas, Qt::Key_Backspace, Qt::ControlModifier);
        QCOMPARE(zoomer->zoomRectIndex(), 0u);

        // A changed limit while zoomed: the full new range.
        zoomer->zoom(QRectF(base.left(), 0, base.width() / 2, 50));
        // The limit is changed while zoomed, without unfreezing. The old zoom stack belongs to a
        // range that is gone, so the update must drop it and take -100 to 200, a height of 300, as
        // the new base.
        config.yMaxLeft = 200;
        plot.slotUpdateCurves();
        QVERIFY(!plot.isZoomed());
        QCOMPARE(axisRange(plot, QwtPlot::yLeft), QwtInterval(-100, 200));
        QCOMPARE(zoomer->zoomBase().height(), 300.0);

        // Unfreezing drops the zoom and the zoomer.
        zoomer->zoom(QRectF(base.left(), 0, base.width() / 2, 50));
        QVERIFY(plot.isZoomed());
        config.setFrozen(false);
        plot.slotUpdateCurves();
        QVERIFY(!plot.isZoomed());
        // The zoomer object remains after unfreezing, disabled and with its stack at the base, so
        // the pointer taken above may still be used. The drag that follows must leave it
        // untouched.
        QCOMPARE(zoomer->zoomRectIndex(), 0u);
        QVERIFY(!zoomer->isEnabled());
        drag(plot, QPoint(100, 100), QPoint(300, 200));
        QCOMPARE(zoomer->zoomRectIndex(), 0u);
    }

    // Two switch channels: bands of one each, the low and high levels, a
    // step that shows a sample's level from the next sample on.
    void digitalTraces()
    {
        PlotConfig config;
        addChannel(config, 1, 1, {0, 1, 1, 0});
        addChannel(config, 1, 2, {0.5, -1, std::numeric_limits<double>::quiet_NaN(), 0});
        addChannel(config, 6, 1, {3, 4});
        DigitalContainerWidget container(nullptr);
        PlotDigitalWidget *plot = container.plotDigitalWidget();
        plot->slotSetDataList(&config);
        const QList<QwtPlotCurve *> curves = plot->plotCurves();
        const double t0 = noon();
        QCOMPARE(curves.at(0)->dataSize(), size_t(4));
        // A switch channel has a band of one unit, the first from -1 to 0, the second from -2 to
        // -1, with low at 0.2 and high at 0.8 above its lower edge. Each point carries the level
        // of the sample before it: for 0, 1, 1, 0 the points are low, low, high, high.
        const QList<QPointF> first{{t0, -0.8}, {t0 + 1000, -0.8}, {t0 + 2000, -0.2}, {t0 + 3000, -0.2}};
        // The values 0.5, -1 and NaN all count as on, so whatever is not zero is high. The first
        // point is low although its own value is 0.5, because no sample comes before it.
        const QList<QPointF> second{{t0, -1.8}, {t0 + 1000, -1.2}, {t0 + 2000, -1.2}, {t0 + 3000, -1.2}};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(curves.at(0)->sample(i), first.at(i));
            QCOMPARE(curves.at(1)->sample(i), second.at(i));
        }
        QCOMPARE(curves.at(0)->style(), QwtPlotCurve::Steps);
        // The channel of type 6 is not a switch and gets no trace here.
        QCOMPARE(curves.at(2)->dataSize(), size_t(0));
        QCOMPARE(axisRange(*plot, QwtPlot::yLeft), QwtInterval(-2, 0));
        QCOMPARE(axisRange(*plot, QwtPlot::yRight), QwtInterval(-2, 0));
        // Two bands have three edges, hence three major ticks.
        QCOMPARE(plot->axisScaleDiv(QwtPlot::yLeft).ticks(QwtScaleDiv::MajorTick).size(), 3);
        // Minimum and maximum are equal, which fixes the height for the two traces. The container
        // follows with a constant 18 pixels more.
        QCOMPARE(plot->minimumHeight(), 50);
        QCOMPARE(plot->maximumHeight(), 50);
        QCOMPARE(container.minimumHeight(), 68);
        QCOMPARE(container.maximumHeight(), 68);

        // No switch channel selected: nothing high.
        config.channel(0)->selection = 0;
        config.channel(1)->selection = 0;
        plot->slotUpdateCurves();
        // The maximum of 0 takes the plot out of the layout, and the container must also give up
        // its 18 extra pixels.
        QCOMPARE(plot->maximumHeight(), 0);
        QCOMPARE(container.maximumHeight(), 0);
        QCOMPARE(curves.at(0)->dataSize(), size_t(0));

        // The analog plot's value-axis widths, less the canvas frame.
        plot->setSlaveScaleSizes(60, 45);
        // Three pixels of frame come off each side, 60 - 3 = 57 and 45 - 3 = 42, so that both
        // canvases begin and end at the same x.
        QCOMPARE(plot->axisScaleDraw(QwtPlot::yLeft)->minimumExtent(), 57.0);
        QCOMPARE(plot->axisScaleDraw(QwtPlot::yRight)->minimumExtent(), 42.0);
        QVERIFY(!plot->axisEnabled(QwtPlot::xBottom) && !plot->axisEnabled(QwtPlot::xTop));
    }

    void container()
    {
        PlotConfig config;
        addChannel(config, 6, 1, {0, 50, -50, 20});
        addChannel(config, 1, 1, {0, 1, 0, 1});
        PlotContainerWidget plots(nullptr);
        QCOMPARE(plots.orientation(), Qt::Vertical);
        QVERIFY(plots.childrenCollapsible());
        QVERIFY(qobject_cast<AnalogContainerWidget *>(plots.widget(0)));
        QVERIFY(qobject_cast<DigitalContainerWidget *>(plots.widget(1)));
        QCOMPARE(plots.widget(0)->layout()->contentsMargins(), QMargins(1, 1, 1, 1));
        QCOMPARE(plots.widget(1)->layout()->contentsMargins(), QMargins(0, 0, 0, 0));
        PlotAnalogWidget *analog = plots.plotAnalogWidget();
        PlotDigitalWidget *digital = plots.plotDigitalWidget();
        plots.resize(600, 500);
        plots.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plots));
        analog->slotSetDataList(&config);
        digital->slotSetDataList(&config);

        // The digital plot follows the analog time window, also zoomed.
        QCOMPARE(axisRange(*digital, QwtPlot::xBottom), axisRange(*analog, QwtPlot::xBottom));
        config.setFrozen(true);
        // From here to the comparison of the axes only the analog plot is updated and zoomed. The
        // digital one must take over the time window without a call of its own.
        analog->slotUpdateCurves();
        const QRectF base = analog->plotZoomer()->zoomBase();
        analog->plotZoomer()->zoom(QRectF(base.left() + 1000, 0, 1500, 50));
        QVERIFY(plots.isZoomed());
        QCOMPARE(axisRange(*digital, QwtPlot::xBottom), QwtInterval(base.left() + 1000, base.left() + 2500));

        // Both plots send the same values for one time; the digital box
        // shows the time alone.
        QSignalSpy analogSent(analog, &PlotAnalogWidget::cursorValues);
        QSignalSpy digitalSent(digital, &PlotDigitalWidget::cursorValues);
        // A third of the zoomed window of 1500 ms is about 500 ms from its start, roughly midway
        // between two samples a second apart. A pixel of rounding between the two canvases
        // therefore does not change the values.
        const int x = analog->canvas()->width() / 3;
        const QPoint analogPos(x, 20);
        pointAt(*analog, analogPos);
        QTRY_VERIFY(!analogSent.isEmpty());
        // The same time on the digital canvas, between the same samples.
        const double time = analog->canvasMap(QwtPlot::xBottom).invTransform(x);
        // The position is found by way of the time and not by copying x, since the two canvases
        // may map the same time to different pixels.
        const QPoint digitalPos(qRound(digital->canvasMap(QwtPlot::xBottom).transform(time)), 5);
        pointAt(*digital, digitalPos);
        QTRY_VERIFY(!digitalSent.isEmpty());
        QVERIFY(qAbs(digital->canvasMap(QwtPlot::xBottom).invTransform(digitalPos.x()) - time) < 10);
        // The first analog message is used, because moving the pointer to the digital plot makes
        // the analog one send an empty list for the leave.
        QCOMPARE(digitalSent.last().at(0).toList(), analogSent.first().at(0).toList());
        QCOMPARE(digital->plotOverlay()->texts().mid(1), (QStringList{QString(), QString()}));
        QVERIFY(!digital->plotOverlay()->texts().at(0).isEmpty());
        QCOMPARE(digital->cursor().shape(), Qt::CrossCursor);

        // The read-outs off: both boxes hidden, arrow cursors.
        plots.setOverlayHidden(true);
        QVERIFY(analog->plotOverlay()->isHidden() && digital->plotOverlay()->isHidden());
        QCOMPARE(analog->canvas()->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(digital->canvas()->cursor().shape(), Qt::ArrowCursor);

        // Date and time on two lines in the analog plot only; the digital
        // plot shows no time labels.
        auto secondFormat = [](QwtPlot *plot) {
            // An axis without a date scale yields an empty string, which is what the digital plot
            // has to give below.
            auto *draw = dynamic_cast<const QwtDateScaleDraw *>(plot->axisScaleDraw(QwtPlot::xBottom));
            return draw ? draw->dateFormat(QwtDate::Second) : QString();
        };
        QCOMPARE(secondFormat(analog), QStringLiteral("hh:mm:ss"));
        plots.setShowDateAndTime(true);
        QCOMPARE(secondFormat(analog), QStringLiteral("dd.MM.yyyy\nhh:mm:ss"));
        QCOMPARE(secondFormat(digital), QString());
        QVERIFY(!digital->axisEnabled(QwtPlot::xBottom));
        // The cast is known to succeed: the format read just above came from the same scale draw.
        auto *dateDraw = dynamic_cast<const QwtDateScaleDraw *>(analog->axisScaleDraw(QwtPlot::xBottom));
        QCOMPARE(dateDraw->timeSpec(), Qt::LocalTime);

        plots.setDigitalWidgetHidden(true);
        QVERIFY(plots.widget(1)->isHidden());
    }

    void overlayBox_data()
    {
        QTest::addColumn<bool>("digital");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<bool>("left");
        QTest::addColumn<bool>("above");
        // Kept as int so that a combination of two goes into the table's int column without a
        // cast.
        const int right = Qt::AlignRight, left = Qt::AlignLeft, top = Qt::AlignTop, bottom = Qt::AlignBottom;
        for (const bool digital : {false, true}) {
            const char *kind = digital ? "digital" : "analog";
            QTest::addRow("%s right below", kind) << digital << (right | bottom) << false << false;
            QTest::addRow("%s right above", kind) << digital << (right | top) << false << true;
            QTest::addRow("%s left below", kind) << digital << (left | bottom) << true << false;
            QTest::addRow("%s left above", kind) << digital << (left | top) << true << true;
        }
    }

    // The box beside the overlay's centre: 5 pixels right of it or its
    // width plus 5 left; 4 below it or 32 (analog, two lines) or 14
    // (digital, one line) above; nothing drawn without a time.
    void overlayBox()
    {
        QFETCH(bool, digital);
        QFETCH(int, alignment);
        QFETCH(bool, left);
        QFETCH(bool, above);
        QWidget canvas;
        canvas.resize(400, 100);
        PlotOverlay *overlay = digital ? static_cast<PlotOverlay *>(new PlotDigitalOverlay(&canvas))
                                       : static_cast<PlotOverlay *>(new PlotAnalogOverlay(&canvas));
        // A mask would cut the overlay to the part Qwt thinks is drawn. Without it the rendered
        // picture has every pixel the overlay paints, so the checks around the box see what is
        // really there.
        overlay->setMaskMode(QwtWidgetOverlay::NoMask);
        canvas.show();
        QVERIFY(QTest::qWaitForWindowExposed(&canvas));
        overlay->setGeometry(0, 0, 400, 100);
        auto draw = [overlay] {
            QImage image(overlay->size(), QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            // Only the overlay and its children are drawn, without a background, on a transparent
            // picture. An alpha of 0 thus means that the overlay painted nothing there.
            overlay->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            return image;
        };
        QImage empty(400, 100, QImage::Format_ARGB32);
        empty.fill(Qt::transparent);
        overlay->setAlignment(alignment);
        overlay->setText(QStringList{QString()});
        // An empty time switches off the whole box, background included, so the result must equal
        // an untouched picture.
        QCOMPARE(draw(), empty);
        overlay->setText(QStringList{QStringLiteral("01.01.2026  12:00:00"), QStringLiteral("1,5"),
                                     QStringLiteral("2,5")});
        const QImage image = draw();
        const QFontMetrics metrics(overlay->font());
        // The width comes from a pattern of zeros and not from the text shown, so the box keeps
        // its size while the digits change under a moving pointer.
        const int width = metrics.horizontalAdvance(QStringLiteral("00.00.0000  00:00:00"));
        const int height = digital ? metrics.height() : 2 * metrics.height();
        // The centre QRect gives for 400 by 100 pixels: (0 + 399) / 2 = 199 and (0 + 99) / 2 = 49.
        const int cx = 199, cy = 49;
        // Right and below, the box begins at 199 + 5 = 204 and 49 + 4 = 53. Above, its top is at
        // 49 - 32 = 17 for the analog box and 49 - 14 = 35 for the digital one.
        const QRect box(left ? cx - width - 5 : cx + 5, above ? cy - (digital ? 14 : 32) : cy + 4, width, height);
        const int alpha = digital ? 224 : 192;
        // The fill shows at the box's corners (inside, clear of the text)
        // and nowhere just outside them.
        for (const QPoint &corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
            QCOMPARE(qAlpha(image.pixel(corner)), alpha);
        // One pixel beyond the edge on each of the four sides must be empty; together with the
        // filled corners this fixes both place and size exactly.
        QCOMPARE(qAlpha(image.pixel(box.left() - 1, box.top())), 0);
        QCOMPARE(qAlpha(image.pixel(box.right() + 1, box.bottom())), 0);
        QCOMPARE(qAlpha(image.pixel(box.left(), box.top() - 1)), 0);
        QCOMPARE(qAlpha(image.pixel(box.right(), box.bottom() + 1)), 0);
    }

    void goldens_data()
    {
        QTest::addColumn<QString>("golden");
        QTest::newRow("two curves") << "analog-two-axes.png";
        QTest::newRow("zoomed with traces") << "zoomed-with-traces.png";
    }

    // Two curves on both axes; frozen and zoomed with both scroll bars and
    // their corner, over two digital traces.
    void goldens()
    {
        QFETCH(QString, golden);
        // The picture's name decides the scene, so a new golden whose name begins with "zoomed"
        // gets the traces and the zoom as well.
        const bool zoomed = golden.startsWith(QLatin1String("zoomed"));
        PlotConfig config;
        config.yMinLeft = -100;
        config.yMaxLeft = 100;
        config.yMinRight = 0;
        config.yMaxRight = 10;
        QVector<double> sine, ramp, square, pulse;
        // 61 samples cover a minute. The sine stays within 80 of the left axis, the ramp climbs
        // from 0 to 10 over the full right axis, the square changes every ten samples and the
        // pulse is high for each seventh.
        for (int i = 0; i < 61; ++i) {
            sine.append(80 * std::sin(i / 6.0));
            ramp.append(i / 6.0);
            square.append((i / 10) % 2);
            pulse.append(i % 7 == 0 ? 1 : 0);
        }
        addChannel(config, 6, 1, sine)->color = Qt::darkGreen;
        addChannel(config, 6, 2, ramp)->color = Qt::darkBlue;
        if (zoomed) {
            addChannel(config, 1, 1, square)->color = Qt::darkRed;
            addChannel(config, 1, 1, pulse)->color = Qt::darkMagenta;
        }
        PlotContainerWidget plots(nullptr);
        plots.resize(640, 480);
        plots.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plots));
        PlotAnalogWidget *analog = plots.plotAnalogWidget();
        analog->slotSetDataList(&config);
        plots.plotDigitalWidget()->slotSetDataList(&config);
        if (zoomed) {
            // A zoom needs a frozen plot, so the state is set and the curves updated before the
            // zoomer is used. The view then shows 30 s from second 10 on and values from -50 to
            // 50, less than the base in both directions, which brings up both bars and the corner.
            config.setFrozen(true);
            analog->slotUpdateCurves();
            plots.plotDigitalWidget()->slotUpdateCurves();
            analog->plotZoomer()->zoom(QRectF(noon() + 10000, -50, 30000, 100));
        }
        // Gives pending layout and paint events time to run, so that the picture is taken of the
        // finished window.
        QTest::qWait(50);
        QString message;
        QVERIFY2(ZebTest::matchesGolden(ZebTest::widgetPicture(plots), QStringLiteral(DATATOOLS_PLOT_GOLDENS "/") + golden,
                                        QDir::tempPath(), &message),
                 qPrintable(message));
    }
};

ZEB_TEST_CLASS(TestTrendPlots)
#include "tst_plots.moc"
