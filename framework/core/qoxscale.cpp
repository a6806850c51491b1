#include "qoxscale.h"

#include <cmath>
#include <limits>

namespace {

// An empty source extent has no ratio; such a direction is left unscaled
// rather than divided by zero.
double factor(int from, int to)
{
    return from > 0 ? double(to) / double(from) : 1.0;
}

// Rounds half up and drops the fraction toward zero; values beyond int are held
// at its limits.
int scaled(int coordinate, double factor)
{
    const double v = std::trunc(double(coordinate) * factor + 0.5);
    if (v <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (v >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(v);
}

} // namespace

QoxScale::QoxScale() = default;

QRect QoxScale::scale(const QSize &from, const QSize &to, const QRect &rect)
{
    const double sx = factor(from.width(), to.width());
    const double sy = factor(from.height(), to.height());
    return QRect(scaled(rect.left(), sx), scaled(rect.top(), sy),
                 scaled(rect.width(), sx), scaled(rect.height(), sy));
}

QPoint QoxScale::scale(const QSize &from, const QSize &to, const QPoint &point)
{
    const double sx = factor(from.width(), to.width());
    const double sy = factor(from.height(), to.height());
    return QPoint(scaled(point.x(), sx), scaled(point.y(), sy));
}
