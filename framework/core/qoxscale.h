#pragma once

#include "qoxcore.h"

#include <QPoint>
#include <QRect>
#include <QSize>

// Maps rectangles and points between two coordinate spaces of different sizes,
// each coordinate and extent rounded to the nearest integer.
class QOXCORE_EXPORT QoxScale
{
public:
    QoxScale();

    static QRect scale(const QSize &from, const QSize &to, const QRect &rect);
    static QPoint scale(const QSize &from, const QSize &to, const QPoint &point);
};
