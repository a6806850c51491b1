#pragma once

#include "hmipaneglobal.h"

#include <QGraphicsRectItem>
#include <QImage>

class HmiModelBlock;

// One element of the current screen on the editor's scene: the element's
// picture, a dotted frame while selected, kept inside the screen while it
// moves, widened at its right edge and lengthened at its bottom edge.
class HMIPANE_EXPORT HmiBlock : public QGraphicsRectItem
{
public:
    // Where a point lies on the item's border: strips 3 units wide inside
    // the rect, corners where two meet.
    enum Edge {
        NoEdge = -1,
        Top = 0,
        TopRight = 1,
        Right = 2,
        BottomRight = 3,
        Bottom = 4,
        BottomLeft = 5,
        Left = 6,
        TopLeft = 7
    };

    HmiBlock();

    HmiModelBlock *element() const { return m_element; }
    void setElement(HmiModelBlock *element) { m_element = element; }

    // Draws the item from its element, at the rect's size once it has one.
    // An element without control leaves the item as it is: no picture, no
    // flags.
    void create();
    int frameEdge(const QPointF &pos) const;

    const QImage &image() const { return m_image; }
    const QImage &selectedImage() const { return m_selectedImage; }
    int pressedEdge() const { return m_pressedEdge; }

    // The smallest size a resize by the mouse leaves, room for the grips.
    static const int MinimumSize = 8;

protected:
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    HmiModelBlock *m_element = nullptr;
    QImage m_image;
    QImage m_selectedImage;
    int m_pressedEdge = NoEdge;
    bool m_pressed = false;
};
