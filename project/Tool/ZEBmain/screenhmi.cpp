#include "screenhmi.h"

ScreenHmi::ScreenHmi(QWidget *parent)
    : ScreenAdapter(QStringLiteral("hmiView"), parent)
{
}

void ScreenHmi::create(QMainWindow *mainWindow, QMenu *viewMenu)
{
    startCreate(mainWindow, viewMenu);
}
