#pragma once

#include "screenadapter.h"

// The welcome page with the recent projects. Its page comes with the welcome
// view library; until then the screen is an empty page.
class ScreenWelcome : public ScreenAdapter
{
    Q_OBJECT

public:
    explicit ScreenWelcome(QWidget *parent = nullptr);

    void create(QMainWindow *mainWindow, QMenu *viewMenu);
    // Before create: the version text that the page shows.
    void setVersion(const QString &text) { version = text; }

private:
    QString version;
};
