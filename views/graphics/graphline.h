#pragma once

#include <QGraphicsPolygonItem>
#include <QLineF>
#include <QPainterPath>
#include <QPolygonF>

class GraphBlock;
class GraphModelLine;

// The scene item of one connection: an orthogonal route from an output pin
// to an input pin, laid so that lines leaving neighbouring pins of a block
// run side by side. Its polygon is a band 2 units wide around the route,
// which is what the mouse picks.
class GraphLine : public QGraphicsPolygonItem
{
public:
    GraphLine();
    ~GraphLine() override;

    void create(QLineF &line, bool isBool);
    void setLine(const QLineF &line);
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    GraphModelLine *modelLine = nullptr;
    GraphBlock *outputBlock = nullptr;
    GraphBlock *inputBlock = nullptr;
    QPolygonF points;
    QPainterPath path;
    bool isBool = false;

private:
    void route(const QPointF &p, const QPointF &q);
};
