/*
 * Paints a bar graph as a background, an optional one-pixel frame, a marker line at the value and
 * a bar from the marker towards the start. paintBargraph() normalises a copy and hands it to
 * drawBargraph(), which turns the value into a pixel position and scales the bar to the room on
 * its side of the marker. drawBargraph() also accepts raw numbers, so it checks for unusable
 * ranges and limits lengths before converting them to int.
 */
#include "bargraphdata.h"

#include <QPainter>
#include <QRect>

#include <cmath>

void BargraphData::normalize()
{
    // Value and start are held to the limits as given, before the maximum is raised. With minimum
    // 10 and maximum 5 both become 10, and the maximum then becomes 10.001.
    value = std::max(std::min(value, maximum), minimum);
    start = std::max(std::min(start, maximum), minimum);
    maximum = std::max(maximum, minimum + 0.001f);
}

void paintBargraph(QPainter *painter, const QRect &area, const BargraphData &data)
{
    if (!painter)
        return;
    BargraphData copy = data;
    copy.normalize();
    painter->save();
    drawBargraph(painter, area, copy);
    painter->restore();
}

namespace {

// x + 0.5 truncated toward zero.
double nearest(double x)
{
    // 2.5 gives 3, but -2.5 gives -2.
    return std::trunc(x + 0.5);
}

// A length in pixels: held to twice the area before it becomes an int.
int pixels(double x, int area)
{
    // Converting a NaN or an out-of-range double to int is undefined, so both are dealt with
    // before the cast.
    if (!std::isfinite(x))
        return 0;
    const double limit = 2.0 * std::max(area, 1);
    return static_cast<int>(std::max(-limit, std::min(limit, x)));
}

void fillInclusive(QPainter *painter, int x1, int y1, int x2, int y2, const QColor &color)
{
    // QRect built from two points includes both of them, so equal coordinates still fill a line
    // one pixel wide.
    painter->fillRect(QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2))),
                      color);
}

} // namespace

void drawBargraph(QPainter *painter, const QRect &area, const BargraphData &data)
{
    if (!painter || area.isEmpty())
        return;
    painter->save();
    // Intersecting keeps a clip the caller has already set.
    painter->setClipRect(area, Qt::IntersectClip);
    painter->setRenderHint(QPainter::Antialiasing, false);

    QRect inner = area;
    if (data.frameColor.alpha() > 0) {
        painter->setPen(QPen(data.frameColor, 1));
        painter->setBrush(data.backgroundColor);
        // A one-pixel pen draws the right and bottom edges one pixel beyond the given size, hence
        // the - 1.
        painter->drawRect(area.x(), area.y(), area.width() - 1, area.height() - 1);
        inner = area.adjusted(1, 1, -1, -1);
    } else {
        painter->fillRect(area, data.backgroundColor);
    }
    if (inner.isEmpty()) {
        painter->restore();
        return;
    }

    const double minimum = data.minimum;
    const double maximum = data.maximum;
    const double value = data.value;
    const double start = data.start;
    const double range = maximum - minimum;
    const bool above = value > minimum;
    // Infinite or NaN input and an empty range leave the background and frame but draw no marker
    // or bar.
    const bool usable = std::isfinite(range) && range > 0 && std::isfinite(value) && std::isfinite(start);
    const double f = above && usable ? (value - minimum) / range : 0.0;
    const int w = inner.width();
    const int h = inner.height();

    // f is at most 1 here; the limit only matters for raw numbers.
    const double fw = std::min(f * w, 2.0 * w);
    const double fh = std::min(f * h, 2.0 * h);
    int p = inner.left();
    if (above)
        p = std::max(inner.left(), std::min(inner.right(), static_cast<int>(nearest(inner.left() + fw))));
    const int t = above ? static_cast<int>(std::trunc(inner.bottom() - fh)) : inner.top();
    // In a vertical graph t is the first row below the marker and u the last row above it. With
    // the inner bottom at 99, a height of 100 and a value at half range, t is 49, u is 47 and the
    // marker is row 48.
    const int u = above ? static_cast<int>(std::trunc(inner.bottom() - fh - 2)) : inner.bottom();

    // At either end of the range no marker is drawn.
    if (usable && minimum < value && value < maximum) {
        if (data.vertical)
            fillInclusive(painter, inner.left(), t - 1, inner.right(), t - 1, data.markerColor);
        else
            fillInclusive(painter, p - 1, inner.top(), p - 1, inner.bottom(), data.markerColor);
    }

    if (usable && start != value) {
        // A zero divisor draws no bar.
        const double divisor = start > value ? maximum - value : value - minimum;
        if (divisor > 0) {
            // The share of the marker's side that the bar fills. In 0..100 with value 50 and start
            // 75 it is 25 / 50 = 0.5; with p at 50 and the right edge at 99, 24.5 rounds to 25 and
            // the bar covers 50 to 75.
            const double part = std::abs(start - value) / divisor;
            if (!data.vertical) {
                if (start > value) {
                    const int x1 = p;
                    const int d = pixels(nearest((inner.right() - x1) * part), w);
                    fillInclusive(painter, x1, inner.top(), x1 + d, inner.bottom(), data.barColor);
                } else {
                    // The marker is at p - 1, so the bar on its left ends one pixel before that.
                    const int x2 = p - 2;
                    const int d = pixels(nearest((x2 - inner.left()) * part), w);
                    fillInclusive(painter, x2 - d, inner.top(), x2, inner.bottom(), data.barColor);
                }
            } else {
                if (start > value) {
                    // y grows downwards, so a start above the value extends the bar up from u.
                    const int y2 = u;
                    const int d = pixels(nearest((y2 - inner.top()) * part), h);
                    fillInclusive(painter, inner.left(), y2 - d, inner.right(), y2, data.barColor);
                } else {
                    const int y1 = t;
                    const int d = pixels(nearest((inner.bottom() - y1) * part), h);
                    fillInclusive(painter, inner.left(), y1, inner.right(), y1 + d, data.barColor);
                }
            }
        }
    }
    painter->restore();
}
