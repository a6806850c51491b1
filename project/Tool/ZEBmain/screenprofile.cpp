#include "screenprofile.h"

ScreenProfile::ScreenProfile(QWidget *parent)
    : ScreenAdapter(QStringLiteral("profileView"), parent)
{
}

void ScreenProfile::create(QMainWindow *mainWindow, QMenu *viewMenu)
{
    startCreate(mainWindow, viewMenu);
}
