/*
 * Switches a screen's docks on and off and swaps the main window's layout with them; startCreate()
 * must run before addDock(), which needs the window.
 */
#include "screenadapter.h"

#include "qoxwidget.h"
#include "zebcommonlib.h"

#include <QDockWidget>
#include <QMainWindow>

ScreenAdapter::ScreenAdapter(const QString &windowStateKey, QWidget *parent)
    : QWidget(parent)
    , _key(windowStateKey)
{
}

void ScreenAdapter::startCreate(QMainWindow *window, QMenu *menu)
{
    _isActive = false;
    mainWindow = window;
    viewMenu = menu;
}

QDockWidget *ScreenAdapter::addDock(const QString &title, const QString &name, Qt::DockWidgetArea area,
                                    QWidget *content, bool keptInPnx)
{
    auto *dock = new QDockWidget(title, mainWindow);
    // QMainWindow finds a dock in a saved state by this name, so it must be unique and stay the
    // same.
    dock->setObjectName(name);
    dock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea | Qt::BottomDockWidgetArea);
    dock->setWidget(content);
    // Not registered, so show() never reveals it.
    if (!keptInPnx && ZebCommonLib::isPnx()) {
        dock->hide();
        return dock;
    }
    if (mainWindow)
        mainWindow->addDockWidget(area, dock);
    dock->hide();
    addScreenDock(dock);
    return dock;
}

void ScreenAdapter::show()
{
    if (_isActive)
        return;
    _isActive = true;
    for (QDockWidget *dock : qAsConst(_docks))
        dock->show();
    if (mainWindow)
        QoxWidget::restoreWindowSettings(mainWindow, _key, true);
}

void ScreenAdapter::hide()
{
    if (!_isActive)
        return;
    // A second hide() must not reach the save, which would store another screen's layout under
    // this key.
    _isActive = false;
    // Saved before the docks are hidden, or the layout would record them as closed.
    if (mainWindow)
        QoxWidget::saveWindowSettings(mainWindow, _key, true);
    for (QDockWidget *dock : qAsConst(_docks))
        dock->hide();
}
