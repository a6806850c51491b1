/*
 * Draws a trend's number channels as curves and sets the time window that a second plot follows.
 * Each update fits the window to live data or leaves a frozen one alone, then takes over changed
 * axis ranges, fills the curves and refreshes the read-out. The main zoomer works on the left axis
 * and passes its rectangle to the slave zoomer, which covers the right one. It is created by the
 * first update that has a data list, so code that can run earlier checks it for null.
 */
#include "plotanalogwidget.h"

#include "plotanalogoverlay.h"
#include "plotconfig.h"
#include "plotcursor.h"
#include "plotstring.h"
#include "slavezoomer.h"
#include "zoomer.h"

#include <qwt_date_scale_draw.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_layout.h>

#include <QEvent>

PlotAnalogWidget::PlotAnalogWidget()
    : QwtPlot(nullptr)
{
    PlotCursor::setupPlot(this);

    curves = PlotCursor::attachCurves(this);
    PlotCursor::attachGrid(this, Qt::lightGray);

    makeDateScaleDraw();
    setAxisScale(QwtPlot::xBottom, 0, xDuration);

    enableAxis(QwtPlot::yLeft, true);
    setAxisScale(QwtPlot::yLeft, yMinLeft, yMaxLeft);
    enableAxis(QwtPlot::yRight, true);
    setAxisScale(QwtPlot::yRight, yMinRight, yMaxRight);
    updateAxes();

    slaveZoomer = new SlaveZoomer(this);
    slaveZoomer->setPlotWidget(this);

    overlay = new PlotAnalogOverlay(canvas());
    overlay->setMaskMode(QwtWidgetOverlay::NoMask);
}

void PlotAnalogWidget::makeDateScaleDraw()
{
    // The axis owns its scale draw; a new one also drops the old labels.
    dateScaleDraw = new QwtDateScaleDraw(Qt::LocalTime);
    // The format applies to the interval type of seconds; for the others QwtDateScaleDraw keeps
    // its own formats.
    dateScaleDraw->setDateFormat(QwtDate::Second, showDateAndTime ? QStringLiteral("dd.MM.yyyy\nhh:mm:ss")
                                                                  : QStringLiteral("hh:mm:ss"));
    setAxisScaleDraw(QwtPlot::xBottom, dateScaleDraw);
}

void PlotAnalogWidget::setShowDateAndTime(bool show)
{
    showDateAndTime = show;
    makeDateScaleDraw();
}

void PlotAnalogWidget::setOverlayHidden(bool hidden)
{
    overlay->setVisible(!hidden);
    if (hidden)
        canvas()->setCursor(Qt::ArrowCursor);
}

bool PlotAnalogWidget::isZoomed() const
{
    // QRectF compares fuzzily in each coordinate.
    return dataList && dataList->frozen && zoomer && zoomer->zoomRect() != zoomer->zoomBase();
}

void PlotAnalogWidget::slotSetDataList(PlotConfig *list)
{
    dataList = list;
    // Forces the ranges to be applied even if the new list has the same ones as the old. Clearing
    // lastFrozen makes the first update a live one, so a list that is already frozen still gets
    // its time window.
    rangesPending = true;
    lastFrozen = false;
    slotUpdateCurves();
}

void PlotAnalogWidget::slotZoomBack(bool)
{
    // A negative offset goes down the zoom stack, here by one step, whereas zoom(0) goes straight
    // to the base.
    if (zoomer)
        zoomer->zoom(-1);
}

QRectF PlotAnalogWidget::baseRect() const
{
    return QRectF(timeMin, yMinLeft, timeMax - timeMin, yMaxLeft - yMinLeft);
}

void PlotAnalogWidget::applyLiveWindow()
{
    dataList->timeRange(timeMin, timeMax);
    if (dataList->slidingWindow) {
        // Always one duration, from the first sample while the data are
        // shorter.
        timeMin = qMax(timeMin, timeMax - dataList->xDuration);
        // For times from 0 to 90000 and a duration of 60000 the window is 30000 to 90000. If the
        // times end at 20000, it is 0 to 60000 and the right part stays empty.
        timeMax = timeMin + dataList->xDuration;
    }
    setAxisScale(QwtPlot::xBottom, timeMin, timeMax, fixedScaleX);
    emit setSlaveTimeAxisRange(timeMin, timeMax);
    updateAxes();
    if (zoomer)
        zoomer->reset();
}

bool PlotAnalogWidget::rangesChanged() const
{
    // Exact: any edit in the trend table counts, and a NaN never equals.
    return !(dataList->yMinLeft == yMinLeft && dataList->yMaxLeft == yMaxLeft && dataList->yMinRight == yMinRight
             && dataList->yMaxRight == yMaxRight && dataList->xDuration == xDuration);
}

void PlotAnalogWidget::slotUpdateCurves()
{
    if (!dataList)
        return;
    bool live = true;
    // lastFrozen holds the state seen by the previous update. The first update after freezing
    // therefore still fits the window to the last samples, and the following ones leave it alone
    // so that a zoom survives. On release the zoom returns to its base before the live window is
    // applied.
    if (lastFrozen) {
        if (dataList->frozen) {
            live = false;
        } else {
            lastFrozen = false;
            if (zoomer)
                zoomer->zoom(0);
        }
    }
    if (live)
        applyLiveWindow();
    lastFrozen = dataList->frozen;

    if (rangesChanged() || rangesPending) {
        // The members must be assigned before the zoomers are set up again below, because baseRect
        // is computed from them.
        yMinLeft = dataList->yMinLeft;
        yMaxLeft = dataList->yMaxLeft;
        yMinRight = dataList->yMinRight;
        yMaxRight = dataList->yMaxRight;
        xDuration = dataList->xDuration;
        rangesPending = false;
        setAxisScale(QwtPlot::yLeft, yMinLeft, yMaxLeft);
        setAxisScale(QwtPlot::yRight, yMinRight, yMaxRight);
        // Returns the time axis to the whole window, so a range edited while frozen data are
        // zoomed also brings back the full time span.
        setAxisScale(QwtPlot::xBottom, timeMin, timeMax);
        emit setSlaveTimeAxisRange(timeMin, timeMax);
        updateAxes();
        if (zoomer) {
            zoomer->reset();
            slaveZoomer->setMasterBaseRect(baseRect());
            slaveZoomer->setYRange(yMinRight, yMaxRight);
        }
    }

    emit setSlaveScaleSizes(int(plotLayout()->scaleRect(QwtPlot::yLeft).width()),
                            int(plotLayout()->scaleRect(QwtPlot::yRight).width()));

    // Live data cannot be zoomed.
    if (zoomer)
        zoomer->setEnabled(lastFrozen);

    drawCurves();

    // Waits until the time window and value ranges are known, since makeZoomer takes its base
    // rectangle from them.
    if (!zoomer)
        makeZoomer();

    replot();
    // New samples can shift the curves under a resting mouse, so the read-out is refreshed without
    // a mouse move.
    updateCursorValues();
}

// Hands the fixed set of curves to the channels to be shown, in list order. Channels beyond the
// last curve are not drawn, and curves left over are emptied so that a channel just hidden
// disappears.
void PlotAnalogWidget::drawCurves()
{
    int next = 0;
    for (const PlotChannel *channel : dataList->channelList()) {
        if (next >= curves.size())
            break;
        if (channel->hidden || channel->type != 6 || channel->selection <= 0)
            continue;
        QwtPlotCurve *curve = curves.at(next++);
        // Keeps the count within both arrays, as setSamples gets bare pointers: 50 visible samples
        // with 40 times and 45 values give 40, and a negative count gives 0.
        const int n = qBound(0, channel->visibleCount, qMin(channel->times.size(), channel->values.size()));
        curve->setSamples(channel->times.constData(), channel->values.constData(), n);
        curve->setStyle(QwtPlotCurve::Lines);
        curve->setPen(channel->color, 2.0, Qt::SolidLine);
        // Selection 1 means the left axis and any higher number the right one; 0 and below were
        // skipped above.
        curve->setAxes(QwtPlot::xBottom, channel->selection == 1 ? QwtPlot::yLeft : QwtPlot::yRight);
    }
    for (; next < curves.size(); ++next)
        curves.at(next)->setSamples(QVector<QPointF>());
}

void PlotAnalogWidget::makeZoomer()
{
    zoomer = new Zoomer(QwtPlot::xBottom, QwtPlot::yLeft, canvas());
    // The abort key would reset the zoom base: Escape does nothing.
    zoomer->setKeyPattern(QwtEventPattern::KeyAbort, 0);
    zoomer->setKeyPattern(QwtEventPattern::KeyUndo, Qt::Key_Backspace);
    zoomer->setKeyPattern(QwtEventPattern::KeyHome, Qt::Key_Backspace, Qt::ControlModifier);
    // Sets all mouse patterns at once, so it has to come before the single pattern chosen next.
    zoomer->initMousePattern(1);
    zoomer->setMousePattern(QwtEventPattern::MouseSelect1, Qt::LeftButton);
    connect(zoomer, &QwtPlotZoomer::zoomed, this, &PlotAnalogWidget::zoomed);
    zoomer->setZoomBase(baseRect());
    zoomer->reset();
    slaveZoomer->setMasterBaseRect(baseRect());
    slaveZoomer->setYRange(dataList->yMinRight, dataList->yMaxRight);
}

void PlotAnalogWidget::zoomed(const QRectF &rect)
{
    slaveZoomer->setMasterZoomRect(rect);
    emit setSlaveTimeAxisRange(rect.left(), rect.left() + rect.width());
    updateCursorValues();
    // Comes after the cursor values are refreshed, because that call fills the box again. The
    // values still go out, but the box stays empty until the next refresh.
    overlay->setText(QString());
}

void PlotAnalogWidget::updateCursorValues()
{
    if (!dataList || !cursorInside)
        return;
    QPoint pos;
    double time = 0;
    QVariantList values;
    // If no read-out is possible, the box keeps its texts and no values are sent.
    if (!PlotCursor::readOut(this, dataList, overlay, pos, time, values))
        return;
    // The same pixel height is converted on each axis's own scale. Halfway down the canvas, a left
    // axis from -100 to 100 reads 0 and a right axis from 0 to 50 reads 25.
    const double left = canvasMap(QwtPlot::yLeft).invTransform(pos.y());
    const double right = canvasMap(QwtPlot::yRight).invTransform(pos.y());
    overlay->setText(QStringList{PlotString::fromDateTime(time), PlotString::fromValue(QVariant(left), &locale),
                                 PlotString::fromValue(QVariant(right), &locale)});
    emit cursorValues(values);
}

bool PlotAnalogWidget::eventFilter(QObject *object, QEvent *event)
{
    // cursorInside is handed over here and set nowhere else in this class, yet updateCursorValues
    // depends on it. When the mouse leaves, the empty list tells receivers that there are no
    // cursor values any more.
    if (object == canvas() && PlotCursor::leaves(event, cursorInside)) {
        overlay->setText(QString());
        emit cursorValues(QVariantList());
    }
    return QwtPlot::eventFilter(object, event);
}

void PlotAnalogWidget::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    updateCursorValues();
}
