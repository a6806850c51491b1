#include "screengraphics.h"

ScreenGraphics::ScreenGraphics(QWidget *parent)
    : ScreenAdapter(QStringLiteral("graphicsView"), parent)
{
}

void ScreenGraphics::create(QMainWindow *mainWindow, QMenu *viewMenu)
{
    startCreate(mainWindow, viewMenu);
}

void ScreenGraphics::slotSetRootBlock(GraphModelBlock *block)
{
    emit setRootBlock(block);
}

void ScreenGraphics::slotSelectBlock(GraphModelBlock *block)
{
    emit setSelectBlock(block);
}

void ScreenGraphics::slotSelectBlock(const QString &)
{
}
