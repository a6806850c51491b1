#include "screenmenu.h"

ScreenMenu::ScreenMenu(QWidget *parent)
    : ScreenAdapter(QStringLiteral("menuView"), parent)
{
}

void ScreenMenu::create(QMainWindow *mainWindow, QMenu *viewMenu)
{
    startCreate(mainWindow, viewMenu);
}
