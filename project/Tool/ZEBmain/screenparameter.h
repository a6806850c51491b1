#pragma once

#include "screenadapter.h"

class GraphModelBlock;

// The parameter screen has no page of its own: no action shows it. It only
// relays the diagram's root block to the parameter views.
class ScreenParameter : public ScreenAdapter
{
    Q_OBJECT

public:
    explicit ScreenParameter(QWidget *parent = nullptr);

    void create(QMainWindow *, QMenu *) {}
    void show() {}
    void hide() {}

public slots:
    void slotSetRootBlock(GraphModelBlock *block);

signals:
    void setRootBlock(GraphModelBlock *block);
};
