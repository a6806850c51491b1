/*
 * Adds scroll bars to a QwtPlotZoomer, placed inside the canvas in margins reserved through the
 * plot layout. Each rescale ends in updateScrollBars, which decides per direction whether a bar is
 * needed, sets its base and slider from zoomBase and zoomRect, and then lays out the bars and the
 * corner widget. Scrolling takes the opposite way: a bar's valueChanged reaches scrollBarMoved,
 * which moves the zoom rectangle. The bars and the corner are children of the canvas, so
 * eventFilter follows the canvas's size and forgets children that are removed.
 */
#include "scrollzoomer.h"

#include "scrollbar.h"

#include <qwt_plot.h>
#include <qwt_plot_layout.h>
#include <qwt_scale_div.h>
#include <qwt_scale_widget.h>

#include <QChildEvent>
#include <QResizeEvent>

ScrollZoomer::ScrollZoomer(QWidget *canvas)
    : QwtPlotZoomer(canvas, true)
{
    // Without a canvas both data pointers stay null; the getters then return defaults and the
    // setters do nothing.
    if (canvas) {
        hScrollData = new ScrollData;
        vScrollData = new ScrollData;
    }
}

ScrollZoomer::ScrollZoomer(int xAxis, int yAxis, QWidget *canvas)
    : QwtPlotZoomer(xAxis, yAxis, canvas, true)
{
    if (canvas) {
        hScrollData = new ScrollData;
        vScrollData = new ScrollData;
    }
}

ScrollZoomer::~ScrollZoomer()
{
    delete corner;
    // Deleting a bar raises ChildRemoved on the canvas, which can reach eventFilter. That compares
    // the horizontal bar first, so vScrollData is not read after it has been freed here.
    if (vScrollData)
        delete vScrollData->scrollBar;
    delete vScrollData;
    if (hScrollData)
        delete hScrollData->scrollBar;
    delete hScrollData;
}

ScrollBar *ScrollZoomer::horizontalScrollBar() const
{
    return hScrollData ? hScrollData->scrollBar : nullptr;
}

ScrollBar *ScrollZoomer::verticalScrollBar() const
{
    return vScrollData ? vScrollData->scrollBar : nullptr;
}

void ScrollZoomer::setHScrollBarMode(Qt::ScrollBarPolicy mode)
{
    if (hScrollData && hScrollData->mode != mode) {
        hScrollData->mode = mode;
        updateScrollBars();
    }
}

void ScrollZoomer::setVScrollBarMode(Qt::ScrollBarPolicy mode)
{
    if (vScrollData && vScrollData->mode != mode) {
        vScrollData->mode = mode;
        updateScrollBars();
    }
}

Qt::ScrollBarPolicy ScrollZoomer::hScrollBarMode() const
{
    return hScrollData ? hScrollData->mode : Qt::ScrollBarAsNeeded;
}

Qt::ScrollBarPolicy ScrollZoomer::vScrollBarMode() const
{
    return vScrollData ? vScrollData->mode : Qt::ScrollBarAsNeeded;
}

void ScrollZoomer::setHScrollBarPosition(ScrollBarPosition position)
{
    if (hScrollData && hScrollData->position != position) {
        hScrollData->position = position;
        updateScrollBars();
    }
}

void ScrollZoomer::setVScrollBarPosition(ScrollBarPosition position)
{
    if (vScrollData && vScrollData->position != position) {
        vScrollData->position = position;
        updateScrollBars();
    }
}

ScrollZoomer::ScrollBarPosition ScrollZoomer::hScrollBarPosition() const
{
    return hScrollData ? hScrollData->position : OppositeSide;
}

ScrollZoomer::ScrollBarPosition ScrollZoomer::vScrollBarPosition() const
{
    return vScrollData ? vScrollData->position : OppositeSide;
}

// Takes ownership: the previous corner widget is deleted and the new one becomes a child of the
// canvas. Passing the current widget again changes nothing, and null removes the corner.
void ScrollZoomer::setCornerWidget(QWidget *widget)
{
    if (widget == corner || !canvas())
        return;
    delete corner;
    corner = widget;
    if (corner && corner->parentWidget() != canvas())
        corner->setParent(canvas());
    updateScrollBars();
}

ScrollBar *ScrollZoomer::scrollBar(Qt::Orientation orientation)
{
    ScrollData *data = orientation == Qt::Vertical ? vScrollData : hScrollData;
    if (!data)
        return nullptr;
    // The bar is created on first use and starts hidden, so updateScrollBar sees it as newly shown
    // and reserves its margin.
    if (!data->scrollBar) {
        data->scrollBar = new ScrollBar(orientation, canvas());
        data->scrollBar->hide();
        // valueChanged also covers the wheel, the keyboard and clicks on the bar, which
        // sliderMoved would miss.
        connect(data->scrollBar, qOverload<Qt::Orientation, double, double>(&ScrollBar::valueChanged), this,
                &ScrollZoomer::scrollBarMoved);
    }
    return data->scrollBar;
}

int ScrollZoomer::oppositeAxis(int axis) const
{
    switch (axis) {
    case QwtPlot::xBottom:
        return QwtPlot::xTop;
    case QwtPlot::xTop:
        return QwtPlot::xBottom;
    case QwtPlot::yLeft:
        return QwtPlot::yRight;
    case QwtPlot::yRight:
        return QwtPlot::yLeft;
    default:
        return axis;
    }
}

bool ScrollZoomer::needScrollBar(Qt::Orientation orientation) const
{
    const Qt::ScrollBarPolicy mode = orientation == Qt::Horizontal ? hScrollBarMode() : vScrollBarMode();
    if (mode == Qt::ScrollBarAlwaysOff)
        return false;
    if (mode == Qt::ScrollBarAlwaysOn)
        return true;
    const QRectF base = zoomBase();
    const QRectF rect = zoomRect();
    double b0, bExtent, z0, zExtent;
    if (orientation == Qt::Horizontal) {
        b0 = base.left();
        bExtent = base.width();
        z0 = rect.left();
        zExtent = rect.width();
    } else {
        b0 = base.top();
        bExtent = base.height();
        z0 = rect.top();
        zExtent = rect.height();
    }
    // A base or view of no width gives nothing to scroll along.
    if (!(bExtent > 0) || !(zExtent > 0))
        return false;
    // True if part of the base lies before or after the view: with base 0 to 100, a view of 0 to
    // 60 needs a bar and one of 0 to 100 does not.
    return z0 > b0 || b0 + bExtent > z0 + zExtent;
}

int ScrollZoomer::hPositionAxis() const
{
    // The axis names the canvas edge that carries the bar: zooming on xBottom with OppositeSide
    // puts it at xTop.
    return hScrollBarPosition() == OppositeSide ? oppositeAxis(xAxis()) : xAxis();
}

int ScrollZoomer::vPositionAxis() const
{
    return vScrollBarPosition() == OppositeSide ? oppositeAxis(yAxis()) : yAxis();
}

bool ScrollZoomer::updateScrollBar(Qt::Orientation orientation, ScrollData *data, int positionAxis)
{
    QwtPlotLayout *layout = plot()->plotLayout();
    const bool horizontal = orientation == Qt::Horizontal;
    if (needScrollBar(orientation)) {
        ScrollBar *bar = scrollBar(orientation);
        bar->setPalette(plot()->palette());
        const QwtScaleDiv &div = plot()->axisScaleDiv(horizontal ? xAxis() : yAxis());
        const bool increasing = div.lowerBound() < div.upperBound();
        // Qt's vertical bars count downwards, so a vertical axis that grows upwards needs
        // inversion; a horizontal one needs it only when its scale runs backwards.
        bar->setInverted(horizontal ? !increasing : increasing);
        const QRectF base = zoomBase();
        const QRectF rect = zoomRect();
        if (horizontal) {
            bar->setBase(base.left(), base.left() + base.width());
            // The slider is set last, because setInverted and setBase each reposition it from its
            // old ticks.
            bar->moveSlider(rect.left(), rect.left() + rect.width());
        } else {
            bar->setBase(base.top(), base.top() + base.height());
            bar->moveSlider(rect.top(), rect.top() + rect.height());
        }
        // isVisibleTo ignores whether the canvas itself is on screen yet. The margin grows only on
        // the change from hidden to shown, or each update would add the thickness again.
        if (!bar->isVisibleTo(canvas())) {
            bar->show();
            bar->setCursor(Qt::ArrowCursor);
            layout->setCanvasMargin(layout->canvasMargin(positionAxis) + bar->extent(), positionAxis);
        }
        return true;
    }
    // Only a bar that was shown gave its thickness to the margin.
    if (data->scrollBar && data->scrollBar->isVisibleTo(canvas())) {
        data->scrollBar->hide();
        layout->setCanvasMargin(layout->canvasMargin(positionAxis) - data->scrollBar->extent(), positionAxis);
    }
    return false;
}

void ScrollZoomer::updateScrollBars()
{
    if (!canvas() || !hScrollData || !vScrollData || !plot())
        return;
    // Both bars are settled before the layout, since each one shortens the other.
    const bool showH = updateScrollBar(Qt::Horizontal, hScrollData, hPositionAxis());
    const bool showV = updateScrollBar(Qt::Vertical, vScrollData, vPositionAxis());
    if (showH && showV) {
        if (!corner) {
            auto *widget = new QWidget(canvas());
            widget->setAutoFillBackground(true);
            widget->setPalette(plot()->palette());
            // This calls updateScrollBars again; the corner is already set by then, so the nested
            // call does not create another.
            setCornerWidget(widget);
        }
        corner->show();
    } else if (corner) {
        corner->hide();
    }
    layoutScrollBars(canvas()->contentsRect());
    // Makes the plot apply the changed canvas margins.
    plot()->updateLayout();
}

// In a 400 by 300 rectangle at the origin, with bars 16 thick at the bottom and right, the
// horizontal bar is 384 wide at y 284, the vertical one 284 high at x 384, and the corner fills
// the 16 by 16 square at (384, 284).
void ScrollZoomer::layoutScrollBars(const QRect &rect)
{
    if (!hScrollData || !vScrollData)
        return;
    const int hPos = hPositionAxis();
    const int vPos = vPositionAxis();
    ScrollBar *hBar = horizontalScrollBar();
    ScrollBar *vBar = verticalScrollBar();
    const int hdim = hBar ? hBar->extent() : 0;
    const int vdim = vBar ? vBar->extent() : 0;
    const bool hShown = hBar && hBar->isVisibleTo(canvas());
    const bool vShown = vBar && vBar->isVisibleTo(canvas());

    if (hShown) {
        int x = rect.left();
        // QRect's bottom() is the last row inside the rectangle, hence the + 1.
        const int y = hPos == QwtPlot::xTop ? rect.top() : rect.bottom() - hdim + 1;
        int w = rect.width();
        if (vShown) {
            w -= vdim;
            if (vPos == QwtPlot::yLeft)
                x += vdim;
        }
        hBar->setGeometry(x, y, w, hdim);
    }
    if (vShown) {
        const int x = vPos == QwtPlot::yLeft ? rect.left() : rect.right() - vdim + 1;
        int y = rect.top();
        int h = rect.height();
        if (hShown) {
            h -= hdim;
            if (hPos == QwtPlot::xTop)
                y += hdim;
        }
        vBar->setGeometry(x, y, vdim, h);
    }
    if (hShown && vShown && corner)
        corner->setGeometry(vBar->x(), hBar->y(), vdim, hdim);
}

void ScrollZoomer::scrollBarMoved(Qt::Orientation orientation, double min, double)
{
    // The view keeps its size while scrolling, so the lower end is enough and the upper one is
    // ignored.
    if (orientation == Qt::Horizontal)
        moveTo(QPointF(min, zoomRect().top()));
    else
        moveTo(QPointF(zoomRect().left(), min));
    // moveTo does not emit zoomed itself, so listeners are told here.
    emit zoomed(zoomRect());
}

bool ScrollZoomer::eventFilter(QObject *object, QEvent *event)
{
    if (object && object == canvas()) {
        switch (event->type()) {
        case QEvent::Resize: {
            const QMargins margins = canvas()->contentsMargins();
            const QSize size = static_cast<QResizeEvent *>(event)->size();
            // The corner points are inclusive, hence the - 1: a 400 by 300 canvas with margins of
            // 1 gives (1, 1) to (398, 298).
            layoutScrollBars(QRect(QPoint(margins.left(), margins.top()),
                                   QPoint(size.width() - margins.right() - 1, size.height() - margins.bottom() - 1)));
            break;
        }
        case QEvent::ChildRemoved: {
            // The child may already be partly destroyed, so its pointer is only compared. A
            // cleared bar is created again by scrollBar when next needed.
            const QObject *child = static_cast<QChildEvent *>(event)->child();
            if (child == corner)
                corner = nullptr;
            else if (hScrollData && child == hScrollData->scrollBar)
                hScrollData->scrollBar = nullptr;
            else if (vScrollData && child == vScrollData->scrollBar)
                vScrollData->scrollBar = nullptr;
            break;
        }
        default:
            break;
        }
    }
    return QwtPlotZoomer::eventFilter(object, event);
}

void ScrollZoomer::rescale()
{
    QwtPlot *plotWidget = plot();
    if (!plotWidget)
        return;
    QwtScaleWidget *xScale = plotWidget->axisWidget(xAxis());
    QwtScaleWidget *yScale = plotWidget->axisWidget(yAxis());
    QwtPlotLayout *layout = plotWidget->plotLayout();
    // Index 0 is the zoom base, so anything above it means the plot is zoomed in.
    if (zoomRectIndex() > 0) {
        // While zoomed the scales keep their border distances and the
        // canvas leaves the scales alone, so nothing jumps while scrolling.
        if (!inZoom) {
            int start, end;
            xScale->getBorderDistHint(start, end);
            xScale->setMinBorderDist(start, end);
            yScale->getBorderDistHint(start, end);
            yScale->setMinBorderDist(start, end);
            // Saved only on entering the zoom: rescale runs again on each scroll step, when the
            // layout's flags are already switched off and would overwrite the saved ones.
            for (int axis = 0; axis < QwtPlot::axisCnt; ++axis)
                savedAlignCanvasToScale[axis] = layout->alignCanvasToScale(axis);
            layout->setAlignCanvasToScales(false);
            inZoom = true;
        }
    } else if (inZoom) {
        // Back at the base, the scales and the layout get their freedom back, and the next zoom
        // saves the flags anew.
        xScale->setMinBorderDist(0, 0);
        yScale->setMinBorderDist(0, 0);
        for (int axis = 0; axis < QwtPlot::axisCnt; ++axis)
            layout->setAlignCanvasToScale(axis, savedAlignCanvasToScale[axis]);
        inZoom = false;
    }
    // The axes are rescaled first, because updateScrollBar reads the direction of their scales.
    QwtPlotZoomer::rescale();
    updateScrollBars();
}
