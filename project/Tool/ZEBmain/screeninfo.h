#pragma once

#include "screenadapter.h"

// The project information screen. Its views come with their view library; until then the
// screen is an empty page without docks.
class ScreenInfo : public ScreenAdapter
{
    Q_OBJECT

public:
    explicit ScreenInfo(QWidget *parent = nullptr);

    void create(QMainWindow *mainWindow, QMenu *viewMenu);
};
