#pragma once

#include "screenadapter.h"

// The device menu screen. Its views come with their view library; until then the
// screen is an empty page without docks.
class ScreenMenu : public ScreenAdapter
{
    Q_OBJECT

public:
    explicit ScreenMenu(QWidget *parent = nullptr);

    void create(QMainWindow *mainWindow, QMenu *viewMenu);
};
