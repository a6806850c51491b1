/*
 * Sets the value axis's minimum extent by zoom depth before ScrollZoomer::rescale() works with the
 * scales, and gives ScrollZoomer a red rubber band, an empty tracker text and a reset to the
 * visible range.
 */
#include "zoomer.h"

#include <qwt_plot.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_widget.h>

Zoomer::Zoomer(QWidget *canvas)
    : ScrollZoomer(canvas)
{
    setRubberBandPen(QPen(Qt::red));
}

Zoomer::Zoomer(int xAxis, int yAxis, QWidget *canvas)
    : ScrollZoomer(xAxis, yAxis, canvas)
{
    setRubberBandPen(QPen(Qt::red));
}

void Zoomer::reset()
{
    setZoomBase(scaleRect());
}

QwtText Zoomer::trackerTextF(const QPointF &) const
{
    return QwtText();
}

void Zoomer::rescale()
{
    if (QwtPlot *plotWidget = plot()) {
        QwtScaleWidget *scaleWidget = plotWidget->axisWidget(yAxis());
        QwtScaleDraw *scaleDraw = scaleWidget->scaleDraw();
        int minExtent = 0;
        // Index 0 is the unzoomed base, where 0 lets the axis shrink to its labels.
        if (zoomRectIndex() > 0) {
            // Room for four digits, whatever the zoomed labels need.
            minExtent = scaleDraw->spacing() + scaleDraw->maxTickLength() + 1;
            minExtent += scaleDraw->labelSize(scaleWidget->font(), 1000).width();
        }
        scaleDraw->setMinimumExtent(minExtent);
    }
    ScrollZoomer::rescale();
}
