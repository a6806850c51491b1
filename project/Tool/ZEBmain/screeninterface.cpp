#include "screeninterface.h"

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
    if (!_exists)
        return;
    startCreate(mainWindow, viewMenu);

    tree = new InterfaceTree;
    dockTree = addDock(tr("Werte"), QStringLiteral("interfaceTree"), Qt::LeftDockWidgetArea, tree, true);
}

void ScreenInterface::show()
{
    if (_exists)
        ScreenAdapter::show();
}

void ScreenInterface::hide()
{
    if (_exists)
        ScreenAdapter::hide();
}
