/*
 * Computes scale factors from a source and a target rectangle and applies them to rectangles and
 * points. Setting either rectangle calls fit(), which stores the factors the mapping methods then
 * use. Fitted rectangles are relative to (0, 0): the target's own position is not added.
 */
#include "rectscaler.h"

#include <cmath>

int RectScaler::nearest(double value)
{
    return int(std::floor(value + 0.5));
}

void RectScaler::setKeepAspect(bool keep)
{
    // Does not refit, so the factors follow at the next fit().
    m_keepAspect = keep;
}

void RectScaler::setSourceRect(const QRect &rect)
{
    m_sourceRect = rect;
    fit();
}

void RectScaler::setTargetRect(const QRect &rect)
{
    m_targetRect = rect;
    fit();
}

QRect RectScaler::fit()
{
    const int aw = m_targetRect.width();
    const int ah = m_targetRect.height();
    const int sw = m_sourceRect.width();
    const int sh = m_sourceRect.height();

    // Nothing to scale: keep the factors, centre the source unscaled.
    if (aw <= 0 || ah <= 0 || sw <= 0 || sh <= 0)
        return QRect(int((aw - sw) / 2.0), int((ah - sh) / 2.0), sw, sh);

    m_scaleX = float(double(aw) / sw);
    m_scaleY = float(double(ah) / sh);
    if (!m_keepAspect)
        return QRect(0, 0, aw, ah);

    const double aspect = double(sw) / sh;
    const double targetAspect = double(aw) / ah;
    // Target too wide: a 480x480 source in 640x480 gets width 480 and lies at (80, 0).
    if (targetAspect > aspect) {
        const double width = ah * aspect;
        m_scaleX = float(width / sw);
        return QRect(nearest((aw - width) / 2), 0, nearest(width), ah);
    }
    if (targetAspect < aspect) {
        const double height = aw / aspect;
        m_scaleY = float(height / sh);
        return QRect(0, nearest((ah - height) / 2), aw, nearest(height));
    }
    return QRect(0, 0, aw, ah);
}

QRect RectScaler::mapRect(const QRect &rect) const
{
    // right() - left() is width - 1, so at factor 1 the rectangle (79, 40) of 321x241 becomes (79,
    // 40) of 320x240. The offset from fit() is not added.
    const double sx = m_scaleX;
    const double sy = m_scaleY;
    return QRect(nearest(sx * rect.left()), nearest(sy * rect.top()),
                 nearest(sx * rect.right() - sx * rect.left()),
                 nearest(sy * rect.bottom() - sy * rect.top()));
}

QPoint RectScaler::mapToSource(const QPoint &point)
{
    // Refits to get the offset: for a 480x480 source in 640x480, point (320, 240) becomes (240,
    // 240).
    const QRect fitted = fit();
    return QPoint(nearest((point.x() - fitted.left()) / double(m_scaleX)),
                  nearest((point.y() - fitted.top()) / double(m_scaleY)));
}

QPoint RectScaler::mapPoint(const QPoint &point) const
{
    return QPoint(nearest(point.x() * double(m_scaleX)), nearest(point.y() * double(m_scaleY)));
}
