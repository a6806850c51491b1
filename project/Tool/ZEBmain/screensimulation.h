#pragma once

#include "screenadapter.h"

class FieldbusContainer;
class QDockWidget;
class SimulationParameter;
class SimulationWidget;

// The simulation screen: the simulated device's front panel as main view,
// its fieldbus and board I/O tables and the simulation control beside it.
class ScreenSimulation : public ScreenAdapter
{
    Q_OBJECT

public:
    explicit ScreenSimulation(QWidget *parent = nullptr);

    void create(QMainWindow *mainWindow, QMenu *viewMenu);

    SimulationWidget *simulationView() const { return view; }
    FieldbusContainer *fieldbusContainer() const { return fieldbus; }
    FieldbusContainer *ioContainer() const { return io; }
    SimulationParameter *parameterView() const { return parameter; }

private:
    SimulationWidget *view = nullptr;
    FieldbusContainer *fieldbus = nullptr;
    QDockWidget *dockFieldbus = nullptr;
    FieldbusContainer *io = nullptr;
    QDockWidget *dockIo = nullptr;
    SimulationParameter *parameter = nullptr;
    QDockWidget *dockParameter = nullptr;
};
