/*
 * Stands in for a view in front of a GraphScene: it sends mouse events directly to the scene and
 * tracks the press position, last position and held buttons between them. Blocks and lines are
 * added to the model first; show() then creates the items that pin() and body() look up.
 */
#include "scenefixture.h"

#include "graphblock.h"
#include "graphline.h"
#include "modelbuilder.h"

#include <QCoreApplication>

SceneFixture::SceneFixture()
{
    scene.slotSetModel(&project.model);
    // With an explicit rectangle the scene does not derive its extent from the items; this one
    // runs from -500 to 2500 both ways.
    scene.setSceneRect(-500, -500, 3000, 3000);
}

GraphModelBlock *SceneFixture::add(int type, const QString &text, double x, double y)
{
    return addTestBlock(project.model, project.root, type, text, x, y);
}

GraphModelLine *SceneFixture::line(GraphModelBlock *out, int outKind, int outIndex, GraphModelBlock *in,
                                   int inKind, int inIndex)
{
    return addTestLine(out, outKind, outIndex, in, inKind, inIndex);
}

void SceneFixture::show()
{
    scene.setPage(project.root);
    scene.itemsToScene(project.root);
}

QPointF SceneFixture::pin(GraphModelBlock *block, int kind, int index) const
{
    return item(block)->pinPoint(kind, index);
}

QPointF SceneFixture::body(GraphModelBlock *block) const
{
    // The block must already have an item, so show() has to come first.
    const GraphBlock *it = item(block);
    return it->mapToScene(it->bodyRect.center());
}

int SceneFixture::lineItems() const
{
    int count = 0;
    for (QGraphicsItem *it : scene.items())
        count += dynamic_cast<GraphLine *>(it) ? 1 : 0;
    return count;
}

void SceneFixture::send(QEvent::Type type, const QPointF &at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(at);
    event.setPos(at);
    event.setLastScenePos(lastAt);
    event.setButton(button);
    event.setButtons(buttons);
    // There is one stored press position, and it is reported for all three buttons.
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        event.setButtonDownScenePos(b, downAt);
    event.setAccepted(false);
    QCoreApplication::sendEvent(&scene, &event);
    // Updated after sending, so a press at (10, 10) and a move to (30, 10) deliver a move whose
    // last position is (10, 10).
    lastAt = at;
}

void SceneFixture::press(const QPointF &at, Qt::MouseButton button, Qt::MouseButtons held)
{
    downAt = at;
    lastAt = at;
    down = held | button;
    send(QEvent::GraphicsSceneMousePress, at, button, down);
}

void SceneFixture::move(const QPointF &to, Qt::MouseButtons held)
{
    // The buttons come from the caller and not from down, so a drag with a button other than the
    // left must name it.
    send(QEvent::GraphicsSceneMouseMove, to, Qt::NoButton, held);
}

void SceneFixture::release(const QPointF &at, Qt::MouseButton button)
{
    // The button is removed before sending: releasing a lone left button reports it as button()
    // while buttons() is empty.
    down &= ~button;
    send(QEvent::GraphicsSceneMouseRelease, at, button, down);
}
