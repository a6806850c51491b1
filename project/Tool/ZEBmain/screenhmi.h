#pragma once

#include "screenadapter.h"

// The HMI editor screen. Its views come with their view library; until then the
// screen is an empty page without docks.
class ScreenHmi : public ScreenAdapter
{
    Q_OBJECT

public:
    explicit ScreenHmi(QWidget *parent = nullptr);

    void create(QMainWindow *mainWindow, QMenu *viewMenu);
};
