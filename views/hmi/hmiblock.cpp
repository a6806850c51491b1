/*
 * Draws an HMI element as an image in a scene and lets the user move it or resize it by its right
 * and bottom edges. create() renders the element into a plain and a framed image. A press decides
 * through frameEdge() between moving and resizing, moves of the mouse change just the rectangle,
 * and the release writes the new size to the element and renders again. itemChange() keeps the
 * item on the screen.
 */
#include "hmiblock.h"

#include "hmimodelblock.h"

#include <QCursor>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>

namespace {

const qreal GripWidth = 3;

// The outermost pixels in white and black by turns, clockwise from the
// top-left corner; the bottom-right corner is met twice and keeps the
// later colour.
void drawDottedFrame(QImage &image)
{
    const int w = image.width();
    const int h = image.height();
    bool white = true;
    const auto set = [&](int x, int y) {
        image.setPixel(x, y, white ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        white = !white;
    };
    for (int x = 0; x < w; ++x)
        set(x, 0);
    for (int y = 1; y < h; ++y)
        set(w - 1, y);
    // Starts on the corner the right column ended on. In a 4 x 3 image that corner is set as the
    // sixth pixel, black, and again as the seventh, white.
    for (int x = w - 1; x >= 1; --x)
        set(x, h - 1);
    for (int y = h - 1; y >= 1; --y)
        set(0, y);
}

// A size grown by a mouse travel keeps room for the grips; one smaller
// already does not shrink further.
qreal grown(qreal size, qreal delta)
{
    return std::max(size + delta, std::min(size, qreal(HmiBlock::MinimumSize)));
}

} // namespace

HmiBlock::HmiBlock()
    : QGraphicsRectItem()
{
}

// Runs once the element is set and again after a resize. Without an element or its control it
// returns early, and the item can then be neither selected nor moved.
void HmiBlock::create()
{
    if (!m_element || !m_element->control())
        return;
    setAcceptHoverEvents(true);
    const QImage drawn = m_element->control()->draw();
    int w;
    int h;
    // A width of 0 marks an item not yet sized, which takes its size from the element. Later calls
    // keep the rectangle, since that is what a resize has changed.
    if (rect().width() != 0) {
        w = int(rect().width());
        h = int(rect().height());
    } else {
        w = m_element->itemValue(QStringLiteral("width")).toInt();
        h = m_element->itemValue(QStringLiteral("height")).toInt();
    }
    m_image = drawn.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                  .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A separate copy, so that the frame does not get into the image shown while the item is not
    // selected.
    m_selectedImage = m_image.copy();
    drawDottedFrame(m_selectedImage);
    setRect(0, 0, m_image.width(), m_image.height());
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
}

int HmiBlock::frameEdge(const QPointF &pos) const
{
    const QRectF r = rect();
    const bool left = QRectF(r.x(), r.y(), GripWidth, r.height()).contains(pos);
    const bool right = QRectF(r.x() + r.width() - GripWidth, r.y(), GripWidth, r.height()).contains(pos);
    const bool top = QRectF(r.x(), r.y(), r.width(), GripWidth).contains(pos);
    const bool bottom = QRectF(r.x(), r.y() + r.height() - GripWidth, r.width(), GripWidth).contains(pos);
    // Corners come before the edges, because a point there lies in two strips. In a 100 x 50
    // rectangle the point 98, 1 is in both the right and the top strip and gives TopRight.
    if (top && right)
        return TopRight;
    if (right && bottom)
        return BottomRight;
    if (bottom && left)
        return BottomLeft;
    if (left && top)
        return TopLeft;
    if (top)
        return Top;
    if (right)
        return Right;
    if (bottom)
        return Bottom;
    if (left)
        return Left;
    return NoEdge;
}

void HmiBlock::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    const QImage &shown = (option->state & QStyle::State_Selected) ? m_selectedImage : m_image;
    // Stretches the image to the rectangle, which during a resize already differs from the image
    // size.
    painter->drawImage(rect(), shown, shown.rect());
}

void HmiBlock::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    QGraphicsRectItem::hoverEnterEvent(event);
}

void HmiBlock::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    QGraphicsRectItem::hoverMoveEvent(event);
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (!m_pressed && isSelected()) {
        const int edge = frameEdge(event->pos());
        // Only these two edges show a resize cursor, matching mouseMoveEvent(), where the others
        // do nothing.
        if (edge == Right)
            shape = Qt::SizeHorCursor;
        else if (edge == Bottom)
            shape = Qt::SizeVerCursor;
    }
    setCursor(shape);
}

void HmiBlock::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    QGraphicsRectItem::hoverLeaveEvent(event);
    m_pressedEdge = NoEdge;
}

void HmiBlock::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsRectItem::mousePressEvent(event);
    m_pressed = true;
    m_pressedEdge = frameEdge(event->pos());
    if (m_pressedEdge == NoEdge)
        setCursor(Qt::ClosedHandCursor);
}

void HmiBlock::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    QRectF r = rect();
    switch (m_pressedEdge) {
    // Only here does the base class see the move; passing it on during a resize would drag the
    // item along as well.
    case NoEdge:
        QGraphicsRectItem::mouseMoveEvent(event);
        return;
    case Right:
        // Adds the travel since the previous event, not since the press: a width of 100 and a step
        // from x 98 to 103 give 105.
        r.setWidth(grown(r.width(), event->pos().x() - event->lastPos().x()));
        break;
    case Bottom:
        r.setHeight(grown(r.height(), event->pos().y() - event->lastPos().y()));
        break;
    default:
        // The left and top edges and the corners neither move nor resize.
        return;
    }
    setRect(r);
    update();
}

void HmiBlock::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsRectItem::mouseReleaseEvent(event);
    m_pressed = false;
    setCursor(Qt::ArrowCursor);
    if (m_pressedEdge != NoEdge && m_element) {
        // The fraction is cut off here and in create() alike, so the stored size and the new image
        // agree.
        m_element->setItemValue(QStringLiteral("width"), int(rect().width()));
        m_element->setItemValue(QStringLiteral("height"), int(rect().height()));
        create();
        update();
    }
    m_pressedEdge = NoEdge;
}

// Called for moves because create() sets ItemSendsGeometryChanges; the returned point replaces the
// proposed one.
QVariant HmiBlock::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change != ItemPositionChange || !scene())
        return QGraphicsRectItem::itemChange(change, value);
    const QPoint proposed = value.toPointF().toPoint();
    const QRectF screen = scene()->sceneRect();
    // Against the right and bottom edge first, so that an element larger
    // than the screen sits at 0.
    const int x = std::max(std::min(proposed.x(), int(screen.width()) - m_image.width()), 0);
    // With a screen 600 high and an image 100 high, 550 becomes 500 and -20 becomes 0.
    const int y = std::max(std::min(proposed.y(), int(screen.height()) - m_image.height()), 0);
    return QPointF(x, y);
}
