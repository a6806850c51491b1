#pragma once

#include "graphblock.h"

// The item of the forcing blocks (953, 954, 955): looks and behaves like
// any block; its own run-time type lets the scene open the forcing dialog.
class GraphBlockForcing : public GraphBlock
{
public:
    GraphBlockForcing();

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
};
