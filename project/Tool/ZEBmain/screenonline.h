#pragma once

#include "screenadapter.h"

// The online values screen. Its views come with their view library; until then the
// screen is an empty page without docks.
class ScreenOnline : public ScreenAdapter
{
    Q_OBJECT

public:
    explicit ScreenOnline(QWidget *parent = nullptr);

    void create(QMainWindow *mainWindow, QMenu *viewMenu);
};
