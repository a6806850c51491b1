// The online trend's cost per cycle: twelve analog curves and twelve digital
// traces of N = 10,000 and 10 N samples, both plots' slotUpdateCurves with
// their replot and the canvases painted, beside a bare QwtPlot that draws the same 24 sample sets
// (the plots' own work on top of Qwt's drawing); and one cursor read-out
// over the 24 channels, beside the 24 plain look-ups (std::upper_bound)
// it makes. The online cycle is 1000 ms: the update should stay under
// 100 ms at 10 N, the read-out under 5 ms. Offscreen, 900 x 600.

#include "mediantime.h"
#include "plotanalogwidget.h"
#include "plotconfig.h"
#include "plotcontainerwidget.h"
#include "plotdigitalwidget.h"

#include <qwt_plot.h>
#include <qwt_plot_curve.h>

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ratio>

namespace {

void fill(PlotConfig &config, int samples)
{
    for (int c = 0; c < 24; ++c) {
        PlotChannel *channel = config.createChannel(QString::number(c));
        channel->type = c < 12 ? 6 : 1;
        channel->selection = c % 2 + 1;
        for (int i = 0; i < samples; ++i)
            channel->append(1.7e12 + i * 1000.0, c < 12 ? 50 * std::sin(i / 50.0 + c) : double((i / 37 + c) % 2));
    }
    config.yMinLeft = config.yMinRight = -60;
    config.yMaxLeft = config.yMaxRight = 60;
}

void run(int samples)
{
    PlotConfig config;
    fill(config, samples);

    PlotContainerWidget plots(nullptr);
    plots.resize(900, 600);
    plots.show();
    if (!QTest::qWaitForWindowExposed(&plots))
        std::printf("the plots are not shown\n");
    PlotAnalogWidget *analog = plots.plotAnalogWidget();
    PlotDigitalWidget *digital = plots.plotDigitalWidget();
    analog->slotSetDataList(&config);
    digital->slotSetDataList(&config);
    const double update = medianTime<std::milli>(7, [&] {
        analog->slotUpdateCurves();
        digital->slotUpdateCurves();
        // The replot only schedules the canvases' painting: paint now.
        analog->canvas()->repaint();
        digital->canvas()->repaint();
    });

    // The peer: the same samples drawn by a bare plot of the same size.
    QwtPlot bare;
    bare.resize(900, 600);
    bare.show();
    if (!QTest::qWaitForWindowExposed(&bare))
        std::printf("the bare plot is not shown\n");
    QList<QwtPlotCurve *> curves;
    for (int c = 0; c < 24; ++c) {
        auto *curve = new QwtPlotCurve;
        curve->setRenderHint(QwtPlotItem::RenderAntialiased);
        curve->setPen(Qt::darkGreen, 2.0);
        if (c >= 12)
            curve->setStyle(QwtPlotCurve::Steps);
        curve->attach(&bare);
        curves.append(curve);
    }
    const double peerUpdate = medianTime<std::milli>(7, [&] {
        for (int c = 0; c < 24; ++c) {
            const PlotChannel *channel = config.channel(c);
            curves.at(c)->setSamples(channel->times, channel->values);
        }
        bare.replot();
        bare.canvas()->repaint();
    });

    // One read-out: the pointer in the middle of the analog canvas.
    QWidget *canvas = analog->canvas();
    const QPoint middle(canvas->width() / 2, canvas->height() / 2);
    QCursor::setPos(canvas->mapToGlobal(middle));
    QCoreApplication::processEvents();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(canvas, &enter);
    int readOuts = 0;
    QObject::connect(analog, &PlotAnalogWidget::cursorValues, [&readOuts](const QVariantList &values) {
        readOuts += values.size() == 24 ? 1 : 0;
    });
    const double readOut = medianTime<std::milli>(101, [&] {
        QMouseEvent move(QEvent::MouseMove, middle, canvas->mapToGlobal(middle), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
    });
    const double t = analog->canvasMap(QwtPlot::xBottom).invTransform(middle.x());
    double sum = 0;
    const double peerReadOut = medianTime<std::milli>(101, [&] {
        for (int c = 0; c < 24; ++c) {
            const PlotChannel *channel = config.channel(c);
            const auto it = std::upper_bound(channel->times.cbegin(), channel->times.cend(), t);
            if (it != channel->times.cbegin())
                sum += channel->values.at(int(it - channel->times.cbegin()) - 1);
        }
    });

    if (readOuts != 101)
        std::printf("only %d of 101 read-outs ran\n", readOuts);
    std::printf("%7d samples x 24: update %8.2f ms (bare Qwt %8.2f ms)  read-out %6.3f ms (24 look-ups %6.4f ms)%s\n",
                samples, update, peerUpdate, readOut, peerReadOut, sum < 0 ? " " : "");
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    run(10000);
    run(100000);
    return 0;
}
