#pragma once

#include "screenadapter.h"

class OnlineTree;
class QDockWidget;

// The online values screen: the block tree the watched values are dragged
// from, in a dock that every edition keeps.
class ScreenOnline : public ScreenAdapter
{
    Q_OBJECT

public:
    explicit ScreenOnline(QWidget *parent = nullptr);

    void create(QMainWindow *mainWindow, QMenu *viewMenu);

    OnlineTree *onlineTree() const { return tree; }

private:
    OnlineTree *tree = nullptr;
    QDockWidget *dockTree = nullptr;
};
