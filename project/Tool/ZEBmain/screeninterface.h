#pragma once

#include "screenadapter.h"

class InterfaceTable;
class InterfaceTree;
class QDockWidget;

// The fieldbus interface screen. It exists only where the edition or the
// "EnableInterface" switch asks for it; then its block tree sits in a dock
// that every edition keeps, beside the interface table.
class ScreenInterface : public ScreenAdapter
{
    Q_OBJECT

public:
    explicit ScreenInterface(QWidget *parent = nullptr);

    void create(QMainWindow *mainWindow, QMenu *viewMenu);
    void show();
    void hide();
    bool exists() const { return _exists; }

    InterfaceTree *interfaceTree() const { return tree; }
    InterfaceTable *interfaceTable() const { return table; }

private:
    bool _exists = false;
    InterfaceTree *tree = nullptr;
    InterfaceTable *table = nullptr;
    QDockWidget *dockTree = nullptr;
};
