/*
 * Declares the diagram screen, which is constructed empty and filled by create(). The accessors
 * lend out its parts so that the main window can connect to them, while the Qt parents keep
 * ownership.
 */
#pragma once

#include "screenadapter.h"

#include <QVariant>

class DialogFindBlock;
class GraphHelp;
class FilterTreeView;
class GraphModelBlock;
class GraphStructure;
class GraphTree;
class QDockWidget;
class GraphScene;
class GraphView;
class SimulationWidget;

// The function-block diagram screen: the diagram view as main view, the
// block library, the page tree and the block help beside it.
class ScreenGraphics : public ScreenAdapter
{
    Q_OBJECT

public:
    explicit ScreenGraphics(QWidget *parent = nullptr);

    // Must run before the accessors are used; until then they return null.
    void create(QMainWindow *mainWindow, QMenu *viewMenu);

    GraphView *graphView() const { return view; }
    GraphScene *graphScene() const;
    GraphStructure *graphStructure() const { return structure; }
    GraphTree *graphTree() const { return tree; }

public slots:
    // The public slots change nothing here themselves; the block versions hand their block on
    // through the signal of matching name.
    void slotSetRootBlock(GraphModelBlock *block);
    void slotSelectBlock(GraphModelBlock *block);
    void slotSelectBlock(const QString &ident);

private slots:
    void slotShowSelectDialog(const QString &title, const QVariantList &blocks);
    void slotBlockSelectDialogFinished(int result);

public:
    // Null except while the find dialog is open, so test it at each use and do not keep it.
    DialogFindBlock *findBlockDialog() const { return blockFindDialog; }

signals:
    void setRootBlock(GraphModelBlock *block);
    void setSelectBlock(GraphModelBlock *block);
    void setSelectBlock(const QString &ident);

private:
    // All children are owned by their Qt parents, so the class needs no destructor.
    GraphView *view = nullptr;
    GraphStructure *structure = nullptr;
    GraphTree *tree = nullptr;
    FilterTreeView *libraryFilter = nullptr;
    QDockWidget *dockTree = nullptr;
    QDockWidget *dockStructure = nullptr;
    GraphHelp *help = nullptr;
    QDockWidget *dockHelp = nullptr;
    DialogFindBlock *blockFindDialog = nullptr;
    SimulationWidget *simulation = nullptr;
    QDockWidget *dockSimulation = nullptr;

public:
    SimulationWidget *simulationView() const { return simulation; }
};
