#pragma once

#include "screenadapter.h"

// The fieldbus interface screen. It exists only where the edition or the
// "EnableInterface" switch asks for it; its views come with their view
// library, until then it is an empty page without docks.
class ScreenInterface : public ScreenAdapter
{
    Q_OBJECT

public:
    explicit ScreenInterface(QWidget *parent = nullptr);

    void create(QMainWindow *mainWindow, QMenu *viewMenu);
    void show();
    void hide();
    bool exists() const { return _exists; }

private:
    bool _exists = false;
};
