/*
 * Passes painting and both mouse events straight on to GraphBlock, so a change to the base class's
 * drawing or clicking shows here too.
 */
#include "graphblockforcing.h"

GraphBlockForcing::GraphBlockForcing() = default;

void GraphBlockForcing::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    GraphBlock::paint(painter, option, widget);
}

void GraphBlockForcing::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    GraphBlock::mousePressEvent(event);
}

void GraphBlockForcing::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    GraphBlock::mouseReleaseEvent(event);
}
