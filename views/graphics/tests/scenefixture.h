/*
 * Lets a test put blocks and lines into a project, show them and operate the scene by mouse
 * without a view. The usual order is add() and line(), then show(), then pin() or body() for the
 * positions handed to press(), move() and release().
 */
#pragma once

#include "graphscene.h"
#include "graphtestproject.h"

#include <QGraphicsSceneMouseEvent>
#include <QPointF>

class GraphBlock;
class GraphModelBlock;
class GraphModelLine;

// A scene bound to a test project, with the mouse events a view would send.
struct SceneFixture
{
    SceneFixture();

    GraphModelBlock *add(int type, const QString &text, double x, double y);
    GraphModelLine *line(GraphModelBlock *out, int outKind, int outIndex, GraphModelBlock *in, int inKind,
                         int inIndex);
    // Shows the root page.
    void show();
    GraphBlock *item(GraphModelBlock *block) const { return scene.findBlock(block); }
    QPointF pin(GraphModelBlock *block, int kind, int index) const;
    QPointF body(GraphModelBlock *block) const;
    int lineItems() const;

    void press(const QPointF &at, Qt::MouseButton button = Qt::LeftButton, Qt::MouseButtons held = Qt::NoButton);
    void move(const QPointF &to, Qt::MouseButtons held = Qt::LeftButton);
    void release(const QPointF &at, Qt::MouseButton button = Qt::LeftButton);

    // Declared before the scene, so it is destroyed after it; the scene is bound to this project's
    // model.
    GraphTestProject project;
    GraphScene scene;
    // Set by press() and kept through the moves and the release that follow.
    QPointF downAt;
    QPointF lastAt;
    Qt::MouseButtons down = Qt::NoButton;

private:
    void send(QEvent::Type type, const QPointF &at, Qt::MouseButton button, Qt::MouseButtons buttons);
};
