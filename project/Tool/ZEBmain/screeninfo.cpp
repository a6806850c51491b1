#include "screeninfo.h"

ScreenInfo::ScreenInfo(QWidget *parent)
    : ScreenAdapter(QStringLiteral("infoView"), parent)
{
}

void ScreenInfo::create(QMainWindow *mainWindow, QMenu *viewMenu)
{
    startCreate(mainWindow, viewMenu);
}
