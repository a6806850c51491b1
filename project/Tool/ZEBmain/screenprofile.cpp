/*
 * Builds a page from a table, a docked tree and a docked graph, then connects them. A parent node
 * from the tree goes to the table and the graph; one from the table goes to the graph only.
 */
#include "screenprofile.h"

#include "profilegraph.h"
#include "profiletable.h"
#include "profiletree.h"

#include <QDockWidget>

ScreenProfile::ScreenProfile(QWidget *parent)
    : ScreenAdapter(QStringLiteral("profileView"), parent)
{
}

void ScreenProfile::create(QMainWindow *mainWindow, QMenu *viewMenu)
{
    startCreate(mainWindow, viewMenu);

    table = new ProfileTable(this);
    table->setObjectName(QStringLiteral("profileView"));
    setMainView(table);

    tree = new ProfileTree;
    dockTree = addDock(tr("Programme"), QStringLiteral("profileTree"), Qt::LeftDockWidgetArea, tree);
    graph = new ProfileGraph();
    dockGraph = addDock(tr("Programm-Grafik"), QStringLiteral("profileGraph"), Qt::BottomDockWidgetArea, graph);

    connect(tree, &ProfileTree::setParentNode, table, &ProfileTable::slotSetParentNode);
    connect(tree, &ProfileTree::setParentNode, graph, &ProfileGraph::slotSetParentNode);
    // Lets the graph follow a node that the table sets by itself, without the tree.
    connect(table, &ProfileTable::setParentNode, graph, &ProfileGraph::slotSetParentNode);
}
