/*
 * Builds a page with a simulation widget in the middle and three docks around it. Two of the docks
 * hold the same container class, told apart only by the I/O type. No signals are connected here.
 */
#include "screensimulation.h"

#include "fieldbuscontainer.h"
#include "simulationparameter.h"
#include "simulationwidget.h"

#include <QDockWidget>
#include <QMainWindow>

ScreenSimulation::ScreenSimulation(QWidget *parent)
    : ScreenAdapter(QStringLiteral("simulationView"), parent)
{
}

void ScreenSimulation::create(QMainWindow *mainWindow, QMenu *viewMenu)
{
    startCreate(mainWindow, viewMenu);

    view = new SimulationWidget(this);
    view->setObjectName(QStringLiteral("simulationView"));
    setMainView(view);

    fieldbus = new FieldbusContainer;
    // Set before docking: false makes this container the extension table, true below makes the
    // other one the board's inputs and outputs.
    fieldbus->setIoType(false);
    dockFieldbus = addDock(tr("E/A-Erweiterung"), QStringLiteral("fieldbusTable"),
                           Qt::BottomDockWidgetArea, fieldbus);

    io = new FieldbusContainer;
    io->setIoType(true);
    dockIo = addDock(tr("Ein- / Ausgänge"), QStringLiteral("ioTable"), Qt::LeftDockWidgetArea, io);

    parameter = new SimulationParameter;
    dockParameter = addDock(tr("Simulation Steuerung"), QStringLiteral("simulationParameter"),
                            Qt::RightDockWidgetArea, parameter);
}
