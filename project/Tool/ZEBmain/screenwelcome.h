#pragma once

#include "screenadapter.h"

class Welcome;

// The welcome page with the recent projects.
class ScreenWelcome : public ScreenAdapter
{
    Q_OBJECT

public:
    explicit ScreenWelcome(QWidget *parent = nullptr);

    void create(QMainWindow *mainWindow, QMenu *viewMenu);
    // Before create: the version text that the page shows.
    void setVersion(const QString &text) { version = text; }

    Welcome *welcomeView() const { return view; }

private:
    QString version;
    Welcome *view = nullptr;
};
