/*
 * Draws each visible switch channel as a two-level step trace in its own band and sizes the widget
 * to the number of bands. A new channel list or time window ends in slotUpdateCurves, which
 * refills the curves, rescales the value axes and replots. Mouse moves go through
 * updateCursorValues to the overlay and out as cursorValues, as long as eventFilter has seen the
 * cursor enter the canvas. When the cursor leaves, an empty list is emitted.
 */
#include "plotdigitalwidget.h"

#include "emptyscaledraw.h"
#include "plotconfig.h"
#include "plotcursor.h"
#include "plotdigitaloverlay.h"
#include "plotstring.h"

#include <qwt_plot_curve.h>
#include <qwt_scale_widget.h>

#include <QEvent>

PlotDigitalWidget::PlotDigitalWidget()
    : QwtPlot(nullptr)
    , traceBuffers(12)
{
    PlotCursor::setupPlot(this);

    curves = PlotCursor::attachCurves(this);
    grid = PlotCursor::attachGrid(this, Qt::white);

    enableAxis(QwtPlot::xTop, false);
    enableAxis(QwtPlot::xBottom, false);
    enableAxis(QwtPlot::yLeft, true);
    enableAxis(QwtPlot::yRight, true);
    leftScaleDraw = new EmptyScaleDraw;
    setAxisScaleDraw(QwtPlot::yLeft, leftScaleDraw);
    rightScaleDraw = new EmptyScaleDraw;
    setAxisScaleDraw(QwtPlot::yRight, rightScaleDraw);
    setAxisAutoScale(QwtPlot::yLeft, false);

    setContentsMargins(0, 0, 0, 0);

    overlay = new PlotDigitalOverlay(canvas());
    overlay->setMaskMode(QwtWidgetOverlay::NoMask);
    updateAxes();
}

void PlotDigitalWidget::setOverlayHidden(bool hidden)
{
    overlay->setVisible(!hidden);
    if (hidden)
        canvas()->setCursor(Qt::ArrowCursor);
}

void PlotDigitalWidget::setSlaveScaleSizes(int left, int right)
{
    leftScaleDraw->setMinimumExtent(left - 3);
    rightScaleDraw->setMinimumExtent(right - 3);
    axisWidget(QwtPlot::yLeft)->setLabelAlignment(Qt::AlignLeft);
}

void PlotDigitalWidget::setSlaveTimeAxisRange(double min, double max)
{
    timeMin = min;
    timeMax = max;
    // The new window is set first, since the replot in slotUpdateCurves draws with it.
    setAxisScale(QwtPlot::xBottom, min, max);
    slotUpdateCurves();
}

void PlotDigitalWidget::slotSetDataList(PlotConfig *list)
{
    // The list is only referenced and is never deleted here.
    dataList = list;
    slotUpdateCurves();
}

void PlotDigitalWidget::slotUpdateCurves()
{
    if (!dataList)
        return;
    int traces = 0;
    for (const PlotChannel *channel : dataList->channelList()) {
        if (traces >= curves.size())
            break;
        if (channel->hidden || channel->type != 1 || channel->selection <= 0)
            continue;
        const int k = traces++;
        // Limits the count to the shorter of the two arrays, so the raw pointers below are not
        // read past their ends.
        const int n = qBound(0, channel->visibleCount, qMin(channel->times.size(), channel->values.size()));
        // Trace 0 switches between -0.8 and -0.2, trace 1 between -1.8 and -1.2, so bands stack
        // downwards with a gap between them.
        const double high = -0.2 - k;
        const double low = -0.8 - k;
        // Shifted by one: a step holds the level up to the next sample, so
        // each sample's level shows from the sample after it.
        QVector<double> &buffer = traceBuffers[k];
        buffer.resize(n + 1);
        buffer[0] = low;
        const double *values = channel->values.constData();
        for (int i = 0; i < n; ++i)
            buffer[i + 1] = values[i] != 0 ? high : low; // NaN too
        QwtPlotCurve *curve = curves.at(k);
        // Only n points are passed on: values 0, 5, 5 fill the buffer with low, low, high, high,
        // and the curve gets low, low, high.
        curve->setSamples(channel->times.constData(), buffer.constData(), n);
        curve->setStyle(QwtPlotCurve::Steps);
        curve->setPen(channel->color, 2.0, Qt::SolidLine);
        curve->setAxes(QwtPlot::xBottom, QwtPlot::yLeft);
    }
    // Curves without a channel are emptied, or traces from an earlier, longer selection would stay
    // on screen.
    for (int k = traces; k < curves.size(); ++k)
        curves.at(k)->setSamples(QVector<QPointF>());

    setAxisScale(QwtPlot::yLeft, -traces, 0);
    setAxisScale(QwtPlot::yRight, -traces, 0);
    // A step of 1 puts the major grid lines on the borders between bands.
    setAxisScale(QwtPlot::yLeft, -traces, 0, 1);

    // Three traces give a plot 70 pixels high in a container of 88; with no traces both collapse
    // to 0.
    const int plotHeight = traces == 0 ? 0 : 20 * traces + 10;
    const int containerHeight = traces == 0 ? 0 : 20 * traces + 28;
    setMinimumHeight(plotHeight);
    setMaximumHeight(plotHeight);
    if (QWidget *container = parentWidget()) {
        container->setMinimumHeight(containerHeight);
        container->setMaximumHeight(containerHeight);
    }
    updateAxes();
    replot();
}

void PlotDigitalWidget::updateCursorValues()
{
    if (!dataList || !cursorInside)
        return;
    QPoint pos;
    double time = 0;
    QVariantList values;
    if (!PlotCursor::readOut(this, dataList, overlay, pos, time, values))
        return;
    overlay->setText(QStringList{PlotString::fromDateTime(time)});
    emit cursorValues(values);
}

bool PlotDigitalWidget::eventFilter(QObject *object, QEvent *event)
{
    // The canvas test comes first, so events of other objects cannot change cursorInside.
    if (object == canvas() && PlotCursor::leaves(event, cursorInside)) {
        overlay->setText(QString());
        emit cursorValues(QVariantList());
    }
    return QwtPlot::eventFilter(object, event);
}

void PlotDigitalWidget::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    updateCursorValues();
    setCursor(Qt::CrossCursor);
}
