#pragma once

#include <QPoint>
#include <QRect>

// Fits a source rectangle into a target rectangle and maps rectangles and
// points between the two. Factors are kept in single precision, as the
// panel geometry has always been computed.
class RectScaler
{
public:
    void setKeepAspect(bool keep);
    bool keepAspect() const { return m_keepAspect; }

    void setSourceRect(const QRect &rect);
    void setTargetRect(const QRect &rect);
    QRect sourceRect() const { return m_sourceRect; }
    QRect targetRect() const { return m_targetRect; }

    float scaleX() const { return m_scaleX; }
    float scaleY() const { return m_scaleY; }

    // The rectangle the source occupies in the target; updates the factors.
    QRect fit();

    QRect mapRect(const QRect &rect) const;
    QPoint mapToSource(const QPoint &point);
    QPoint mapPoint(const QPoint &point) const;

    // Nearest integer, halves upward (-2.5 gives -2).
    static int nearest(double value);

private:
    bool m_keepAspect = true;
    QRect m_sourceRect;
    QRect m_targetRect;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
};
