#pragma once

#include <qwt_plot_curve.h>

#include <QPointF>
#include <QVector>

// A trend curve that draws only the samples that can show. A trend holds far
// more samples than the canvas has pixel columns; Qwt rounds every sample to
// a pixel and strokes the whole polyline, which costs most of an update.
// Consecutive samples in one pixel column only draw a vertical line there, so
// per column the first and last sample, the lowest and highest and the
// samples that give the directions in and out of the column draw the same
// line. (Qwt strokes a long polyline in pieces of a few points, each with
// square caps; where a piece ends moves with the points drawn, so a column's
// top or bottom may gain or lose such a cap, one pixel.) The thinning is done at each drawing for the scale maps of that
// drawing, so zooming and scrolling still show every sample; the curve's
// data (sample(), dataSize()) stay complete. Where the pixels would not be the
// same (no rounding to pixels, an odd or cosmetic pen, dashes, symbols,
// fitting, filling), every sample is drawn.
class TrendCurve : public QwtPlotCurve
{
public:
    explicit TrendCurve(const QString &title = QString());

    void drawSeries(QPainter *painter, const QwtScaleMap &xMap, const QwtScaleMap &yMap, const QRectF &canvasRect,
                    int from, int to) const override;

    // The samples from..to that draw the same lines as all of them, in
    // their order; none when a sample is not a number or far outside the
    // canvas, since Qwt's place for it cannot be foreseen: all are drawn.
    QVector<QPointF> thinnedSamples(const QwtScaleMap &xMap, const QwtScaleMap &yMap, int from, int to) const;
    // Whether drawing with this painter thins the samples out.
    bool thinnable(const QPainter *painter) const;
};
