#pragma once

#include "scaler.h"

#include <QObject>
#include <QRectF>

class QwtPlot;

// Zooms the right value axis along with the left one: the right axis shows
// the part of its range that corresponds linearly to the zoomed part of the
// left range.
class SlaveZoomer : public QObject
{
    Q_OBJECT

public:
    explicit SlaveZoomer(QObject *parent = nullptr);

    void setPlotWidget(QwtPlot *plot) { plotWidget = plot; }
    // The unzoomed right-axis range.
    void setYRange(double min, double max);
    void setMasterBaseRect(const QRectF &rect);
    void setMasterZoomRect(const QRectF &rect);

private:
    QwtPlot *plotWidget = nullptr;
    double yRangeMin = -100;
    double yRangeMax = 100;
    QRectF masterBaseRect;
    QRectF masterZoomRect;
    Scaler scaler;
};
