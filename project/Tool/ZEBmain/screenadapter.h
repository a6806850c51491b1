#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <Qt>

class QDockWidget;
class QMainWindow;
class QMenu;

// What every screen of the main window shares: the active flag, the window
// its docks belong to, and the main window's layout saved and restored under
// the screen's own key, so that each screen keeps its own arrangement.
class ScreenAdapter : public QWidget
{
    Q_OBJECT

public:
    explicit ScreenAdapter(const QString &windowStateKey, QWidget *parent = nullptr);

    void show();
    void hide();
    bool isActive() const { return _isActive; }
    QWidget *mainView() const { return _mainView; }
    QString windowStateKey() const { return _key; }

protected:
    void startCreate(QMainWindow *mainWindow, QMenu *viewMenu);
    void setMainView(QWidget *view) { _mainView = view; }
    // Docks that show and hide with the screen.
    void addScreenDock(QDockWidget *dock) { _docks.append(dock); }
    // A dock of the main window holding `content`, hidden, that shows and
    // hides with the screen. The Pnx edition's main window has only the
    // docks marked `keptInPnx`: the others are made and hidden but neither
    // placed nor shown.
    QDockWidget *addDock(const QString &title, const QString &name, Qt::DockWidgetArea area, QWidget *content,
                         bool keptInPnx = false);

    bool _isActive = false;
    QMainWindow *mainWindow = nullptr;
    QMenu *viewMenu = nullptr;

private:
    QString _key;
    QWidget *_mainView = nullptr;
    QList<QDockWidget *> _docks;
};
