#pragma once

#include <QColor>

class QPainter;
class QRect;

// The description of a bar graph: a bar between `start` and `value` inside
// minimum..maximum, with a marker line at the value.
struct BargraphData
{
    bool vertical = false;
    QColor backgroundColor;
    QColor barColor;
    QColor frameColor;
    QColor markerColor;
    float start = 0;
    float minimum = 0;
    float maximum = 0;
    float value = 0;

    // Value and start into the range, and a range that is never empty.
    void normalize();
};

// Paints a normalised copy of `data` into `area`; the painter is left as it
// was. The bar-graph widget and element paint through this.
void paintBargraph(QPainter *painter, const QRect &area, const BargraphData &data);
// The geometry itself, on the numbers as given: whatever they are, nothing
// is drawn outside `area` and no length overflows.
void drawBargraph(QPainter *painter, const QRect &area, const BargraphData &data);
