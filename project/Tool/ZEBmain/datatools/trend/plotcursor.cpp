/*
 * Prepares a QwtPlot's canvas, creates its curves and grid, and turns the mouse position into a
 * time and channel values. The functions keep no state of their own: results go back through
 * reference arguments, and the inside flag that leaves updates belongs to the caller. setupPlot
 * has to run before attachCurves and attachGrid, because it deletes the items already attached to
 * the plot.
 */
#include "plotcursor.h"

#include "plotconfig.h"
#include "plotoverlay.h"

#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>

#include <QCursor>
#include <QEvent>

#include <cmath>

const QList<QColor> &PlotCursor::curveColorList()
{
    static const QList<QColor> colors{QColor(Qt::darkGreen), QColor(Qt::darkRed),     QColor(Qt::darkBlue),
                                      QColor(Qt::darkYellow), QColor(Qt::darkCyan), QColor(Qt::darkMagenta),
                                      QColor(), QColor(), QColor(), QColor(), QColor(), QColor()};
    return colors;
}

void PlotCursor::setupPlot(QwtPlot *plot)
{
    plot->setMouseTracking(true);
    plot->canvas()->setMouseTracking(true);
    if (auto *canvas = qobject_cast<QwtPlotCanvas *>(plot->canvas())) {
        canvas->setFrameStyle(QFrame::Box | QFrame::Plain);
        canvas->setLineWidth(1);
    }
    QPalette palette(Qt::white);
    // The frame's colour.
    palette.setBrush(QPalette::WindowText, QColor(133, 190, 232));
    plot->canvas()->setPalette(palette);
    // Rtti_PlotItem matches items of every kind, and true deletes them as well as detaching them.
    plot->detachItems(QwtPlotItem::Rtti_PlotItem, true);
}

QList<QwtPlotCurve *> PlotCursor::attachCurves(QwtPlot *plot)
{
    QList<QwtPlotCurve *> curves;
    const QList<QColor> &colors = curveColorList();
    for (int n = 1; n <= colors.size(); ++n) {
        auto *curve = new QwtPlotCurve(QStringLiteral("Channel %1").arg(n));
        curve->setRenderHint(QwtPlotItem::RenderAntialiased);
        curve->setPen(colors.at(n - 1), 0);
        curve->attach(plot);
        curves.append(curve);
    }
    return curves;
}

QwtPlotGrid *PlotCursor::attachGrid(QwtPlot *plot, const QColor &minor)
{
    auto *grid = new QwtPlotGrid;
    grid->setAxes(QwtPlot::xBottom, QwtPlot::yLeft);
    grid->enableXMin(true);
    grid->enableYMin(true);
    grid->setMajorPen(Qt::black, 0, Qt::DotLine);
    grid->setMinorPen(minor, 0, Qt::DotLine);
    grid->attach(plot);
    return grid;
}

// When this returns false, pos has been written but time and values still hold what the caller
// passed in.
bool PlotCursor::readOut(QwtPlot *plot, PlotConfig *config, PlotOverlay *overlay, QPoint &pos, double &time,
                         QVariantList &values)
{
    const QWidget *canvas = plot->canvas();
    pos = canvas->mapFromGlobal(QCursor::pos());
    if (!QRect(0, 0, canvas->width(), canvas->height()).contains(pos)) {
        overlay->setText(QString());
        return false;
    }
    // The fraction is cut off, not rounded: a cursor at 1999.7 ms reads the channels at 1999 ms.
    time = double(qint64(std::trunc(plot->canvasMap(QwtPlot::xBottom).invTransform(pos.x()))));
    // One entry per channel in list order, hidden channels included, so an index here is a channel
    // index.
    values.clear();
    for (int i = 0; i < config->channelList().size(); ++i)
        values.append(config->channel(i)->value(time));
    overlay->setGeometry(pos.x() - 200, pos.y() - 50, 400, 100);
    // In a canvas 600 wide and 200 high, a cursor at (100, 150) puts the box to its right and
    // above it.
    overlay->setAlignment((pos.x() <= canvas->width() / 2 ? Qt::AlignRight : Qt::AlignLeft)
                          | (pos.y() <= canvas->height() / 2 ? Qt::AlignBottom : Qt::AlignTop));
    return true;
}

bool PlotCursor::leaves(const QEvent *event, bool &inside)
{
    // Other events leave inside as it was.
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::WindowActivate:
        inside = true;
        return false;
    case QEvent::Leave:
    case QEvent::WindowDeactivate:
        inside = false;
        return true;
    default:
        return false;
    }
}
