/*
 * Builds a page from a MenuTable and a docked MenuTree. Both are made before the connection that
 * passes an item selected in the table on to the tree.
 */
#include "screenmenu.h"

#include "menutable.h"
#include "menutree.h"

ScreenMenu::ScreenMenu(QWidget *parent)
    : ScreenAdapter(QStringLiteral("menuView"), parent)
{
}

void ScreenMenu::create(QMainWindow *mainWindow, QMenu *viewMenu)
{
    startCreate(mainWindow, viewMenu);

    table = new MenuTable;
    table->setObjectName(QStringLiteral("menuView"));
    setMainView(table);

    tree = new MenuTree;
    dockTree = addDock(tr("Menü-Werte"), QStringLiteral("menuTree"), Qt::LeftDockWidgetArea, tree);

    connect(table, &MenuTable::selectItem, tree, &MenuTree::slotSelectItem);
}
