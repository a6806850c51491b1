/*
 * Builds and paints the route of one connection between two blocks. The caller sets the model line
 * and both blocks first; create() or setLine() then turns two end points into a list of corner
 * points, and both the painted path and the pickable polygon are derived from that list. The pin
 * group and pin index from the model line, together with the block positions and pin counts,
 * choose the shape. Corners are spaced 3 units per pin index.
 */
#include "graphline.h"

#include "graphblock.h"

#include "graphmodelline.h"
#include "zebcommonlib.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionGraphicsItem>

#include <cmath>

GraphLine::GraphLine()
    : QGraphicsPolygonItem(nullptr)
{
}

GraphLine::~GraphLine() = default;

void GraphLine::create(QLineF &line, bool boolValue)
{
    // Replaces the whole flag set below, so the item can be selected but not moved with the mouse.
    isBool = boolValue;
    setLine(line);
    setFlags(ItemIsSelectable);
}

void GraphLine::setLine(const QLineF &line)
{
    points.clear();
    route(line.p1(), line.p2());

    // Start from an empty path: addPolygon() appends, so the previous route would otherwise stay
    // visible.
    path = QPainterPath();
    path.addPolygon(points);

    // A band around the route: there and back, one unit to either side.
    QPolygonF outline;
    // The diagonal offset widens horizontal and vertical segments alike: (0,0)-(10,0) becomes
    // (-1,-1), (9,-1), (11,1), (1,1).
    for (const QPointF &point : qAsConst(points))
        outline.append(point - QPointF(1, 1));
    for (int i = points.size() - 1; i >= 0; --i)
        outline.append(points.at(i) + QPointF(1, 1));
    setPolygon(outline);
}

void GraphLine::route(const QPointF &p, const QPointF &q)
{
    const double x1 = p.x(), y1 = p.y(), x2 = q.x(), y2 = q.y();
    const GraphBlock *s = outputBlock;
    const GraphBlock *t = inputBlock;
    // Without its model line and both blocks the line has no pin data, so it runs directly between
    // the ends.
    if (!modelLine || !s || !t) {
        points << p << q;
        return;
    }
    const int k = modelLine->typeOutput;
    const double si = modelLine->indexOutput;
    const int tk = modelLine->typeInput;
    const double ti = modelLine->indexInput;
    const double n = s->pinCount(k);
    const QPointF sp = s->pos();
    const QPointF tp = t->pos();

    if (k == 2) {
        if (x1 == x2 && sp.y() < tp.y()) {
            points << p << q;
        } else if (y1 + 15 + 3 * n <= y2) {
            // With n = 3 and a target to the right, indexes 0 and 1 turn at y1 + 12 and y1 + 9, so
            // they keep separate levels.
            const double d = x2 <= x1 ? si : n - si;
            const double ym = y1 + 3 + 3 * d;
            points << p << QPointF(x1, ym) << QPointF(x2, ym) << q;
        } else {
            // Too little height below the source: go down, around the source block's side, and
            // enter the target from above.
            const double ym = y1 + 3 + 3 * (s->pinCount(2) - si);
            double xs, yt;
            if (tp.x() <= sp.x()) {
                xs = sp.x() - 20 - 3 * s->pinCount(3) - 3 * (s->pinCount(2) - si);
                yt = y2 - 3 - 3 * (t->pinCount(tk) - ti);
            } else {
                xs = sp.x() + s->bodyRect.width() + 20 + 3 * s->pinCount(4) + 3 * (s->pinCount(2) - si);
                yt = y2 - 3 - 3 * ti;
            }
            points << p << QPointF(x1, ym) << QPointF(xs, ym) << QPointF(xs, yt) << QPointF(x2, yt) << q;
        }
    } else if (k == 4) {
        if (y1 == y2 && sp.x() < tp.x()) {
            points << p << q;
        } else if (x1 + 15 + 3 * n <= x2) {
            const double d = y1 < y2 ? n - si : si;
            const double xm = x1 + 3 + 3 * d;
            points << p << QPointF(xm, y1) << QPointF(xm, y2) << q;
        } else {
            double xm, yb, xt;
            if (sp.y() < tp.y()) {
                // Too little width: pass below the source block if the target lies lower,
                // otherwise above it.
                xm = x1 + 3 + 3 * (s->pinCount(4) - si);
                yb = std::trunc(s->bodyRect.height()) + std::trunc(sp.y()) + 10 + 3 * s->pinCount(2) + 6
                     + 3 * (s->pinCount(4) - si - 1);
                xt = x2 - 3 - 3 * ti;
            } else {
                xm = x1 + 3 + 3 * si;
                yb = sp.y() - 20 - 3 * s->pinCount(1) - 3 * si;
                xt = x2 - 3 - 3 * (t->pinCount(tk) - ti);
            }
            points << p << QPointF(xm, y1) << QPointF(xm, yb) << QPointF(xt, yb) << QPointF(xt, y2) << q;
        }
    } else {
        points << p << q;
    }
}

void GraphLine::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    if (option && (option->state & QStyle::State_Selected))
        painter->setPen(QPen(QBrush(Qt::blue, Qt::SolidPattern), 3.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    else if (ZebCommonLib::isPnx())
        painter->setPen(QPen(isBool ? QColor(0, 0, 204) : QColor(204, 0, 0)));
    else
        painter->setPen(QPen(Qt::black));
    painter->drawPath(path);
}
