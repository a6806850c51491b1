/*
 * Builds the interface page only if a condition tested in create holds, and links the table's
 * selection to the tree. show and hide check the same flag, so create must run first.
 */
#include "screeninterface.h"

#include "interfacetable.h"
#include "interfacetree.h"
#include "zebcommonlib.h"

ScreenInterface::ScreenInterface(QWidget *parent)
    : ScreenAdapter(QStringLiteral("interfaceView"), parent)
{
}

void ScreenInterface::create(QMainWindow *mainWindow, QMenu *viewMenu)
{
    _exists = ZebCommonLib::hasFunctionality(QStringLiteral("EnableInterface"),
                                             ZebCommonLib::isQ5())
              || ZebCommonLib::isPnx();
    // Without the screen, tree and table stay null; callers of the getters can test exists.
    if (!_exists)
        return;
    startCreate(mainWindow, viewMenu);

    tree = new InterfaceTree;
    dockTree = addDock(tr("Werte"), QStringLiteral("interfaceTree"), Qt::LeftDockWidgetArea, tree, true);

    table = new InterfaceTable;
    table->setObjectName(QStringLiteral("interfaceView"));
    setMainView(table);
    // The tree's slot is private: reached through the meta-object.
    connect(table, SIGNAL(tableItemSelected(QString)), tree, SLOT(slotTableItemSelected(QString)));
}

void ScreenInterface::show()
{
    // startCreate has not run for a screen that does not exist, so there is nothing to show.
    if (_exists)
        ScreenAdapter::show();
}

void ScreenInterface::hide()
{
    if (_exists)
        ScreenAdapter::hide();
}
