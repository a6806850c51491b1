#include "screenwelcome.h"

ScreenWelcome::ScreenWelcome(QWidget *parent)
    : ScreenAdapter(QStringLiteral("welcomeView"), parent)
{
}

void ScreenWelcome::create(QMainWindow *mainWindow, QMenu *viewMenu)
{
    startCreate(mainWindow, viewMenu);
}
