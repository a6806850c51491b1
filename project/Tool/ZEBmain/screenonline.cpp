#include "screenonline.h"

#include "onlinetree.h"

ScreenOnline::ScreenOnline(QWidget *parent)
    : ScreenAdapter(QStringLiteral("onlineView"), parent)
{
}

void ScreenOnline::create(QMainWindow *mainWindow, QMenu *viewMenu)
{
    startCreate(mainWindow, viewMenu);

    tree = new OnlineTree;
    dockTree = addDock(tr("Online-Werte"), QStringLiteral("onlineTree"), Qt::LeftDockWidgetArea, tree, true);
}
