#include "screensimulation.h"

ScreenSimulation::ScreenSimulation(QWidget *parent)
    : ScreenAdapter(QStringLiteral("simulationView"), parent)
{
}

void ScreenSimulation::create(QMainWindow *mainWindow, QMenu *viewMenu)
{
    startCreate(mainWindow, viewMenu);
}
