/*
 * Builds a page with table containers as its main view, a tree docked on the left and plots on the
 * right. It connects no signals itself; other code reaches the widgets through the getters.
 */
#include "screenonline.h"

#include "onlinetree.h"
#include "plotcontainerwidget.h"
#include "tablecontainerwidget.h"

ScreenOnline::ScreenOnline(QWidget *parent)
    : ScreenAdapter(QStringLiteral("onlineView"), parent)
{
}

void ScreenOnline::create(QMainWindow *mainWindow, QMenu *viewMenu)
{
    startCreate(mainWindow, viewMenu);

    tables = new TableContainerWidget;
    tables->setObjectName(QStringLiteral("onlineView"));
    setMainView(tables);

    tree = new OnlineTree;
    dockTree = addDock(tr("Online-Werte"), QStringLiteral("onlineTree"), Qt::LeftDockWidgetArea, tree, true);

    plots = new PlotContainerWidget(nullptr);
    dockTrend = addDock(tr("Online-Trend"), QStringLiteral("onlineTrend"), Qt::RightDockWidgetArea, plots, true);
}
