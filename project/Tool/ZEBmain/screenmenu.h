#pragma once

#include "screenadapter.h"

class MenuTable;
class MenuTree;
class QDockWidget;

// The device menu screen: the menu editor in the middle, the block tree its
// values are dragged from in a dock. Selecting an entry selects its value
// in the tree.
class ScreenMenu : public ScreenAdapter
{
    Q_OBJECT

public:
    explicit ScreenMenu(QWidget *parent = nullptr);

    void create(QMainWindow *mainWindow, QMenu *viewMenu);

    MenuTable *menuTable() const { return table; }
    MenuTree *menuTree() const { return tree; }

private:
    MenuTable *table = nullptr;
    MenuTree *tree = nullptr;
    QDockWidget *dockTree = nullptr;
};
