#include "screensimulation.h"

#include "fieldbuscontainer.h"
#include "simulationparameter.h"
#include "simulationwidget.h"
#include "zebcommonlib.h"

#include <QDockWidget>
#include <QMainWindow>

ScreenSimulation::ScreenSimulation(QWidget *parent)
    : ScreenAdapter(QStringLiteral("simulationView"), parent)
{
}

QDockWidget *ScreenSimulation::addDock(const QString &title, const QString &name,
                                       Qt::DockWidgetArea area, QWidget *content)
{
    auto *dock = new QDockWidget(title, mainWindow);
    dock->setObjectName(name);
    dock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea | Qt::BottomDockWidgetArea);
    dock->setWidget(content);
    // The Pnx edition's main window has no simulation docks: made, but
    // neither placed nor shown with the screen.
    if (ZebCommonLib::isPnx()) {
        dock->hide();
        return dock;
    }
    if (mainWindow)
        mainWindow->addDockWidget(area, dock);
    dock->hide();
    addScreenDock(dock);
    return dock;
}

void ScreenSimulation::create(QMainWindow *mainWindow, QMenu *viewMenu)
{
    startCreate(mainWindow, viewMenu);

    view = new SimulationWidget(this);
    view->setObjectName(QStringLiteral("simulationView"));
    setMainView(view);

    fieldbus = new FieldbusContainer;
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
