#pragma once

#include <QColor>
#include <QList>
#include <QPoint>
#include <QVariantList>

class PlotConfig;
class PlotOverlay;
class QEvent;
class QwtPlot;
class QwtPlotCurve;
class QwtPlotGrid;

// What the analog and the digital plot share: the canvas's look, the
// colours of their curves, and the first half of the cursor read-out.
class PlotCursor
{
public:
    // The initial curve colours: six dark ones, then six invalid ones.
    static const QList<QColor> &curveColorList();
    // Mouse tracking, the framed white canvas, no items.
    static void setupPlot(QwtPlot *plot);
    // The twelve curves "Channel 1".."Channel 12", antialiased, in their
    // initial colours, attached.
    static QList<QwtPlotCurve *> attachCurves(QwtPlot *plot);
    // The dotted grid on the time axis and the left axis, with minor lines
    // in the colour given.
    static QwtPlotGrid *attachGrid(QwtPlot *plot, const QColor &minor);

    // The cursor in canvas coordinates; outside the canvas the overlay is
    // emptied and false returned. Otherwise the overlay is centred on the
    // cursor with the box on the side away from the nearer edges, time is
    // the cursor time in whole ms and values holds every channel's value
    // at that time.
    static bool readOut(QwtPlot *plot, PlotConfig *config, PlotOverlay *overlay, QPoint &pos, double &time,
                        QVariantList &values);

    // Follows the canvas's enter, leave and window (de)activation in
    // inside; true when the cursor has just gone.
    static bool leaves(const QEvent *event, bool &inside);
};
