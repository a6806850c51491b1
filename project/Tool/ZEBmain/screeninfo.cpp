/*
 * Builds a page that holds one Info widget as its main view and connects no signals.
 */
#include "screeninfo.h"

#include "info.h"

ScreenInfo::ScreenInfo(QWidget *parent)
    : ScreenAdapter(QStringLiteral("infoView"), parent)
{
}

void ScreenInfo::create(QMainWindow *mainWindow, QMenu *viewMenu)
{
    startCreate(mainWindow, viewMenu);

    view = new Info;
    view->setObjectName(QStringLiteral("infoView"));
    setMainView(view);
}
