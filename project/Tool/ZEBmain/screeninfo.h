#pragma once

#include "screenadapter.h"

class Info;

// The project information screen: the information page alone, without docks.
class ScreenInfo : public ScreenAdapter
{
    Q_OBJECT

public:
    explicit ScreenInfo(QWidget *parent = nullptr);

    void create(QMainWindow *mainWindow, QMenu *viewMenu);

    Info *infoView() const { return view; }

private:
    Info *view = nullptr;
};
