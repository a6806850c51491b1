#pragma once

#include "screenadapter.h"

// The setpoint profile screen. Its views come with their view library; until then the
// screen is an empty page without docks.
class ScreenProfile : public ScreenAdapter
{
    Q_OBJECT

public:
    explicit ScreenProfile(QWidget *parent = nullptr);

    void create(QMainWindow *mainWindow, QMenu *viewMenu);
};
