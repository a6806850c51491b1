/*
 * Maps the zoomed part of the master's y range linearly onto yRangeMin..yRangeMax and scales the
 * right axis to the result, so base rectangle and range must be set before a zoom rectangle
 * arrives.
 */
#include "slavezoomer.h"

#include <qwt_plot.h>

SlaveZoomer::SlaveZoomer(QObject *parent)
    : QObject(parent)
{
}

void SlaveZoomer::setYRange(double min, double max)
{
    yRangeMin = min;
    yRangeMax = max;
}

void SlaveZoomer::setMasterBaseRect(const QRectF &rect)
{
    masterBaseRect = rect;
    scaler.setParameter(1, 0);
}

void SlaveZoomer::setMasterZoomRect(const QRectF &rect)
{
    masterZoomRect = rect;
    scaler.setParameter(masterBaseRect.top(), yRangeMin, masterBaseRect.top() + masterBaseRect.height(), yRangeMax);
    if (!plotWidget)
        return;
    plotWidget->setAxisScale(QwtPlot::yRight, scaler.y(rect.top()), scaler.y(rect.top() + rect.height()));
    plotWidget->updateAxes();
}
