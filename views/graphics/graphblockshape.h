#pragma once

#include "graphblockoutline.h"

#include <QFont>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QRect>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class GraphTextMeasure;

// Geometry of one block item: body size, the rectangle of the block's own
// text, and per side (0 top, 1 right, 2 bottom, 3 left) the connection point
// of every pin on the body edge and the start of every pin name, all with
// the body's top-left corner at (0, 0).
class GraphBlockShape
{
public:
    GraphBlockShape();
    GraphBlockShape(const GraphBlockShape &) = delete;
    GraphBlockShape &operator=(const GraphBlockShape &) = delete;

    void reset();
    void setType(int type);
    void setTexts(const QString &className, const QString &userText);
    void setPinNames(int side, const QStringList &names);
    void layout();

    // Null restores the screen's measure.
    void setMeasure(const GraphTextMeasure *measure);

    QMap<int, QVector<QPointF>> connectors;
    QMap<int, QVector<QPointF>> textStarts;
    QMap<int, QStringList> pinNames;
    QSizeF size{-1, -1};
    QRect textRect; // right and bottom inclusive; empty is (0, 0, -1, -1)
    int grid = 10;
    int type = 0;
    QFont font;
    QString userText;
    QString className;
    GraphBlockOutline outline;
    QList<QMap<QString, QVariant>> pinMaps;

private:
    bool fixedLayout();
    void standardLayout();
    int snap(int v) const { return ((v + grid - 1) / grid) * grid; }

    const GraphTextMeasure *measure;
};
