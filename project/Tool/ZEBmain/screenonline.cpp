#include "screenonline.h"

ScreenOnline::ScreenOnline(QWidget *parent)
    : ScreenAdapter(QStringLiteral("onlineView"), parent)
{
}

void ScreenOnline::create(QMainWindow *mainWindow, QMenu *viewMenu)
{
    startCreate(mainWindow, viewMenu);
}
