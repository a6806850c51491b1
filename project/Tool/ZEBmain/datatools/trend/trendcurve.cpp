#include "trendcurve.h"

#include <qwt_painter.h>
#include <qwt_scale_map.h>
#include <qwt_symbol.h>

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// A sample's pixel coordinate as Qwt rounds it; false for one far outside
// the canvas or not a number, whose drawn place is Qwt's own.
bool pixel(double value, int &rounded)
{
    if (!std::isfinite(value) || std::abs(value) > 1e9)
        return false;
    rounded = qRound(value);
    return true;
}

} // namespace

TrendCurve::TrendCurve(const QString &title)
    : QwtPlotCurve(title)
{
}

bool TrendCurve::thinnable(const QPainter *painter) const
{
    // Only a pen whose width is an even number of pixels covers whole pixels
    // on either side of a vertical line through pixel corners: the stroke of
    // many overlapping segments then equals the stroke of their hull, also
    // antialiased.
    const QPen &line = pen();
    const qreal width = line.widthF();
    if (line.style() != Qt::SolidLine || line.isCosmetic() || width < 2 || std::fmod(width, 2.0) != 0)
        return false;
    if (style() != Lines && style() != Steps)
        return false;
    if (style() == Lines && testCurveAttribute(Fitted)) {
        return false;
    }
    if (brush().style() != Qt::NoBrush || (symbol() && symbol()->style() != QwtSymbol::NoSymbol))
        return false;
    // Qwt rounds the points to pixels only on an unscaled raster painter.
    return QwtPainter::roundingAlignment(const_cast<QPainter *>(painter));
}

QVector<QPointF> TrendCurve::thinnedSamples(const QwtScaleMap &xMap, const QwtScaleMap &yMap, int from,
                                            int to) const
{
    const QwtSeriesData<QPointF> *series = data();
    // Steps go up or down first where Qwt inverts them (its default for a
    // curve's orientation): a column's vertical line then ends at the next
    // sample's row, else it starts at the previous sample's row.
    const bool steps = style() == Steps;
    const bool verticalFirst = steps && ((orientation() == Qt::Vertical) != testCurveAttribute(Inverted));
    const auto row = [&](int i) { return qRound(yMap.transform(series->sample(i).y())); };
    QVector<QPointF> kept;
    kept.reserve(qMin(to - from + 1, 8192));
    // The pixel row of the sample before the current column: a step enters
    // the column at that height.
    bool previousKnown = false;
    int previousY = 0;
    int a = from;
    while (a <= to) {
        const QPointF first = series->sample(a);
        int x = 0;
        int ya = 0;
        if (!pixel(xMap.transform(first.x()), x) || !pixel(yMap.transform(first.y()), ya))
            return QVector<QPointF>();
        // The column's samples a..b: the kept indices are the first, the
        // first that leaves the first one's row and the first that leaves
        // the row the line enters at, the lowest, the highest, the last that
        // differs from the row the line leaves at, and the last.
        const int enteringY = steps && !verticalFirst && previousKnown ? previousY : ya;
        int leavesFirst = -1;
        int leavesEntering = ya != enteringY ? a : -1;
        int lowest = a;
        int highest = a;
        int lowestY = ya;
        int highestY = ya;
        int lastY = ya;
        int b = a;
        while (b + 1 <= to) {
            const QPointF sample = series->sample(b + 1);
            int sx = 0;
            int sy = 0;
            if (!pixel(xMap.transform(sample.x()), sx) || !pixel(yMap.transform(sample.y()), sy))
                return QVector<QPointF>();
            if (sx != x)
                break;
            ++b;
            if (leavesFirst < 0 && sy != ya)
                leavesFirst = b;
            if (leavesEntering < 0 && sy != enteringY)
                leavesEntering = b;
            if (sy < lowestY) {
                lowestY = sy;
                lowest = b;
            }
            if (sy > highestY) {
                highestY = sy;
                highest = b;
            }
            lastY = sy;
        }
        // Every sample up to b + 1 was found in range above.
        const int leavingY = verticalFirst && b < to ? row(b + 1) : lastY;
        int beforeLeaving = b;
        while (beforeLeaving >= a && row(beforeLeaving) == leavingY)
            --beforeLeaving;
        int indices[] = {a, leavesFirst, leavesEntering, lowest, highest, beforeLeaving, b};
        std::sort(std::begin(indices), std::end(indices));
        int last = -1;
        for (const int i : indices) {
            if (i >= a && i != last)
                kept.append(series->sample(i));
            last = qMax(last, i);
        }
        previousKnown = true;
        previousY = lastY;
        a = b + 1;
    }
    return kept;
}

void TrendCurve::drawSeries(QPainter *painter, const QwtScaleMap &xMap, const QwtScaleMap &yMap,
                            const QRectF &canvasRect, int from, int to) const
{
    const int size = int(dataSize());
    if (to < 0)
        to = size - 1;
    from = qMax(from, 0);
    to = qMin(to, size - 1);
    if (!painter || from >= to || !thinnable(painter)) {
        QwtPlotCurve::drawSeries(painter, xMap, yMap, canvasRect, from, to);
        return;
    }
    const QVector<QPointF> kept = thinnedSamples(xMap, yMap, from, to);
    if (kept.isEmpty() || kept.size() == to - from + 1) {
        QwtPlotCurve::drawSeries(painter, xMap, yMap, canvasRect, from, to);
        return;
    }
    // A detached twin of the same look draws them, through Qwt's own
    // mapping and clipping.
    QwtPlotCurve twin;
    twin.setPen(pen());
    twin.setBrush(brush());
    twin.setStyle(style());
    twin.setBaseline(baseline());
    twin.setOrientation(orientation());
    for (const PaintAttribute attribute : {ClipPolygons, FilterPoints, MinimizeMemory, ImageBuffer})
        twin.setPaintAttribute(attribute, testPaintAttribute(attribute));
    twin.setSamples(kept);
    twin.drawSeries(painter, xMap, yMap, canvasRect, 0, -1);
}
