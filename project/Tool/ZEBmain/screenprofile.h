#pragma once

#include "screenadapter.h"

class ProfileGraph;
class ProfileTable;
class ProfileTree;
class QDockWidget;

// The setpoint profile screen: the segment table as main view, the profile
// tree on the left and the curve below.
class ScreenProfile : public ScreenAdapter
{
    Q_OBJECT

public:
    explicit ScreenProfile(QWidget *parent = nullptr);

    void create(QMainWindow *mainWindow, QMenu *viewMenu);

    ProfileTable *profileTable() const { return table; }
    ProfileTree *profileTree() const { return tree; }
    ProfileGraph *profileGraph() const { return graph; }

private:
    ProfileTable *table = nullptr;
    ProfileTree *tree = nullptr;
    QDockWidget *dockTree = nullptr;
    ProfileGraph *graph = nullptr;
    QDockWidget *dockGraph = nullptr;
};
