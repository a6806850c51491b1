#pragma once

#include "screenadapter.h"

// The simulation screen. Its views come with their view library; until then the
// screen is an empty page without docks.
class ScreenSimulation : public ScreenAdapter
{
    Q_OBJECT

public:
    explicit ScreenSimulation(QWidget *parent = nullptr);

    void create(QMainWindow *mainWindow, QMenu *viewMenu);
};
