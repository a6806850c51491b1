/*
 * Builds the diagram screen and wires its parts together. create() makes the view, the library
 * tree, the page structure, the help and the simulation pane, puts all but the view into docks,
 * and then connects them. A root block chosen in the tree goes to the structure and the view, and
 * out through this screen's own signal. Block selections travel to the scene, either from outside
 * through slotSelectBlock() or from the find dialog.
 */
#include "screengraphics.h"

#include "dialogfindblock.h"
#include "filtertreeview.h"
#include "graphhelp.h"
#include "graphmodelblock.h"
#include "graphscene.h"
#include "graphstructure.h"
#include "graphtree.h"
#include "graphview.h"
#include "mainwindowui.h"
#include "simulationwidget.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QVBoxLayout>

ScreenGraphics::ScreenGraphics(QWidget *parent)
    : ScreenAdapter(QStringLiteral("graphicsView"), parent)
{
}

// Call it once: it builds every child, and the accessors return null before it. startCreate()
// comes first because it resets the active flag and stores the window for the base class.
void ScreenGraphics::create(QMainWindow *mainWindow, QMenu *viewMenu)
{
    startCreate(mainWindow, viewMenu);

    view = new GraphView(this);
    view->setObjectName(QStringLiteral("graphicsView"));
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *top = new QWidget(this);
    top->setFixedHeight(0);
    layout->addWidget(top, 0);
    layout->addWidget(view, 1);
    // The screen itself is the main view, since its layout holds the diagram view.
    setMainView(this);

    // The tree sits inside the filter widget, and the dock takes the filter, so both move
    // together. The parent given here is temporary: setWidget() hands the filter to the dock.
    libraryFilter = new FilterTreeView(this);
    libraryFilter->hideFilter(false);
    tree = new GraphTree(libraryFilter);
    tree->setObjectName(QStringLiteral("graphicsTree"));
    libraryFilter->setTreeView(tree);
    // The docks are built here without addDock(), so they are placed and registered whatever the
    // edition.
    dockTree = new QDockWidget(tr("FB-Bibliothek"), mainWindow);
    dockTree->setObjectName(QStringLiteral("dockGraphicsTree"));
    dockTree->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea | Qt::BottomDockWidgetArea);
    dockTree->setWidget(libraryFilter);
    if (mainWindow)
        mainWindow->addDockWidget(Qt::LeftDockWidgetArea, dockTree);
    // Kept hidden until ScreenAdapter::show() reveals the registered docks.
    dockTree->hide();
    addScreenDock(dockTree);

    structure = new GraphStructure(this);
    structure->setObjectName(QStringLiteral("graphicsStructure"));
    structure->setContextMenuPolicy(Qt::DefaultContextMenu);
    dockStructure = new QDockWidget(tr("FB-Struktur"), mainWindow);
    dockStructure->setObjectName(QStringLiteral("dockGraphicsStructure"));
    dockStructure->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea | Qt::BottomDockWidgetArea);
    dockStructure->setWidget(structure);
    if (mainWindow)
        mainWindow->addDockWidget(Qt::LeftDockWidgetArea, dockStructure);
    dockStructure->hide();
    addScreenDock(dockStructure);
    // Besides the signals below, the structure gets the tree directly, so the tree must exist by
    // now.
    structure->libraryTree = tree;

    help = new GraphHelp(this);
    help->setObjectName(QStringLiteral("helpGraphicsPane"));
    help->setReadOnly(true);
    dockHelp = new QDockWidget(tr("FB-Hilfe"), mainWindow);
    dockHelp->setObjectName(QStringLiteral("dockGraphicsHelp"));
    dockHelp->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea | Qt::BottomDockWidgetArea);
    dockHelp->setWidget(help);
    if (mainWindow)
        mainWindow->addDockWidget(Qt::RightDockWidgetArea, dockHelp);
    dockHelp->hide();
    addScreenDock(dockHelp);

    // Made without a parent; the dock becomes its owner in setWidget().
    simulation = new SimulationWidget;
    simulation->setObjectName(QStringLiteral("simulationGraphicsPane"));
    dockSimulation = new QDockWidget(tr("Simulation"), mainWindow);
    dockSimulation->setObjectName(QStringLiteral("dockGraphicsSimulation"));
    dockSimulation->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea | Qt::BottomDockWidgetArea);
    dockSimulation->setWidget(simulation);
    if (mainWindow)
        mainWindow->addDockWidget(Qt::RightDockWidgetArea, dockSimulation);
    dockSimulation->hide();
    addScreenDock(dockSimulation);

    // The scene comes from the view, so the connections can only be made once the view exists.
    GraphScene *scene = graphScene();
    connect(scene, &GraphScene::blockAdded, structure, &GraphStructure::slotBlockAdded);
    connect(scene, &GraphScene::structureChanged, structure, &GraphStructure::slotStructureChanged);
    connect(scene, &GraphScene::setScenePage, structure, &GraphStructure::slotSetScenePage);
    connect(structure, &GraphStructure::setPage, view, &GraphView::slotSetPage);
    connect(scene, &GraphScene::setHelp, help, &GraphHelp::slotSetHelp);
    connect(tree, &GraphTree::setHelp, help, &GraphHelp::slotSetHelp);
    connect(structure, &GraphStructure::updateView, tree, &GraphTree::slotUpdateView);
    // Null when the window is another kind of QMainWindow. The screen then still works within
    // itself, but file opening, background colour, view updates and undo state are not linked to
    // the window.
    auto *window = qobject_cast<MainWindowUI *>(mainWindow);
    if (window)
        connect(view, &GraphView::fileOpen, window, QOverload<const QString &>::of(&MainWindowUI::slotFileOpen));
    connect(tree, &GraphTree::setBackgroundColor, view, &GraphView::slotSetBackgroundColor);
    if (window)
        connect(window, &MainWindowUI::setGraphicsBackgroundColor, view, &GraphView::slotSetBackgroundColor);
    // Direct connections run in the order they were made: listeners to this screen's setRootBlock
    // hear of the block first, then the structure, then the view.
    connect(tree, &GraphTree::setRootBlock, this, &ScreenGraphics::slotSetRootBlock);
    connect(tree, &GraphTree::setRootBlock, structure, &GraphStructure::slotSetRootBlock);
    if (window)
        connect(window, &MainWindowUI::updateView, structure, &GraphStructure::slotUpdateView);
    connect(tree, &GraphTree::setRootBlock, view, &GraphView::slotSetRootBlock);
    connect(structure, &GraphStructure::updateView, view, QOverload<QObject *>::of(&GraphView::slotUpdateView));
    if (window) {
        connect(scene, &GraphScene::enableUndoDelete, window, &MainWindowUI::slotEnableUndoDelete);
        connect(tree, &GraphTree::enableUndoDelete, window, &MainWindowUI::slotEnableUndoDelete);
    }
    connect(scene, &GraphScene::showSelectDialog, this, &ScreenGraphics::slotShowSelectDialog);
    // setSelectBlock is overloaded, so the block version has to be picked by type.
    connect(this, QOverload<GraphModelBlock *>::of(&ScreenGraphics::setSelectBlock), scene,
            &GraphScene::slotSelectSceneBlock);
}

GraphScene *ScreenGraphics::graphScene() const
{
    return view ? view->scene() : nullptr;
}

// Only passes the block on to listeners; the structure and the view get theirs straight from the
// tree.
void ScreenGraphics::slotSetRootBlock(GraphModelBlock *block)
{
    emit setRootBlock(block);
}

// Ends in the scene's slotSelectSceneBlock() through the connection made in create().
void ScreenGraphics::slotSelectBlock(GraphModelBlock *block)
{
    emit setSelectBlock(block);
}

void ScreenGraphics::slotSelectBlock(const QString &)
{
}

// One dialog serves all requests while it is open: the first creates it and sets its title, later
// ones only replace the block list. It is shown without blocking, and each block picked goes
// straight to the scene.
void ScreenGraphics::slotShowSelectDialog(const QString &title, const QVariantList &blocks)
{
    if (!blockFindDialog) {
        blockFindDialog = new DialogFindBlock(this);
        blockFindDialog->setWindowTitle(title);
        blockFindDialog->show();
        connect(blockFindDialog, &QDialog::finished, this, &ScreenGraphics::slotBlockSelectDialogFinished);
        connect(blockFindDialog, &DialogFindBlock::selectBlock, graphScene(), &GraphScene::slotSelectSceneBlock);
    }
    QVariantList list = blocks;
    blockFindDialog->setBlockList(list);
}

void ScreenGraphics::slotBlockSelectDialogFinished(int)
{
    // This runs inside the dialog's own finished signal, so the deletion waits for the event loop;
    // deleting it at once would destroy the sender during its call. The cleared pointer makes the
    // next request build a new dialog.
    if (blockFindDialog)
        blockFindDialog->deleteLater();
    blockFindDialog = nullptr;
}
