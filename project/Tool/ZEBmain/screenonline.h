#pragma once

#include "screenadapter.h"

class OnlineTree;
class PlotContainerWidget;
class QDockWidget;
class TableContainerWidget;

// The online values screen: the value and trend tables as its main view, the
// block tree the watched values are dragged from and the online trend's
// plots, each in a dock that every edition keeps.
class ScreenOnline : public ScreenAdapter
{
    Q_OBJECT

public:
    explicit ScreenOnline(QWidget *parent = nullptr);

    void create(QMainWindow *mainWindow, QMenu *viewMenu);

    OnlineTree *onlineTree() const { return tree; }
    TableContainerWidget *tableContainer() const { return tables; }
    PlotContainerWidget *plotContainer() const { return plots; }

private:
    OnlineTree *tree = nullptr;
    QDockWidget *dockTree = nullptr;
    TableContainerWidget *tables = nullptr;
    PlotContainerWidget *plots = nullptr;
    QDockWidget *dockTrend = nullptr;
};
