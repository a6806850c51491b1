#pragma once

#include "screenadapter.h"

class OnlineTree;
class QDockWidget;
class TableContainerWidget;

// The online values screen: the value and trend tables as its main view, and
// the block tree the watched values are dragged from, in a dock that every
// edition keeps.
class ScreenOnline : public ScreenAdapter
{
    Q_OBJECT

public:
    explicit ScreenOnline(QWidget *parent = nullptr);

    void create(QMainWindow *mainWindow, QMenu *viewMenu);

    OnlineTree *onlineTree() const { return tree; }
    TableContainerWidget *tableContainer() const { return tables; }

private:
    OnlineTree *tree = nullptr;
    QDockWidget *dockTree = nullptr;
    TableContainerWidget *tables = nullptr;
};
